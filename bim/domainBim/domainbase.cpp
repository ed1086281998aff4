/*
 * Passes both write requests to the file writer installed in the global project at that moment and
 * returns its status unchanged, or 0 without an owner or a writer.
 */
#include "domainbase.h"

#include <domainBim/bimproject.h>

namespace domainBim {

int DomainBase::writeProject(const QString& directory, basic::IProgress* progress)
{
    IDomainFileWriter* writer = owner ? owner->getDomainFileWriter() : nullptr;
    return writer ? writer->writeProject(*this, directory, progress) : 0;
}

int DomainBase::writePropertyPrograms(const QString& directory)
{
    IDomainFileWriter* writer = owner ? owner->getDomainFileWriter() : nullptr;
    return writer ? writer->writePropertyPrograms(*this, directory) : 0;
}

} // namespace domainBim
