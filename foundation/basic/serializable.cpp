#include "serializable.h"
