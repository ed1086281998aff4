/*
 * Anchors the import options class by defining its virtual destructor out of line.
 */
#include "importoptionsbase.h"

namespace model {

ImportOptionsBase::~ImportOptionsBase() = default;

} // namespace model
