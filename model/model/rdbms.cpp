#include "rdbms.h"

namespace model {

IRdbms::~IRdbms() = default;

} // namespace model
