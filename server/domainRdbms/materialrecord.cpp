#include "materialrecord.h"

namespace domainRdbms {

MaterialRecord::~MaterialRecord() = default;

} // namespace domainRdbms
