#pragma once

// Declared with the serialisation interface, which uses every conversion.
#include <basic/serializable.h>
