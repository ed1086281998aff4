#pragma once

#include <QString>

namespace domainQto {

// The kinds of catalogue of the costing program.
enum CatalogType { CatalogTypeUnknown = 0, CatalogTypeProject = 1, CatalogTypeCatalog = 2 };

// The number when it names a kind of catalogue (1 or 2), else 0.
int getCatalogType(int number);

// Names one catalogue of the costing program: its business key, the licensee's and the
// organisation's business keys, its name and its kind. A plain value.
struct QuilletCatalogIdentifier
{
    QString catalogBusinessKey;
    QString licenseeBusinessKey;
    QString organizationBusinessKey;
    QString name;
    int type = CatalogTypeUnknown;

    // The three keys are not empty and the kind is known.
    bool isValid() const;
    // The identifier of the take-off model of the catalogue:
    // "qto:<type>#<licensee key>#<organisation key>#<catalogue key>".
    QString getModelId() const;
};

} // namespace domainQto
