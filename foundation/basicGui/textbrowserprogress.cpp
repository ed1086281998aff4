#include "textbrowserprogress.h"
