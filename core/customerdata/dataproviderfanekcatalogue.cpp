// The import of the customer's location catalogue as a building-structure model.

#include "dataproviderfanek.h"

#include <navigator/navigatorproject.h>

#include <domainBim/domainbuildingstructure.h>

#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainBuildingStructure/buildingstructureproject.h>

#include <basic/serializable.h>
#include <basicGui/promptservice.h>
#include <basicGui/warningwidget.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <QFile>
#include <QXmlStreamReader>

namespace velmarCore {

namespace {

// A missing name, or a value that is not a map, gives an empty map, so lookups can be chained
// without checks. Of a repeated element only the newest value is seen here.
QVariantMap child(const QVariantMap& map, const char* name)
{
    return map.value(QString::fromLatin1(name)).toMap();
}

// The map keeps an element's text under ".Characters"; a missing element or one without text gives
// an empty string.
QString textOf(const QVariantMap& map, const char* name)
{
    return child(map, name).value(QStringLiteral(".Characters")).toString();
}

} // namespace

// Walks the map the XML reader built within its depth limit; DataProviderFanek bounds it.
// NOLINTNEXTLINE(misc-no-recursion)
bool DataProviderFanek::createStructureGroups(model::IObject* parent,
    domainBuildingStructure::BuildingStructureModel* structureModel, const QVariantList& groups)
{
    domainBim::DomainBuildingStructure* domain = navigator->getDomainBuildingStructure();
    // A repeated element lists its newest value first: the file's order is the reverse.
    for (auto it = groups.crbegin(); it != groups.crend(); ++it) {
        const QVariantMap group = it->toMap();
        // The element must exist before its subgroups, since the recursion below passes it on as
        // their parent.
        domainBuildingStructure::BuildingStructureElement* element
            = domain->createElement(parent, textOf(group, "Desc"), QString());
        // The false passes up through each level of the recursion to importV5BS, which shows the
        // error.
        if (!element)
            return false;
        structureModel->getRepository()->setProperty(element->getID(),
            model::PropertyType::createTypedProperty(QStringLiteral("Key"), model::DataTypeString,
                8, QString(), true, textOf(group, "Key")));
        // values() gives every CatGroup, newest first as the loop above expects; value() would
        // give just one. A group without subgroups ends the recursion here.
        const QVariantList children = group.values(QStringLiteral("CatGroup"));
        if (!children.isEmpty() && !createStructureGroups(element, structureModel, children))
            return false;
    }
    return true;
}

// Asks for the file and checks it before createModel, so a cancelled dialog, a wrong format or a
// missing name adds no model to the project.
void DataProviderFanek::importV5BS()
{
    const QString fileName = basicGui::prompts().openFileName(nullptr, tr("Orte-Datei w\u00e4hlen"),
        navigator->getProjectDirectory(), QStringLiteral("(*.xml);;"));
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader reader(&file);
    const QVariantMap tree
        = basic::xmlToVariantMap(reader, QStringLiteral("."), basic::maximumNestingDepth);
    if (!tree.contains(QStringLiteral("Catalog"))) {
        basicGui::warning(nullptr, tr("Falsches Format"),
            tr("Falsches Dateiformat f\u00fcr Orte-Datei (Kein <Catalog>-Tag) !"));
        return;
    }
    const QVariantMap catalog = child(tree, "Catalog");
    const QVariantMap header = child(catalog, "Header");
    const QString name = textOf(header, "Name");
    // Name "Site", description "North" and version "2" give "Site - North - 2". The separators
    // stay when a part is empty, so the check for a missing name has to look at name itself.
    const QString modelName = name + QStringLiteral(" - ") + textOf(header, "Description")
        + QStringLiteral(" - ") + textOf(header, "Version");
    if (name.isEmpty()) {
        basicGui::warning(nullptr, tr("Kein Name gesetzt"),
            tr("Die Datei definiert keinen Namen f\u00fcr die Ortestruktur!"));
        return;
    }
    domainBim::DomainBuildingStructure* domain = navigator->getDomainBuildingStructure();
    if (!domain->getProject()->getModelsByName(modelName).isEmpty()) {
        basicGui::WarningWidget question(nullptr,
            tr("Ein Bauwerkstruktur-Modell mit dem Namen ") + QLatin1Char('"') + modelName
                + QLatin1Char('"') + tr(" existiert bereits.") + QStringLiteral("\n\n")
                + tr("M\u00f6glicherweise wurde diese Orte-Datei schon einmal importiert.")
                + QStringLiteral("\n\n") + tr("Trotzdem importieren?"),
            Qt::FramelessWindowHint);
        // Any result but Accepted ends the import; Accepted goes on to createModel with the name
        // that is already in use.
        if (basicGui::prompts().runDialog(&question) != QDialog::Accepted)
            return;
    }
    domainBuildingStructure::BuildingStructureModel* structureModel
        = domain->createModel(modelName);
    if (!structureModel)
        return;
    QVariantList groups = child(catalog, "Data").values(QStringLiteral("CatGroup"));
    // Key-less wrappers of a single group make no element.
    while (groups.size() == 1) {
        const QVariantMap only = groups.first().toMap();
        // A group with its own Key is content and stays, and one without subgroups has nothing to
        // unwrap. If Data holds one key-less group with three subgroups, groups goes from one
        // entry to three and the loop ends.
        if (only.contains(QStringLiteral("Key")) || !only.contains(QStringLiteral("CatGroup")))
            break;
        groups = only.values(QStringLiteral("CatGroup"));
    }
    // An empty list counts as success: no group is created and no warning appears.
    if (!createStructureGroups(structureModel->getRootElement(), structureModel, groups))
        basicGui::warning(
            nullptr, tr("Fehler"), tr("Erzeugung der Bauwerkstruktur fehlgeschlagen!"));
}

} // namespace velmarCore
