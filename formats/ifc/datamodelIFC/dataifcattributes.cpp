// The common attributes of imported entities as properties: names, tags, representations,
// bounding boxes, openings and the profile types of swept solids; and the same attributes and
// the property sets of a file imported onto the objects of an open project.

#include "dataifc.h"

#include "factory.h"
#include <ifcShared/ifchelper.h>

#include <basic/nesting.h>

#include <domainBim/bimproject.h>
#include <domainBim/domaingeometry.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <geometry/obb.h>
#include <model/model.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <ifcparse/argument.h>
#include <ifcparse/entity.h>
#include <ifcparse/exception.h>
#include <ifcparse/ifc4x1types.h>
#include <ifcparse/logger.h>

#include <QDebug>
#include <QSet>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <optional>
#include <set>

namespace datamodelIFC {

namespace Type = Ifc4x1::Type;
using IfcParse::IfcEntity;
using IfcParse::IfcException;
using IfcParse::Logger;

namespace {

// A closed outline's first and last point closer than this (metres) are one corner.
constexpr double closingDistance = 0.001;

// Attribute text comes encoded as the STEP file holds it, so it is decoded here before it becomes
// a property value. A failing read throws IfcException to the caller; nameOf catches it, the other
// readers let it pass.
QString text(const IfcEntity* entity, const char* attribute)
{
    return IfcHelper::decodeStepString(entity->getString(attribute));
}

// An unset or unreadable name gives an empty string. The exception must end here because read
// calls this while it builds the warning for a failure already caught, and a second one thrown
// from that handler would escape it.
QString nameOf(const IfcEntity* entity)
{
    try {
        if (entity->isSet("Name"))
            return text(entity, "Name");
    } catch (const IfcException&) {
    }
    return QString();
}

// The products whose swept solids name the profile they are made of.
bool hasProfileType(const IfcEntity* product)
{
    // The is test accepts subtypes as well, just as the tests against IfcRoot and IfcProduct
    // elsewhere rely on, so a specialised beam or column type passes too.
    for (int type : {Type::IfcBeam, Type::IfcColumn, Type::IfcPlate, Type::IfcPile,
             Type::IfcFooting, Type::IfcReinforcingBar, Type::IfcBuildingElementProxy}) {
        if (product->is(type))
            return true;
    }
    return false;
}

// The inner walks keep the chain of entities they are inside, so that a file whose references
// lead back to an entity met before ends the walk instead of recursing for ever, and so that a
// chain longer than basic::maximumNestingDepth ends it too.
using Chain = std::set<const IfcEntity*>;

// Whether the walk enters the entity: one met before in the chain, or one past the deepest
// nesting followed, is passed over.
bool enter(const IfcEntity* entity, Chain& chain)
{
    // The order of the three tests matters: null and excess depth are refused before the
    // insertion, so a refused entity never adds an entry. Callers erase only after a successful
    // enter; erasing after a refusal would remove the entry of the outer call that is still inside
    // the same entity. As each walk erases on leaving, the size of the set is the current nesting
    // depth.
    return entity && chain.size() < size_t(basic::maximumNestingDepth)
        && chain.insert(entity).second;
}

// Follows references within the chain of entities it is inside; enter bounds it.
// NOLINTNEXTLINE(misc-no-recursion)
void appendBasisCurves(const IfcEntity* curve, std::vector<const IfcEntity*>& curves, Chain& chain)
{
    // A null curve, as from an empty reference, ends here as well, so the recursive calls pass on
    // what getEntity returns without a test of their own.
    if (!enter(curve, chain))
        return;
    // These kinds are the ends of the walk. IfcConic takes in circles and ellipses; a curve of a
    // kind not handled in any branch adds nothing to the list.
    if (curve->is(Type::IfcPolyline) || curve->is(Type::IfcConic) || curve->is(Type::IfcLine)) {
        curves.push_back(curve);
    } else if (curve->is(Type::IfcTrimmedCurve) || curve->is(Type::IfcOffsetCurve2D)
        || curve->is(Type::IfcOffsetCurve3D)) {
        appendBasisCurves(curve->getEntity("BasisCurve"), curves, chain);
    } else if (curve->is(Type::IfcCompositeCurve)) {
        for (const IfcEntity* segment : curve->getEntities("Segments")) {
            if (segment->is(Type::IfcCompositeCurveSegment))
                appendBasisCurves(segment->getEntity("ParentCurve"), curves, chain);
        }
    }
    // Leaving the curve frees it for its siblings: a composite whose two segments both lead to
    // circle #12 yields that circle twice, while a curve that contains itself is refused. When an
    // exception skips this line the chain is stale, but the collecting method that owns it drops
    // it then.
    chain.erase(curve);
}

// Follows references within the chain of entities it is inside; enter bounds it.
// NOLINTNEXTLINE(misc-no-recursion)
void appendMappedItems(
    const IfcEntity* mappedItem, std::vector<const IfcEntity*>& items, Chain& chain)
{
    if (!enter(mappedItem, chain))
        return;
    const IfcEntity* source = mappedItem->getEntity("MappingSource");
    // Nested maps are unfolded in place, so the caller sees no mapped item in the list.
    // MappingTarget is not read, which means the items are still in the coordinates of their own
    // map and serve to tell kinds and profiles, not positions.
    for (const IfcEntity* item : source->getEntity("MappedRepresentation")->getEntities("Items")) {
        if (item->is(Type::IfcMappedItem))
            appendMappedItems(item, items, chain);
        else
            items.push_back(item);
    }
    chain.erase(mappedItem);
}

// The simple properties inside a complex property, those of nested complex properties in
// their place.
// Follows references within the chain of entities it is inside; enter bounds it.
// NOLINTNEXTLINE(misc-no-recursion)
void appendSimpleMembers(
    const IfcEntity* complex, std::vector<const IfcEntity*>& members, Chain& chain)
{
    if (!enter(complex, chain))
        return;
    for (const IfcEntity* member : complex->getEntities("HasProperties")) {
        // Members keep the order of the file: a complex property holding A, then a complex one
        // with B and C, then D gives A, B, C, D. Only the innermost names survive, since the names
        // of nested complex properties are not passed on.
        if (member->is(Type::IfcComplexProperty))
            appendSimpleMembers(member, members, chain);
        else
            members.push_back(member);
    }
    chain.erase(complex);
}

// The word of a profile's shape, or empty for a profile that names none (open profiles and
// derived profiles without a parent that names one). Throws IfcException for an attribute
// that cannot be read.
QString profileWord(const DataIFC& data, const IfcEntity* profile, double lengthFactor)
{
    // A derived profile takes its shape from its parent, so the chain is climbed to the first
    // profile that is not derived. The set catches a chain that leads back into itself, which then
    // gives no word; being a loop and not a recursion, it needs no depth limit.
    Chain derived;
    while (profile && profile->is(Type::IfcDerivedProfileDef)) {
        if (!derived.insert(profile).second)
            return QString();
        profile = profile->getEntity("ParentProfile");
    }
    if (!profile)
        return QString();
    // The word is cut out of the type name: IfcRectangleProfileDef loses its first three letters
    // and then ProfileDef, leaving "Rectangle". An arbitrary profile with voids becomes
    // "ArbitraryWithVoids".
    QString word = QString::fromStdString(profile->typeName()).mid(3);
    word.remove(QStringLiteral("ProfileDef"));
    if (profile->is(Type::IfcParameterizedProfileDef) || profile->is(Type::IfcCompositeProfileDef))
        return word;
    // Parameterized and composite profiles have returned by now, so what is left without being a
    // closed outline names no shape.
    if (!profile->is(Type::IfcArbitraryClosedProfileDef))
        return QString();

    // From "ArbitraryClosed" this leaves "Arbitrary", the answer for an outline whose curves are
    // missing, unreadable or of mixed kinds.
    word.remove(QStringLiteral("Closed"));
    std::vector<const IfcEntity*> curves;
    data.collectBasisCurves(profile->getEntity("OuterCurve"), curves);
    if (curves.empty())
        return word;
    const int type = curves.front()->type();
    // A single word fits only when the curves share one exact type. An outline of a polyline and a
    // trimmed circle stays "Arbitrary"; one made of two trimmed circles has only circles as basis
    // curves and becomes "Circle".
    if (!std::all_of(curves.begin(), curves.end(),
            [type](const IfcEntity* curve) { return curve->type() == type; }))
        return word;
    if (type != Type::IfcPolyline)
        return QString::fromStdString(curves.front()->typeName()).mid(3);

    // Points come in the file's length unit and are scaled to metres before they are compared,
    // because closingDistance is in metres.
    QList<geometry3D::Point> points;
    IfcHelper(data.file()).getPolylinePoints(curves.front()->id(), points);
    int corners = points.size();
    word = QStringLiteral("Polyline");
    // A closed polyline repeats its first point at the end, and that repeat must not count as a
    // corner. Five points with the last on the first give "Polygon" with 4 corners, then
    // "Rectangle"; six such points leave 5 corners and the word stays "Polygon". With fewer than
    // two points there is no pair to compare.
    if (corners > 1
        && (points.first() * lengthFactor).distance(points.last() * lengthFactor)
            < closingDistance) {
        word = QStringLiteral("Polygon");
        --corners;
    }
    if (corners == 3)
        word = QStringLiteral("Triangle");
    else if (corners == 4)
        word = QStringLiteral("Rectangle");
    return word;
}

// One walk over an entity's common attributes, either creating the properties in the model
// being built or importing them onto the objects of the open project. The importing walk
// leaves out the profile type and the oriented box, and adds the layer names.
class DefaultAttributes
{
public:
    // The factory is dereferenced here without a test, so it must exist before an object of this
    // class is made; both callers check it first.
    DefaultAttributes(DataIFC& data, bool importing)
        : m_data(data)
        , m_importing(importing)
        , m_lengthFactor(data.factory->lengthUnitFactor())
    {
    }

    // Entities that are not in importedEntities are passed over, since there is no object to carry
    // their attributes. The type is written ahead of the try block, so it is kept even if a later
    // attribute fails; attributes written before the failure stay as well, and only the rest of
    // this entity is lost.
    void read(unsigned int id)
    {
        const IfcEntity* entity = m_data.getEntity(id);
        if (!entity || !entity->is(Type::IfcRoot))
            return;
        const auto found = m_data.importedEntities.constFind(id);
        if (found == m_data.importedEntities.constEnd())
            return;
        const QString objectId = found.value();
        const QString typeName = QString::fromStdString(entity->typeName());
        write(objectId, QStringLiteral("ifcType"), typeName);
        try {
            readAttributes(entity, objectId);
        } catch (const IfcException& e) {
            qDebug("<%s> %s", Q_FUNC_INFO, e.what());
            // Type and name go in through one call of arg, which fills both places in a single
            // pass, so a name that itself contains "%1" is not taken for a place to fill.
            m_data.progressMessage(
                DataIFC::tr("WARNING: Can't get default properties for #%1 %2('%3')")
                    .arg(id)
                    .arg(typeName, nameOf(entity)));
        }
    }

private:
    void write(const QString& objectId, const QString& name, const QString& value)
    {
        write(objectId, name, model::DataTypeString, value, QString());
    }

    void write(const QString& objectId, const QString& name, model::eDataType dataType,
        const QVariant& value, const QString& unit)
    {
        // The importing branch reports a missing object through importPropertyValue and its result
        // is dropped here, so the walk goes on with the next attribute.
        if (m_importing)
            m_data.importPropertyValue(objectId, name, dataType, value, unit);
        else
            m_data.factory->createProperty(objectId, name, dataType, value, unit, QString());
    }

    void readAttributes(const IfcEntity* entity, const QString& objectId)
    {
        if (entity->isSet("Description"))
            write(objectId, QStringLiteral("ifcDescription"), text(entity, "Description"));
        if (entity->is(Type::IfcSite)) {
            QString history;
            // A failed read may have left part of a text behind, which is cleared. The property is
            // written for each site all the same, empty if there is no history.
            if (!IfcHelper(m_data.file()).getOwnerHistoryText(entity->id(), history))
                history.clear();
            write(objectId, QStringLiteral("ifcOwnerHistory"), history);
        }
        if (entity->is(Type::IfcObject) && entity->isSet("ObjectType"))
            write(objectId, QStringLiteral("ifcObject"), text(entity, "ObjectType"));
        if (entity->is(Type::IfcProduct) && entity->isSet("Representation"))
            readRepresentations(entity, objectId);
        if (entity->is(Type::IfcElement)) {
            if (entity->isSet("Tag"))
                write(objectId, QStringLiteral("ifcTag"), text(entity, "Tag"));
            // Openings are left out here because their link to the element they cut is written
            // from that element's side, in readOpenings.
            if (!entity->is(Type::IfcOpeningElement))
                readOpenings(entity, objectId);
        }
        if (entity->is(Type::IfcSpatialStructureElement)) {
            if (entity->isSet("LongName"))
                write(objectId, QStringLiteral("ifcLongname"), text(entity, "LongName"));
            if (entity->isSet("CompositionType"))
                write(objectId, QStringLiteral("ifcCompositionType"),
                    QString::fromStdString(entity->getEnum("CompositionType")));
        }
        if (m_importing)
            readLayers(entity, objectId);
    }

    void readRepresentations(const IfcEntity* product, const QString& objectId)
    {
        // The placement's chain is followed only for a bounding box, which it places.
        std::optional<vmp::aMatrix> placement;
        // The placement is worked out at the first bounding box and reused for further boxes of
        // the product. The reference returned points into the optional above and is valid only
        // within this method.
        const auto placed = [&]() -> const vmp::aMatrix& {
            if (!placement)
                placement = m_data.getProductPlacement(product);
            return *placement;
        };
        const bool profiled = !m_importing && hasProfileType(product);
        QString identifiers;
        QString types;
        const IfcEntity* shape = product->getEntity("Representation");
        for (const IfcEntity* representation : shape->getEntities("Representations")) {
            for (const IfcEntity* item : representation->getEntities("Items")) {
                if (item->is(Type::IfcBoundingBox))
                    readBoundingBox(item, placed(), objectId);
                if (profiled)
                    readProfile(item, objectId);
            }
            appendLabel(representation, "RepresentationIdentifier", identifiers);
            appendLabel(representation, "RepresentationType", types);
        }
        // Each label was added with a semicolon behind it, so "Body;Axis;" becomes "Body;Axis".
        // Chopping an empty string changes nothing, and both properties are then written empty.
        identifiers.chop(1);
        types.chop(1);
        write(objectId, QStringLiteral("ifcRepresentationIdentifier"), identifiers);
        write(objectId, QStringLiteral("ifcRepresentationType"), types);
    }

    static void appendLabel(const IfcEntity* representation, const char* attribute, QString& labels)
    {
        if (!representation->isSet(attribute))
            return;
        const QString label = text(representation, attribute);
        if (!label.isEmpty())
            labels += label + QLatin1Char(';');
    }

    void readBoundingBox(
        const IfcEntity* box, const vmp::Matrix& placement, const QString& objectId)
    {
        const double f = m_lengthFactor;
        const double dims[3]
            = {box->getDouble("XDim") * f, box->getDouble("YDim") * f, box->getDouble("ZDim") * f};
        // The placement is in the file's unit, so the corner is moved first and scaled after. In a
        // millimetre file with factor 0.001, a corner at x = 1000 under a placement shifted by
        // 2000 goes to 3000 and then to 3 m; scaling first would add 2000 millimetres to 1 metre.
        geometry3D::Point corner = m_data.getPointFromIfcCartesianPoint(box->getEntity("Corner"));
        transformPoint(corner, placement);
        corner *= f;

        const QString metres = QStringLiteral("m");
        write(objectId, QStringLiteral("ifcBBXDim"), model::DataTypeDouble, dims[0], metres);
        write(objectId, QStringLiteral("ifcBBYDim"), model::DataTypeDouble, dims[1], metres);
        write(objectId, QStringLiteral("ifcBBZDim"), model::DataTypeDouble, dims[2], metres);
        write(objectId, QStringLiteral("ifcBBVolume"), model::DataTypeDouble,
            dims[0] * dims[1] * dims[2], QStringLiteral("m3"));
        if (m_importing || !m_data.factory->model)
            return;
        // The cast passes a null pointer through, so the one test below covers both an absent
        // object and one that is no geometric element.
        auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(
            m_data.factory->model->getRepository()->getObject(objectId));
        if (!element)
            return;
        geometry3D::OBB oriented;
        oriented.setOrigin(corner.x, corner.y, corner.z);
        for (int i = 0; i < 3; ++i) {
            // Column i of the placement is the direction of the box's own axis i. Multiplied by
            // the size in metres it becomes the whole edge from the corner, so direction and
            // length travel together in one vector.
            oriented.setAxis(i, placement.at(0, i) * dims[i], placement.at(1, i) * dims[i],
                placement.at(2, i) * dims[i]);
        }
        element->setOBB(oriented);
    }

    void readProfile(const IfcEntity* item, const QString& objectId)
    {
        if (item->is(Type::IfcSweptAreaSolid)) {
            m_data.createProfileTypeProperty(objectId, item->getEntity("SweptArea"));
        } else if (item->is(Type::IfcBooleanResult)) {
            // Cuts are looked through to the solid they started from, so a beam clipped at both
            // ends still gets the profile of its sweep.
            const IfcEntity* operand = m_data.getFirstOperand(item);
            if (operand && operand->is(Type::IfcSweptAreaSolid))
                m_data.createProfileTypeProperty(objectId, operand->getEntity("SweptArea"));
        } else if (item->is(Type::IfcMappedItem)) {
            std::vector<const IfcEntity*> mapped;
            m_data.collectMappedItems(item, mapped);
            // The first swept solid in the map decides and ends the search; items of other kinds
            // before it are skipped.
            for (const IfcEntity* member : mapped) {
                if (member->is(Type::IfcSweptAreaSolid)) {
                    m_data.createProfileTypeProperty(objectId, member->getEntity("SweptArea"));
                    break;
                }
                if (member->is(Type::IfcSweptDiskSolid)) {
                    writeCircle(objectId);
                    break;
                }
            }
        } else if (item->is(Type::IfcSweptDiskSolid)) {
            writeCircle(objectId);
        }
    }

    void writeCircle(const QString& objectId)
    {
        write(objectId, QStringLiteral("ifcProfileType"), QStringLiteral("Circle"));
    }

    void readOpenings(const IfcEntity* element, const QString& objectId)
    {
        // Only the first filling relation is used, so an element has at most one ifcFillsVoids
        // value. An opening that was not imported leaves no property, which is why the openings
        // have to be in importedEntities before this runs.
        const std::vector<IfcEntity*> fills = element->getInverse("FillsVoids");
        if (!fills.empty()) {
            const IfcEntity* opening = fills.front()->getEntity("RelatingOpeningElement");
            const auto found = m_data.importedEntities.constFind(opening->id());
            if (found != m_data.importedEntities.constEnd())
                write(objectId, QStringLiteral("ifcFillsVoids"), found.value());
        }
        // The direction turns here: the property is written onto the opening, with this element's
        // identifier as its value.
        for (const IfcEntity* voids : element->getInverse("HasOpenings")) {
            const IfcEntity* opening = voids->getEntity("RelatedOpeningElement");
            const auto found = m_data.importedEntities.constFind(opening->id());
            if (found != m_data.importedEntities.constEnd())
                write(found.value(), QStringLiteral("ifcVoidsElement"), objectId);
        }
    }

    void readLayers(const IfcEntity* entity, const QString& objectId)
    {
        QSet<QString> names;
        IfcHelper(m_data.file()).getLayerNames(entity->id(), names);
        if (names.isEmpty())
            return;
        // A QSet has no dependable order, so the names are sorted to give the same text each time
        // the same file is imported.
        QStringList sorted = names.values();
        sorted.sort();
        write(objectId, QStringLiteral("ifcLayer"), sorted.join(QLatin1Char(';')));
    }

    // Held by reference, so an object of this class must not outlive the DataIFC; the callers use
    // it as a temporary for one entity.
    DataIFC& m_data;
    const bool m_importing;
    const double m_lengthFactor;
};

} // namespace

void DataIFC::createDefaultPropertiesFromEntity(const unsigned int id)
{
    if (factory)
        DefaultAttributes(*this, false).read(id);
}

void DataIFC::importDefaultPropertiesFromEntity(const unsigned int id)
{
    if (factory)
        DefaultAttributes(*this, true).read(id);
}

// Failures are logged and end here, so an unreadable profile costs the object its profile type but
// does not stop readAttributes from going on to tags and openings. The property goes straight to
// the factory, which fits because readProfile runs only when the walk is not importing.
void DataIFC::createProfileTypeProperty(const QString& objectId, const IfcEntity* profile)
{
    if (!factory || !profile)
        return;
    try {
        const QString word = profileWord(*this, profile, factory->lengthUnitFactor());
        if (!word.isEmpty())
            factory->createProperty(objectId, QStringLiteral("ifcProfileType"),
                model::DataTypeString, word, QString(), QString());
    } catch (const IfcException& e) {
        Logger::message(Logger::Warning, e.what(), profile);
    }
}

void DataIFC::importPropertiesFromPropertySet(
    const QString& objectId, const IfcEntity* propertySet, bool withSetName)
{
    if (!factory || !propertySet || !propertySet->is(Type::IfcPropertySet))
        return;
    QString setName;
    if (withSetName) {
        setName = nameOf(propertySet);
        // This one set name is treated like no name, so its properties are imported without a
        // prefix even when set names are asked for.
        if (setName == QLatin1String("Pset_Velmar"))
            setName.clear();
    }
    // Names are built from outside in: property FireRating of set Pset_WallCommon becomes
    // "Pset_WallCommon:FireRating", and a member Width of its complex property Layer becomes
    // "Pset_WallCommon:Layer:Width". Without a set name they are "FireRating" and "Layer:Width".
    const QString prefix = setName.isEmpty() ? QString() : setName + QLatin1Char(':');
    const QString recordedSet = Factory::recordedSetName(setName);
    const auto import = [&](const IfcEntity* property, const QString& namePrefix) {
        model::eDataType dataType = model::DataTypeUnknown;
        QString name;
        QVariant value;
        basic::Unit unit;
        // The conditions must run in this order: the conversion fills name, type, value and unit,
        // and the import uses them. The test of the recorded set comes last, so that an empty one
        // skips only the note on the property type and not the import of the value.
        if (!factory->convertIfcSimpleProperty(property, dataType, name, value, unit)
            || value.toString().isEmpty()
            || !importPropertyValue(objectId, namePrefix + name, dataType, value, unit)
            || recordedSet.isEmpty())
            return;
        if (model::PropertyType* type
            = model::PropertyType::lookupByName(namePrefix + name, dataType))
            type->setIfcSet(recordedSet);
    };
    std::vector<IfcEntity*> properties;
    // Without its list of properties the set has nothing to import, so this failure ends the call,
    // unlike a failure inside a single complex property further down.
    try {
        properties = propertySet->getEntities("HasProperties");
    } catch (const IfcException& e) {
        qDebug("<%s> %s", Q_FUNC_INFO, e.what());
        return;
    }
    // A property that cannot be read is left out; the others of the set are still imported.
    for (const IfcEntity* property : Factory::lastOfEachName(properties)) {
        if (!property->is(Type::IfcComplexProperty)) {
            import(property, prefix);
            continue;
        }
        QString memberPrefix = prefix + nameOf(property);
        // An unnamed complex property leaves the prefix unchanged, and its members then get no
        // stray colon in their names.
        if (memberPrefix.size() > prefix.size())
            memberPrefix += QLatin1Char(':');
        std::vector<const IfcEntity*> members;
        try {
            Chain chain;
            // If the walk fails halfway, the members gathered up to then are still in the list and
            // are imported below.
            appendSimpleMembers(property, members, chain);
        } catch (const IfcException& e) {
            qDebug("<%s> %s", Q_FUNC_INFO, e.what());
        }
        for (const IfcEntity* member : members)
            import(member, memberPrefix);
    }
}

// Returns false when the object is not found, with a line in the log if there is one; otherwise
// the result is that of the project.
bool DataIFC::importPropertyValue(const QString& objectId, const QString& name,
    model::eDataType dataType, const QVariant& value, const basic::Unit& unit)
{
    // Without a project or its geometry the pointer stays null and no element is found, so the use
    // of project in the last statement is reached only when it exists.
    domainGeometry3D::Project* geometry = project && project->getDomainGeometry()
        ? project->getDomainGeometry()->getProject()
        : nullptr;
    model::IModel* owner = nullptr;
    model::Element* element = geometry ? geometry->findObject(objectId, &owner) : nullptr;
    if (!element) {
        if (logStream)
            *logStream << tr("ERROR: Element ID=[%1] not found.").arg(objectId) << '\n';
        return false;
    }
    return project->setImportedPropertyValue(
        element, name, dataType, unit, geometry, value, propertyOptions, logStream);
}

void DataIFC::collectBasisCurves(
    const IfcEntity* curve, std::vector<const IfcEntity*>& curves) const
{
    // Each call starts with a chain of its own. After an exception the curves found before it stay
    // in the caller's list, and entries the list already held are not removed.
    Chain chain;
    try {
        appendBasisCurves(curve, curves, chain);
    } catch (const IfcException& e) {
        Logger::message(Logger::Warning, e.what(), curve);
    }
}

void DataIFC::collectMappedItems(
    const IfcEntity* mappedItem, std::vector<const IfcEntity*>& items) const
{
    // The walk reads MappingSource from whatever it is given, so null and other kinds of items are
    // turned away first and leave the list as it was.
    if (!mappedItem || !mappedItem->is(Type::IfcMappedItem))
        return;
    Chain chain;
    try {
        appendMappedItems(mappedItem, items, chain);
    } catch (const IfcException& e) {
        Logger::message(Logger::Warning, e.what(), mappedItem);
    }
}

// Follows FirstOperand down to the first operand that is no boolean result: for (A - B) - C it
// returns A. The result is null for null input, for operands that lead back to one met before, and
// for a read that fails.
const IfcEntity* DataIFC::getFirstOperand(const IfcEntity* booleanResult) const
{
    Chain chain;
    const IfcEntity* operand = booleanResult;
    try {
        while (operand && operand->is(Type::IfcBooleanResult)) {
            if (!chain.insert(operand).second)
                return nullptr;
            operand = operand->getEntity("FirstOperand");
        }
    } catch (const IfcException& e) {
        Logger::message(Logger::Warning, e.what(), booleanResult);
        return nullptr;
    }
    // If the argument was no boolean result the loop never ran and operand is still the argument,
    // which must not be passed off as its own operand.
    return operand == booleanResult ? nullptr : operand;
}

} // namespace datamodelIFC
