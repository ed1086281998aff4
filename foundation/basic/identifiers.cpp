#include "identifiers.h"
