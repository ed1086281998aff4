/*
 * Holds the steps that projects and models of these domains share: creating an object from XML,
 * registering built-in property types, and listing and resolving placeholders. The functions keep
 * no state of their own and work on the project, provider or list handed to them.
 */
#include "projectsupport.h"

#include <domainGeometry3D/geometrybaseelement.h>
#include <domainGeometry3D/geometryproject.h>

#include <model/model.h>
#include <model/project.h>

#include <basic/unitcatalog.h>

#include <QXmlStreamReader>

namespace domainBuildingStructure {

namespace {

// The hash has no defined order; sorting the keys gives the same list each time.
QStringList sortedTypeKeys(model::IPropertyProvider& provider, int domainMask)
{
    QHash<QString, model::PropertyTypeKey> types;
    provider.getPropertyTypes(domainMask, types);
    QStringList keys = types.keys();
    keys.sort();
    return keys;
}

} // namespace

int createFromFirstElement(model::IProject& project, model::Element* parent, const QString& xml,
    const QString& name, const std::function<bool(const QXmlStreamAttributes& attributes)>& create)
{
    bool elementSeen = false;
    bool created = false;
    QXmlStreamReader reader(xml);
    // An element that create refuses does not end the search, so a later one of the same name can
    // still succeed. An XML error also ends the loop, and it outranks an earlier refusal: the
    // answer is then -5, not -4.
    while (!created && !reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != name)
            continue;
        elementSeen = true;
        created = create(reader.attributes());
    }
    if (reader.hasError())
        return -5;
    if (!created)
        return elementSeen ? -4 : -10;
    // A parent that belongs to no model still gives 1, but no change is counted.
    if (model::IModel* model = project.getModelOfObject(parent))
        model->getMetaData().addModification();
    return 1;
}

void registerBuiltInTypes(const BuiltInType* types, int count, int domainMask)
{
    for (int i = 0; i < count; ++i) {
        const QString unit = basic::UnitCatalog::ensureUnit(QLatin1String(types[i].unit));
        model::PropertyType* type = model::PropertyType::registerType(QLatin1String(types[i].name),
            types[i].dataType, domainMask, unit, types[i].inheritable, QString());
        if (type->getName() == QLatin1String("OrdinalNumber")) {
            type->setDisplayName(QStringLiteral("#"));
            // Must follow setDisplayName(), whose change it is meant to clear.
            type->clearModified();
        }
    }
}

// Appends only, so entries already in the list stay in front. A key K becomes [[K##geometry]] in
// the first group and [[K]] in the second.
void appendPlaceholders(QStringList& placeholders, domainGeometry3D::Project* geometryProject,
    model::IPropertyProvider& provider, int domainMask)
{
    if (geometryProject) {
        for (const QString& key : sortedTypeKeys(*geometryProject, 1))
            placeholders.append(QLatin1String("[[") + key + QLatin1String("##geometry]]"));
    }
    for (const QString& key : sortedTypeKeys(provider, domainMask))
        placeholders.append(QLatin1String("[[") + key + QLatin1String("]]"));
}

QString resolveLinkedPlaceholders(
    domainGeometry3D::Project* geometryProject, const QString& text, model::IObject* object)
{
    if (!geometryProject)
        return text;
    return geometryProject->resolvePlaceholders(
        text, dynamic_cast<domainGeometry3D::GeometryBaseElement*>(object));
}

} // namespace domainBuildingStructure
