#include "database.h"

namespace db {

IDatabase::~IDatabase() = default;

} // namespace db
