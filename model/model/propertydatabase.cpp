#include <model/propertydatabase.h>

namespace model {

IPropertyDatabase::~IPropertyDatabase() = default;

} // namespace model
