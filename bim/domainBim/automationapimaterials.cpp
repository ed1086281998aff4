/*
 * Looks up, exports, changes and deletes materials and colour schemes of the geometry project,
 * addressed by identifier or name. The material and colour scheme models hold the state; the
 * methods here fetch them anew on each call and keep nothing themselves. Changing a material's
 * content keeps the existing object, while setTransparency assigns derived materials that are
 * created once and then found again by their identifier.
 */
#include "automationapi.h"
#include "bimproject.h"
#include "domaingeometry.h"

#include <domainGeometry3D/colorscheme.h>
#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/materialmodel.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <memory>

namespace domainBim {

namespace {

domainGeometry3D::Project* geometryOf(BimProject* project)
{
    return project->getDomainGeometry()->getProject();
}

// "-T_" and the transparency with up to six significant digits, cut to four characters.
QString transparencySuffix(double transparency)
{
    // The float 0.95 prints as 0.95 and gives "-T_0.95"; 0.125 is cut, not rounded, and gives
    // "-T_0.12". The result becomes part of material identifiers, so a changed format would no
    // longer find materials derived before.
    return QStringLiteral("-T_") + QString::number(transparency, 'g', 6).left(4);
}

} // namespace

// Returns 1 on success, -1 for an unknown identifier and -2 when the table does not delete the
// material. The reason code filled in by the table is not passed on.
int AutomationAPI::deleteMaterial(const QString& matId)
{
    domainGeometry3D::MaterialModel& table = geometryOf(getBimProject())->getMaterialModel();
    domainGeometry3D::Material* material = table.getMaterialById(matId);
    if (!material)
        return -1;
    int code = 0;
    return table.deleteMaterial(material, code) ? 1 : -2;
}

QStringList AutomationAPI::getMaterialList()
{
    QStringList ids;
    for (const domainGeometry3D::Material* material :
        geometryOf(getBimProject())->getMaterialModel().getMaterials())
        ids.append(material->getID());
    return ids;
}

// An unknown identifier gives an empty string, not an empty XML document.
QString AutomationAPI::getMaterialAsXmlByID(const QString& matId)
{
    const domainGeometry3D::Material* material
        = geometryOf(getBimProject())->getMaterialModel().getMaterialById(matId);
    if (!material)
        return QString();
    QString text;
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    domainGeometry3D::writeMaterialXml(material->getID(), *material, writer);
    writer.writeEndDocument();
    return text;
}

QVariantMap AutomationAPI::getMaterial(const QString& matId)
{
    const domainGeometry3D::Material* material
        = geometryOf(getBimProject())->getMaterialModel().getMaterialById(matId);
    return material ? material->toVariantMap({QStringLiteral("ElementType")}) : QVariantMap();
}

QString AutomationAPI::getMaterialIDByName(const QString& matName)
{
    const domainGeometry3D::Material* material
        = geometryOf(getBimProject())->getMaterialModel().getMaterialByName(matName);
    return material ? material->getID() : QString();
}

// Reads the XML into a temporary material and copies its content into the existing one. The object
// itself stays, so pointers to it remain valid, and it is still found under matId in the table.
void AutomationAPI::updateMaterial(const QString& matId, const QString& xmlMat)
{
    domainGeometry3D::MaterialModel& table = geometryOf(getBimProject())->getMaterialModel();
    domainGeometry3D::Material* material = table.getMaterialById(matId);
    if (!material)
        return;
    QXmlStreamReader reader(xmlMat);
    std::unique_ptr<domainGeometry3D::Material> read(domainGeometry3D::readMaterialXml(reader));
    // XML that yields no material ends the call before anything has been changed.
    if (!read)
        return;
    material->assign(*read);
    // The texture is handed over separately, and only when the XML brings one.
    if (read->hasTexture())
        material->setTexture(read->getTexture());
    // The render materials are brought up to date before the signal, so that receivers do not meet
    // the old ones.
    material->updateRenderMaterials();
    table.emitMaterialChanged(material);
}

// Gives each listed object a variant of its original material with the wanted transparency and
// returns how many list entries were handled. With the original M1 and 0.95 the variant is
// M1-T_0.95; the first object creates it, and later ones with the same original share it.
int AutomationAPI::setTransparency(const QString& objectIds, float defaultTransparency)
{
    // NaN and infinity are turned away before they can end up in an identifier or a material.
    if (!std::isfinite(defaultTransparency))
        return 0;
    domainGeometry3D::Project* geometry = geometryOf(getBimProject());
    domainGeometry3D::MaterialModel& table = geometry->getMaterialModel();
    const QString suffix = transparencySuffix(defaultTransparency);
    int count = 0;
    bool added = false;
    for (const QString& part : objectIds.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(
            geometry->findObject(part.trimmed(), nullptr));
        // Identifiers that are not found, or that belong to something other than a geometric
        // element, arrive here as null and are skipped without being counted.
        domainGeometry3D::Material* original = element ? element->getOriginalMaterial() : nullptr;
        if (!original)
            continue;
        const QString id = original->getID() + suffix;
        domainGeometry3D::Material* derived = table.getMaterialById(id);
        if (!derived) {
            // A new variant needs a model to belong to; without a default model the object keeps
            // its material and is not counted.
            domainGeometry3D::Model* owner = geometry->getDefaultModel();
            if (!owner)
                continue;
            derived = new domainGeometry3D::Material(nullptr, id, original->getName() + suffix);
            // The content is copied first and the transparency set afterwards, since the copy
            // would otherwise bring back the original's value.
            derived->assign(*original);
            if (original->hasTexture())
                derived->setTexture(original->getTexture());
            derived->setTransparency(defaultTransparency);
            owner->addMaterial(derived);
            table.addMaterial(derived);
            added = true;
        }
        element->setMaterial(derived);
        // Counts list entries, so an identifier given twice counts twice.
        ++count;
    }
    // One reset after the loop covers all new variants; when existing ones were reused it is not
    // needed.
    if (added)
        table.resetModel();
    return count;
}

int AutomationAPI::setTransparency(const QString& objectIds)
{
    return setTransparency(objectIds, 0.95f);
}

void AutomationAPI::resetMaterials(bool updateUI)
{
    domainGeometry3D::Project* geometry = geometryOf(getBimProject());
    geometry->getMaterialModel().resetMaterials(QSet<domainGeometry3D::GeometricElement*>(), updateUI);
}

// Without an argument the user interface flag is on.
void AutomationAPI::resetMaterials()
{
    resetMaterials(true);
}

QString AutomationAPI::createColorSchema(const QString& setContainerId, const QString& name)
{
    return geometryOf(getBimProject())->getColorSchemeModel().createColorSchemeFromSet(setContainerId, name);
}

QString AutomationAPI::createColorSchemaFromCurrentMaterials(
    const QString& name, bool updateExisting, const QVariantMap& options)
{
    return geometryOf(getBimProject())->getColorSchemeModel().createColorSchemaFromCurrentMaterials(
        name, updateExisting, options);
}

// Stands for a call with an empty option map.
QString AutomationAPI::createColorSchemaFromCurrentMaterials(const QString& name, bool updateExisting)
{
    return createColorSchemaFromCurrentMaterials(name, updateExisting, QVariantMap());
}

int AutomationAPI::deleteColorSchema(const QString& namePattern)
{
    return geometryOf(getBimProject())->getColorSchemeModel().deleteColorSchema(namePattern);
}

QStringList AutomationAPI::getColorSchemaList()
{
    QStringList names;
    for (const domainGeometry3D::ColorScheme* scheme :
        geometryOf(getBimProject())->getColorSchemeModel().getColorSchemes())
        names.append(scheme->getName());
    return names;
}

QString AutomationAPI::getCurrentColorSchema()
{
    return geometryOf(getBimProject())->getColorSchemeModel().getActiveSchemeName();
}

bool AutomationAPI::activateColorSchemaByName(const QString& name)
{
    return geometryOf(getBimProject())->getColorSchemeModel().activateColorSchemaByName(name);
}

} // namespace domainBim
