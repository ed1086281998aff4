#include "dropacceptor.h"

namespace model {

IDropAcceptor::~IDropAcceptor() = default;

} // namespace model
