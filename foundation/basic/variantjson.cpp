#include "variantjson.h"
