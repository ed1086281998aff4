#include "xmltext.h"
