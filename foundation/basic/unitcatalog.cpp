#include "unitcatalog.h"
