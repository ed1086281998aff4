/*
 * Checks the kind and keys of a catalogue and builds its model identifier.
 */
#include "quilletcatalogidentifier.h"

namespace domainQto {

int getCatalogType(int number)
{
    return number == CatalogTypeProject || number == CatalogTypeCatalog ? number
                                                                        : CatalogTypeUnknown;
}

bool QuilletCatalogIdentifier::isValid() const
{
    return !catalogBusinessKey.isEmpty() && !licenseeBusinessKey.isEmpty()
        && !organizationBusinessKey.isEmpty() && type != CatalogTypeUnknown;
}

QString QuilletCatalogIdentifier::getModelId() const
{
    // Type 2 with keys L, O and C gives "qto:2#L#O#C". The name is left out, so renaming keeps the
    // identifier. The keys are filled in by one call, so a "%3" inside a key is not replaced.
    return QStringLiteral("qto:%1#%2#%3#%4")
        .arg(type)
        .arg(licenseeBusinessKey, organizationBusinessKey, catalogBusinessKey);
}

} // namespace domainQto
