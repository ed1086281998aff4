#pragma once

#include <domainBim/domainbase.h>

namespace domainBim {

// The files of the domains that the global project writes through their domain objects: the
// building structure, the documents and the quantity take-off, each with its property
// programs. Every other domain has no files of its own here (0).
class PersistenceDomainFiles : public IDomainFileWriter
{
public:
    // The model list and the model files of the domain: 1 written, -1 failed.
    int writeProject(
        DomainBase& domain, const QString& directory, basic::IProgress* progress) override;
    // The domain's property programs: 1 written, 0 nothing written, -1 failed.
    int writePropertyPrograms(DomainBase& domain, const QString& directory) override;
};

} // namespace domainBim
