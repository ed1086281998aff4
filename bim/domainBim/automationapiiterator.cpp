/*
 * Carries out the tooltip, lock and object iterator calls by handing them on to the BimProject and
 * its geometry project. The iterator's object list is held by the BimProject and not here, so
 * separate calls work on the same list. A selecting call such as itByFilter or itByObjectList
 * comes first, and the calls that walk, read or change objects then use what it left behind.
 * Colouring, material and value calls do nothing, or return an empty list, while itObjects() is
 * null. Datatypes and domains arrive as text and are translated by the model helpers before the
 * project gets them.
 */
#include "automationapi.h"
#include "bimproject.h"
#include "domaingeometry.h"

#include <domainDB/databasemodel.h>
#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/materialmodel.h>
#include <domainGeometry3D/objecttooltipmodel.h>

#include <model/domainmask.h>
#include <model/element.h>
#include <model/propertytype.h>

#include <QSet>

namespace domainBim {

namespace {

// Scale between property values and the integers they are collected as. The same factor goes into
// the collecting call and divides its results, so a collected 25000 comes back as 2.5 and the
// smallest step is 0.0001.
constexpr double ValueFactor = 10000.0;

// Neither step is checked for null, so callers need a project whose geometry domain exists.
domainGeometry3D::Project* geometryOf(BimProject* project)
{
    return project->getDomainGeometry()->getProject();
}

// The datatypes whose values the iterator collects as texts.
bool isTextType(int dataType)
{
    switch (dataType) {
    case model::DataTypeString:
    case model::DataTypeBoolean:
    case model::DataTypeDate:
    case model::DataTypeDateTime:
    case model::DataTypeID:
    case model::DataTypeIDREF:
    case model::DataTypeAnyURI:
        return true;
    // Every datatype not listed above is collected as a scaled integer by
    // itGetAvailablePropertyValues, so a further text-like datatype needs its own case here.
    default:
        return false;
    }
}

// The cast yields null for null pointers and for objects of other kinds, so both drop out; the
// order of the rest is kept.
QList<domainGeometry3D::GeometricElement*> geometricElementsOf(const QList<model::IObject*>& objects)
{
    QList<domainGeometry3D::GeometricElement*> elements;
    for (model::IObject* object : objects)
        if (auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(object))
            elements.append(element);
    return elements;
}

} // namespace

// --- Tooltips and locks -------------------------------------------------------------------

QStringList AutomationAPI::getListOfObjTooltips()
{
    return geometryOf(getBimProject())->getTooltipModel().getTemplateNames();
}

void AutomationAPI::addObjectListToTooltip(const QString& idList, const QString& tooltipname)
{
    geometryOf(getBimProject())->getTooltipModel().addObjectListToTooltip(idList, tooltipname);
}

void AutomationAPI::removeObjectListFromTooltip(const QString& idList, const QString& tooltipname)
{
    geometryOf(getBimProject())->getTooltipModel().removeObjectListFromTooltip(idList, tooltipname);
}

namespace {

// Takes identifiers separated by semicolons and trims each one, so "A1; B2;" addresses A1 and B2.
// Identifiers that are not found are skipped without a message, and the geometry project gets the
// whole list in one call.
void setLocked(domainGeometry3D::Project* geometry, const QString& idList, bool on)
{
    QList<model::Element*> elements;
    for (const QString& part : idList.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (model::Element* element = geometry->findObject(part.trimmed(), nullptr))
            elements.append(element);
    geometry->setLockedList(elements, on);
}

} // namespace

void AutomationAPI::lockObjects(const QString& idList)
{
    setLocked(geometryOf(getBimProject()), idList, true);
}

void AutomationAPI::unlockObjects(const QString& idList)
{
    setLocked(geometryOf(getBimProject()), idList, false);
}

void AutomationAPI::unlockAllObjects()
{
    geometryOf(getBimProject())->setLockedAll(false);
}

// Puts a semicolon after every identifier, the last one included, which is a form that lockObjects
// and unlockObjects accept. The order is that of the hash set and must not be relied on.
QString AutomationAPI::getLocked()
{
    QSet<model::Element*> locked;
    geometryOf(getBimProject())->getLockedObjects(locked);
    QString text;
    for (const model::Element* element : std::as_const(locked))
        text += element->getID() + QLatin1Char(';');
    return text;
}

int AutomationAPI::countLocked()
{
    QSet<model::Element*> locked;
    geometryOf(getBimProject())->getLockedObjects(locked);
    return locked.size();
}

// --- The object iterator ------------------------------------------------------------------

void AutomationAPI::itClear()
{
    getBimProject()->itClear();
}

int AutomationAPI::itByFilter(const QString& propName, const QString& propDatatype,
    const QString& filterPattern, bool checkInh, const QString& domain)
{
    return getBimProject()->itByFilter(propName, model::stringToDataType(propDatatype),
        filterPattern, checkInh, model::domainsFromString(domain));
}

// Without a domain the filter covers geometry; the shortest overload below also turns checkInh on.
int AutomationAPI::itByFilter(const QString& propName, const QString& propDatatype,
    const QString& filterPattern, bool checkInh)
{
    return itByFilter(propName, propDatatype, filterPattern, checkInh, QStringLiteral("geometry"));
}

int AutomationAPI::itByFilter(
    const QString& propName, const QString& propDatatype, const QString& filterPattern)
{
    return itByFilter(propName, propDatatype, filterPattern, true);
}

int AutomationAPI::itFilterByStatus(const QString& status, bool enabled, const QString& domain)
{
    static const QHash<QString, int> bits {{QStringLiteral("visible"), model::IStatusObject::Visible},
        {QStringLiteral("selected"), model::IStatusObject::Selected},
        {QStringLiteral("wired"), model::IStatusObject::Wired},
        {QStringLiteral("locked"), model::IStatusObject::Locked}};
    const int mask = model::domainsFromString(domain);
    // An unknown status name yields 0 here, the default value of an int, and the next test takes
    // that as invalid.
    const int bit = bits.value(status.trimmed().toLower());
    // Returns -1 before the project is asked, so a bad status or domain leaves the iterator as it
    // was.
    if (mask == 0 || bit == 0)
        return -1;
    return getBimProject()->itFilterByStatus(bit, enabled, mask);
}

// The shorter overloads fill in geometry as the domain and then true for enabled.
int AutomationAPI::itFilterByStatus(const QString& status, bool enabled)
{
    return itFilterByStatus(status, enabled, QStringLiteral("geometry"));
}

int AutomationAPI::itFilterByStatus(const QString& status)
{
    return itFilterByStatus(status, true);
}

int AutomationAPI::itByObjectList(const QString& idList)
{
    return getBimProject()->itByObjectList(idList);
}

QString AutomationAPI::itGetObjectList()
{
    return getBimProject()->itGetObjectList();
}

bool AutomationAPI::itHasNext()
{
    return getBimProject()->itHasNext();
}

// Hands out the identifier instead of the object, and an empty string when the project returns no
// object.
QString AutomationAPI::itNext()
{
    model::IObject* object = getBimProject()->itNext();
    return object ? object->getID() : QString();
}

int AutomationAPI::itCount()
{
    return getBimProject()->itCount();
}

void AutomationAPI::itToFront()
{
    getBimProject()->itToFront();
}

// Collects the values of a property over the iterator's objects, as texts or as doubles depending
// on the datatype. Sets do the collecting, so a value occurs once and the result is not sorted.
QList<QVariant> AutomationAPI::itGetAvailablePropertyValues(
    const QString& propName, const QString& propDatatype, int maxValues)
{
    QList<QVariant> values;
    BimProject* project = getBimProject();
    if (!project->itObjects())
        return values;
    const int dataType = model::stringToDataType(propDatatype);
    // Comes before the collecting so that the cache is prepared for this property and these
    // objects.
    itSetupDbCache(propName, propDatatype);
    if (isTextType(dataType)) {
        QSet<QString> texts;
        project->getAvailablePropertyValues(propName, dataType, texts, maxValues, true);
        for (const QString& text : std::as_const(texts))
            values.append(text);
    } else {
        // Numbers are told apart as scaled integers, so two values that scale to the same integer
        // become one entry.
        QSet<qint64> numbers;
        project->getAvailablePropertyValues(propName, dataType, numbers, maxValues, true, ValueFactor);
        for (const qint64 number : std::as_const(numbers))
            values.append(double(number) / ValueFactor);
    }
    return values;
}

// Needs both an iterator list and an open database and otherwise returns without effect, so
// callers need not check either.
void AutomationAPI::itSetupDbCache(const QString& propName, const QString& propType)
{
    BimProject* project = getBimProject();
    domainDB::DataBaseModel* database = project->getDataBaseModel();
    if (project->itObjects() && database && database->isOpen())
        database->prepareCache(propName, model::stringToDataType(propType), *project->itObjects());
}

void AutomationAPI::itSetMaterial(const QString& matId)
{
    BimProject* project = getBimProject();
    domainGeometry3D::Material* material
        = geometryOf(project)->getMaterialModel().getMaterialById(matId);
    // An unknown material identifier leaves all objects as they are.
    if (!project->itObjects() || !material)
        return;
    for (domainGeometry3D::GeometricElement* element : geometricElementsOf(*project->itObjects()))
        element->setMaterial(material);
}

// Only the geometric elements of the iterator list reach the colour scheme model; other objects in
// the list are left out.
void AutomationAPI::itColorCode(const QString& propName, const QString& propDT)
{
    BimProject* project = getBimProject();
    if (!project->itObjects())
        return;
    geometryOf(project)->getColorSchemeModel().colorCodeByValue(
        geometricElementsOf(*project->itObjects()), propName, model::stringToDataType(propDT));
}

void AutomationAPI::itColorCodeNumber(
    const QString& propName, const QString& propDT, double intervalSize)
{
    BimProject* project = getBimProject();
    if (!project->itObjects())
        return;
    geometryOf(project)->getColorSchemeModel().colorCodeByInterval(
        geometricElementsOf(*project->itObjects()), propName, model::stringToDataType(propDT),
        intervalSize);
}

// Differs from itUpdateOOBB only in the last argument, false here and true there; the xy pair
// below follows the same pattern.
void AutomationAPI::itCalcOOBB(double eps)
{
    getBimProject()->itCalcOOBB(eps, false);
}

void AutomationAPI::itUpdateOOBB(double eps)
{
    getBimProject()->itCalcOOBB(eps, true);
}

void AutomationAPI::itCalcOOBBxy(double eps)
{
    getBimProject()->itCalcOOBBxy(eps, false);
}

void AutomationAPI::itUpdateOOBBxy(double eps)
{
    getBimProject()->itCalcOOBBxy(eps, true);
}

} // namespace domainBim
