/*
 * Reads single facts out of a parsed IFC file and returns them as Qt types, addressed by the
 * instance id. The getters look the instance up through entity(), check its type, read attributes
 * by name and pass text through decodeStepString(). An IfcException from a bad attribute is caught
 * and logged; depending on the method this means false or just a missing part of the result. Lists
 * and sets are appended to, never cleared, so results of several calls can be collected.
 * globalIdForIfc() stands apart and prepares an identifier for writing.
 */
#include "ifchelper.h"

#include <basic/identifiers.h>
#include <basic/platform.h>

#include <ifcparse/characterdecoder.h>
#include <ifcparse/entity.h>
#include <ifcparse/exception.h>
#include <ifcparse/ifc4x1types.h>
#include <ifcparse/ifcfile.h>

#include <QTextCodec>
#include <QtDebug>

namespace datamodelIFC {

using IfcParse::IfcEntity;
using IfcParse::IfcException;
namespace Type = Ifc4x1::Type;

namespace {

// Reads and decodes a text attribute. Callers do this inside a try block, since a file may lack
// the attribute.
QString text(const IfcEntity* entity, const char* attribute)
{
    return IfcHelper::decodeStepString(entity->getString(attribute));
}

// The optional text attribute, empty when unset.
QString optionalText(const IfcEntity* entity, const char* attribute)
{
    return entity->isSet(attribute) ? text(entity, attribute) : QString();
}

// Adds the instance ids in the order of the entities, after those already in the list.
void appendIds(const std::vector<IfcEntity*>& entities, QList<int>& ids)
{
    for (const IfcEntity* entity : entities)
        ids.append(static_cast<int>(entity->id()));
}

} // namespace

// Returns the definitions a relation points to. IFC4 allows one definition or a whole set in this
// attribute, so both forms are handled. Members of a set that can't be found in the file are
// skipped: of (#12, #13) with #13 absent, only #12 is returned. Callers catch the IfcException a
// faulty single reference may cause.
std::vector<IfcEntity*> IfcHelper::propertyDefinitions(const IfcEntity* relation)
{
    const IfcParse::Argument& value = relation->get("RelatingPropertyDefinition").untyped();
    if (value.kind() != IfcParse::Argument::Kind::List)
        return {relation->getEntity("RelatingPropertyDefinition")};
    std::vector<IfcEntity*> definitions;
    for (const IfcParse::Argument& item : value.items()) {
        if (IfcEntity* definition = relation->file()->findEntity(item.toReference()))
            definitions.push_back(definition);
    }
    return definitions;
}

// Returns null without a file as well as for an unknown id, so the getters need just one test
// before they use the result.
IfcEntity* IfcHelper::entity(unsigned int id) const
{
    return m_file ? m_file->findEntity(id) : nullptr;
}

bool IfcHelper::getIfcApplicationData(
    QString& developer, QString& version, QString& fullName, QString& identifier) const
{
    if (!m_file)
        return false;
    const std::vector<IfcEntity*> applications = m_file->instancesByType(Type::IfcApplication);
    if (applications.empty())
        return false;
    try {
        // Only the first application in the file is considered.
        const IfcEntity* application = applications.front();
        const QString name = text(application->getEntity("ApplicationDeveloper"), "Name");
        const QString applicationVersion = text(application, "Version");
        const QString applicationName = text(application, "ApplicationFullName");
        const QString applicationIdentifier = text(application, "ApplicationIdentifier");
        // Assigned after all four reads have succeeded, so the caller's strings are untouched when
        // one of them throws.
        developer = name;
        version = applicationVersion;
        fullName = applicationName;
        identifier = applicationIdentifier;
        return true;
    } catch (const IfcException&) {
        qDebug("*** ERROR *** getIfcApplicationData()");
        return false;
    }
}

// Collects the property sets from two places: first those attached to the product itself, then
// those of its type. The same name can thus occur in both groups, and the order tells the
// product's sets from the type's. True means only that the id is a product; the list may have
// gained nothing.
bool IfcHelper::getIfcPropertySets(unsigned int id, QList<IfcEntity*>& sets) const
{
    const IfcEntity* product = entity(id);
    if (!product || !product->is(Type::IfcProduct))
        return false;
    try {
        for (const IfcEntity* relation : product->getInverse("IsDefinedBy")) {
            // The try block per relation lets the loop go on with the next relation after a faulty
            // one. The outer block covers the inverse lookup itself.
            try {
                for (IfcEntity* definition : propertyDefinitions(relation))
                    if (definition->is(Type::IfcPropertySet))
                        sets.append(definition);
            } catch (const IfcException&) {
                qDebug("<%s> IFC SPECIFICATION ERROR: No RelatingPropertyDefinition found for "
                       "IfcPropertySetDefinition, Element #%u!",
                    Q_FUNC_INFO, id);
            }
        }
    } catch (const IfcException&) {
        qDebug("<%s> IFC SPECIFICATION ERROR: Exception on product->IsDefinedBy(), Element %u!",
            Q_FUNC_INFO, id);
    }
    try {
        for (const IfcEntity* relation : product->getInverse("IsTypedBy")) {
            try {
                const IfcEntity* type = relation->getEntity("RelatingType");
                // A type without property sets is normal and is passed over without a message.
                if (!type->isSet("HasPropertySets"))
                    continue;
                for (IfcEntity* definition : type->getEntities("HasPropertySets"))
                    if (definition->is(Type::IfcPropertySet))
                        sets.append(definition);
            } catch (const IfcException&) {
                qDebug("<%s> IFC SPECIFICATION ERROR: No HasPropertySets found for "
                       "IfcPropertySetDefinition, Element #d!",
                    Q_FUNC_INFO);
            }
        }
    } catch (const IfcException&) {
        qDebug("<%s> IFC SPECIFICATION ERROR: Exception on product->IsTypedBy(), Element #d!",
            Q_FUNC_INFO);
    }
    return true;
}

// Works like the first half of getIfcPropertySets(), but keeps the element quantities. Quantities
// attached to the type are not collected.
bool IfcHelper::getIfcElementQuantities(unsigned int id, QList<IfcEntity*>& quantities) const
{
    const IfcEntity* product = entity(id);
    if (!product || !product->is(Type::IfcProduct))
        return false;
    for (const IfcEntity* relation : product->getInverse("IsDefinedBy")) {
        try {
            for (IfcEntity* definition : propertyDefinitions(relation))
                if (definition->is(Type::IfcElementQuantity))
                    quantities.append(definition);
        } catch (const IfcException&) {
            qDebug("<%s> IFC SPECIFICATION ERROR: No RelatingPropertyDefinition found for "
                   "IfcPropertySetDefinition!",
                Q_FUNC_INFO);
        }
    }
    return true;
}

// Appends a text made of given name, organization and change action to result. Given name "Anna"
// and organization "Works" give "Anna (Works) : " followed by the action. Only a true return means
// the text is complete.
bool IfcHelper::getOwnerHistoryText(unsigned int id, QString& result) const
{
    const IfcEntity* root = entity(id);
    if (!root || !root->is(Type::IfcRoot) || !root->isSet("OwnerHistory"))
        return false;
    try {
        const IfcEntity* history = root->getEntity("OwnerHistory");
        const IfcEntity* user = history->getEntity("OwningUser");
        const IfcEntity* person = user->getEntity("ThePerson");
        if (person->isSet("GivenName"))
            result += text(person, "GivenName");
        // Tests the whole result, so text the caller had already put there is separated by a space
        // too, even if the given name is unset.
        if (!result.isEmpty())
            result += QLatin1Char(' ');
        result += QLatin1Char('(') + text(user->getEntity("TheOrganization"), "Name")
            + QLatin1Char(')');
        result += QLatin1String(" : ") + QString::fromStdString(history->getEnum("ChangeAction"));
        return true;
    } catch (const IfcException&) {
        qDebug("Error while getting data from IfcOwnerHistory!");
        return false;
    }
}

bool IfcHelper::getPolylinePoints(unsigned int id, QList<geometry3D::Point>& points) const
{
    const IfcEntity* polyline = entity(id);
    if (!polyline || !polyline->is(Type::IfcPolyline))
        return false;
    try {
        // Points are gathered here first and appended together, so an exception at a later point
        // leaves the caller's list unchanged.
        QList<geometry3D::Point> read;
        for (const IfcEntity* point : polyline->getEntities("Points")) {
            const std::vector<double> xyz = point->getDoubles("Coordinates");
            // Missing coordinates count as 0: a two-dimensional point (3, 4) becomes (3, 4, 0).
            read.append(geometry3D::Point(xyz.size() > 0 ? xyz[0] : 0.0,
                xyz.size() > 1 ? xyz[1] : 0.0, xyz.size() > 2 ? xyz[2] : 0.0));
        }
        points += read;
        return true;
    } catch (const IfcException& e) {
        qDebug("<%s> %s", Q_FUNC_INFO, e.what());
        return false;
    }
}

// Goes from the product through its shape to each representation and takes the layers assigned
// there; layers assigned to single items inside a representation are not looked at. The set drops
// repeated names. After an exception the names found so far remain.
void IfcHelper::getLayerNames(unsigned int id, QSet<QString>& names) const
{
    const IfcEntity* product = entity(id);
    if (!product || !product->is(Type::IfcProduct) || !product->isSet("Representation"))
        return;
    try {
        const IfcEntity* shape = product->getEntity("Representation");
        for (const IfcEntity* representation : shape->getEntities("Representations"))
            for (const IfcEntity* layer : representation->getInverse("LayerAssignments"))
                if (layer->is(Type::IfcPresentationLayerAssignment))
                    names.insert(text(layer, "Name"));
    } catch (const IfcException& e) {
        qDebug("<%s> %s", Q_FUNC_INFO, e.what());
    }
}

// Returns the axis curve as an instance id, which can be passed to getPolylinePoints() if the
// curve is an IfcPolyline. An unset tag gives an empty string. The outputs are assigned only after
// all reads have succeeded.
bool IfcHelper::getGridAxisData(unsigned int id, QString& tag, int& curve, bool& sameSense) const
{
    const IfcEntity* axis = entity(id);
    if (!axis || !axis->is(Type::IfcGridAxis))
        return false;
    try {
        const QString axisTag = optionalText(axis, "AxisTag");
        const int axisCurve = static_cast<int>(axis->getEntity("AxisCurve")->id());
        const bool axisSameSense = axis->getBool("SameSense");
        tag = axisTag;
        curve = axisCurve;
        sameSense = axisSameSense;
        return true;
    } catch (const IfcException& e) {
        qDebug("<%s> %s", Q_FUNC_INFO, e.what());
        return false;
    }
}

// Reads the grid's own attributes and the ids of its axes. A failure in the first part returns
// false; a failure in an axis list is only logged, so the other directions are still delivered and
// the result stays true.
bool IfcHelper::getGridData(unsigned int id, QString& globalId, QString& name,
    QString& description, QString& objectType, int& placement, int& representation,
    QList<int>& uAxes, QList<int>& vAxes, QList<int>& wAxes) const
{
    const IfcEntity* grid = entity(id);
    if (!grid || !grid->is(Type::IfcGrid))
        return false;
    try {
        globalId = text(grid, "GlobalId");
        name = optionalText(grid, "Name");
        description = optionalText(grid, "Description");
        objectType = optionalText(grid, "ObjectType");
        // 0 means that the grid has no placement; the representation below follows the same rule.
        placement = grid->isSet("ObjectPlacement")
            ? static_cast<int>(grid->getEntity("ObjectPlacement")->id())
            : 0;
        representation = grid->isSet("Representation")
            ? static_cast<int>(grid->getEntity("Representation")->id())
            : 0;
    } catch (const IfcException& e) {
        qDebug("<%s> %s", Q_FUNC_INFO, e.what());
        return false;
    }
    // Each direction has its own try block, so a grid lacking its U axes still gives its V and W
    // axes.
    try {
        appendIds(grid->getEntities("UAxes"), uAxes);
    } catch (const IfcException&) {
        qDebug("*** Error IfcGrid, missing property UAxes ***");
    }
    try {
        appendIds(grid->getEntities("VAxes"), vAxes);
    } catch (const IfcException&) {
        qDebug("*** Error IfcGrid, missing property VAxes ***");
    }
    try {
        // W axes are optional in a grid, hence the test, which avoids an error message for the
        // usual grid with two directions.
        if (grid->isSet("WAxes"))
            appendIds(grid->getEntities("WAxes"), wAxes);
    } catch (const IfcException& e) {
        qDebug("<%s> %s", Q_FUNC_INFO, e.what());
    }
    return true;
}

// Handles RGB colours and predefined colours; an instance of another type gives false. Components
// are in the range the file uses, 0 to 1 for the predefined ones.
bool IfcHelper::getColour(
    unsigned int id, QString& name, double& red, double& green, double& blue) const
{
    const IfcEntity* colour = entity(id);
    if (!colour)
        return false;
    try {
        if (colour->is(Type::IfcColourRgb)) {
            const double r = colour->getDouble("Red");
            const double g = colour->getDouble("Green");
            const double b = colour->getDouble("Blue");
            // An unnamed colour leaves the caller's name as it was.
            if (colour->isSet("Name"))
                name = text(colour, "Name");
            red = r;
            green = g;
            blue = b;
            return true;
        }
        if (colour->is(Type::IfcDraughtingPreDefinedColour)) {
            name = text(colour, "Name");
            static const struct
            {
                const char* name;
                double red, green, blue;
            } predefined[] = {{"black", 0, 0, 0}, {"red", 1, 0, 0}, {"green", 0, 1, 0},
                {"blue", 0, 0, 1}, {"yellow", 1, 1, 0}, {"magenta", 1, 0, 1}, {"cyan", 0, 1, 1},
                {"white", 1, 1, 1}};
            // Only the comparison ignores case: "Yellow" matches and gives 1, 1, 0, while name
            // keeps its spelling. A name outside the table, such as "by layer", also returns true
            // but leaves red, green and blue as passed in, so the caller should preset them.
            const QString lower = name.toLower();
            for (const auto& known : predefined) {
                if (lower == QLatin1String(known.name)) {
                    red = known.red;
                    green = known.green;
                    blue = known.blue;
                }
            }
            return true;
        }
    } catch (const IfcException& e) {
        qDebug("<%s> %s", Q_FUNC_INFO, e.what());
    }
    return false;
}

// Turns the parser's bytes into text. The choice depends on a static setting of the character
// decoder, not on the file at hand. In compatibility mode the bytes are read in the system code
// page, otherwise as UTF-8: the single byte 0xE4 is "ä" in code page 1252 but invalid as UTF-8.
QString IfcHelper::decodeStepString(const std::string& text)
{
    const QByteArray bytes = QByteArray::fromStdString(text);
    if (IfcParse::CharacterDecoder::compatibilityMode()) {
        QTextCodec* codec = QTextCodec::codecForName(basic::systemCodePage());
        // Without a codec for the code page Latin-1 is used, which maps every byte to some
        // character.
        return codec ? codec->toUnicode(bytes) : QString::fromLatin1(bytes);
    }
    return QString::fromUtf8(bytes);
}

// Always returns an identifier in IFC form. One already in that form is kept, and an ordinary GUID
// is converted, so both stay stable across repeated exports.
std::string globalIdForIfc(const QString& text)
{
    if (basic::isIfcGuid(text))
        return text.toStdString();
    if (basic::isGuid(text)) {
        const QString globalId = basic::toIfcGuid(text);
        // The conversion result is checked as well, so a failed conversion falls through to a new
        // identifier.
        if (basic::isIfcGuid(globalId))
            return globalId.toStdString();
    }
    // This identifier is not derived from the text, so it can't be traced back to it.
    return basic::createIfcGuid().toStdString();
}

} // namespace datamodelIFC
