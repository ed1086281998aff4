#include "textutils.h"
