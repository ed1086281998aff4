#include "versionnumber.h"
