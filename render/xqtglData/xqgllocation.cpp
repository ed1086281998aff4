#include "xqgllocation.h"
