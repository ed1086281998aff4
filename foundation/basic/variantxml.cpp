#include "variantxml.h"
