#include "fileobjectids.h"

#include "repository.h"

#include <basic/identifiers.h>

namespace model {

QString FileObjectIds::unique(
    const Repository& repository, const QString& id, const Taken& alsoTaken)
{
    if (id.isEmpty())
        return basic::createId();
    const auto taken = [&repository, &alsoTaken](const QString& known) {
        return repository.getObject(known) || (alsoTaken && alsoTaken(known));
    };
    return m_numbers.unique(id, taken, QStringLiteral(":"), 2);
}

} // namespace model
