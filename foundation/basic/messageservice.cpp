#include "messageservice.h"
