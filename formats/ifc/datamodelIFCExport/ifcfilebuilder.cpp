/*
 * Builds the general entities of an IFC file: owner history, project and units, relationships,
 * placements and styles. Each method adds its instances to the graph of IfcModelFile and links
 * them by reference. What many entities share, such as the representation context, the axis
 * directions and the one relationship per relating object, is made at first use and kept in
 * members. The relate methods only collect the ids of related objects; finishRelations puts them
 * into the relationships, so it has to follow the last of them and precede writing.
 */
#include "ifcfilebuilder.h"

#include <ifcShared/ifchelper.h>

#include <basic/identifiers.h>
#include <basic/platform.h>

#include <ifcparse/schema.h>

#include <QCoreApplication>
#include <QDateTime>

namespace datamodelIFC {

using IfcParse::Argument;
namespace Type = Ifc4x1::Type;

namespace {

// These stand in an owner history that getOwnerHistory has to make itself.
const char* const defaultOrganisation = "lorquist GmbH";
const char* const defaultApplication = "VELMAR QUON";

} // namespace

IfcFileBuilder::IfcFileBuilder() = default;

// A count of 1 makes getOwnerHistory answer m_runOwnerHistory, so the run refers to the file's
// history by its number and adds none of its own. m_history points into this very object, so a
// builder set up this way must not be copied or moved.
IfcFileBuilder::IfcFileBuilder(
    unsigned int firstId, unsigned int ownerHistoryId, std::vector<std::string> globalIds)
    : IfcModelFile(firstId)
    , m_runGlobalIds(std::move(globalIds))
{
    m_runOwnerHistory.id = ownerHistoryId;
    m_history = &m_runOwnerHistory;
    m_historyCount = 1;
    m_run = true;
}

IfcFileBuilder::~IfcFileBuilder() = default;

std::string IfcFileBuilder::uniqueGlobalId(const std::string& candidate)
{
    // The ids drawn for a run are handed out in order and do not enter m_globalIds here. Only a
    // request without a candidate takes one, and when they are used up the loop below makes new
    // ones.
    if (candidate.empty() && m_runGlobalIdsUsed < m_runGlobalIds.size())
        return std::move(m_runGlobalIds[m_runGlobalIdsUsed++]);
    std::string globalId = candidate;
    // insert both tests and marks an id, so the loop ends with an id that is recorded. An empty
    // text never reaches insert, and a generated id is tested like a given one.
    while (globalId.empty() || !m_globalIds.insert(globalId))
        globalId = m_newGlobalIds.next();
    return globalId;
}

void IfcFileBuilder::setRoot(Instance* instance)
{
    set(instance, "GlobalId", text(newGlobalId()));
    set(instance, "OwnerHistory", ref(getOwnerHistory()));
}

IfcFileBuilder::Instance* IfcFileBuilder::createOwnerHistory(const QString& userName,
    const QString& organisation, const QString& applicationName, const QString& applicationVersion,
    qint64 timestamp)
{
    Instance* person = add(Type::IfcPerson);
    set(person, "Identification", text(userName));
    // One organisation serves both as the user's and as the developer of the application.
    Instance* company = add(Type::IfcOrganization);
    set(company, "Name", text(organisation));
    Instance* user = add(Type::IfcPersonAndOrganization);
    set(user, "ThePerson", ref(person));
    set(user, "TheOrganization", ref(company));
    Instance* application = add(Type::IfcApplication);
    set(application, "ApplicationDeveloper", ref(company));
    set(application, "Version", text(applicationVersion));
    set(application, "ApplicationFullName", text(applicationName));
    set(application, "ApplicationIdentifier", text(std::string_view("IfcOpenShell 0.5.0-dev")));
    Instance* history = add(Type::IfcOwnerHistory);
    set(history, "OwningUser", ref(user));
    set(history, "OwningApplication", ref(application));
    set(history, "ChangeAction", Argument::enumeration("ADDED"));
    set(history, "LastModifiedDate", Argument::integer(static_cast<qint32>(timestamp)));
    set(history, "LastModifyingUser", ref(user));
    set(history, "LastModifyingApplication", ref(application));
    set(history, "CreationDate", Argument::integer(static_cast<qint32>(timestamp)));
    // Only the first history is remembered; the count tells getOwnerHistory whether it is still
    // the single one.
    if (m_historyCount++ == 0)
        m_history = history;
    return history;
}

IfcFileBuilder::Instance* IfcFileBuilder::getOwnerHistory()
{
    // With no history yet, the default one made below becomes the single one, which later calls
    // return. With two or more, none of them is picked and each call makes another.
    if (m_historyCount == 1)
        return m_history;
    return createOwnerHistory(basic::currentUserName(), QString::fromLatin1(defaultOrganisation),
        QString::fromLatin1(defaultApplication), QString(), QDateTime::currentSecsSinceEpoch());
}

IfcFileBuilder::Instance* IfcFileBuilder::createProject(
    const std::string& globalId, const QString& name)
{
    // Dimensions of an IfcSIUnit is a derived attribute in the schema, as it follows from the
    // unit's name, so it is marked as derived and not given a value.
    const auto siUnit = [this](const char* unitType, const char* unitName) {
        Instance* unit = add(Type::IfcSIUnit);
        set(unit, "Dimensions", Argument::derived());
        set(unit, "UnitType", Argument::enumeration(unitType));
        set(unit, "Name", Argument::enumeration(unitName));
        return unit;
    };
    Instance* metre = siUnit("LENGTHUNIT", "METRE");
    Instance* squareMetre = siUnit("AREAUNIT", "SQUARE_METRE");
    Instance* cubicMetre = siUnit("VOLUMEUNIT", "CUBIC_METRE");
    Instance* radian = siUnit("PLANEANGLEUNIT", "RADIAN");
    // The units of the masses, times and temperatures that property and quantity values carry.
    Instance* kilogram = siUnit("MASSUNIT", "GRAM");
    set(kilogram, "Prefix", Argument::enumeration("KILO"));
    Instance* second = siUnit("TIMEUNIT", "SECOND");
    Instance* celsius = siUnit("THERMODYNAMICTEMPERATUREUNIT", "DEGREE_CELSIUS");
    // One degree is 0.01745329252 radians, so 90 degrees convert to about 1.5708.
    Instance* measure = add(Type::IfcMeasureWithUnit);
    set(measure, "ValueComponent", typed("IFCPLANEANGLEMEASURE", Argument::real(0.01745329252)));
    set(measure, "UnitComponent", ref(radian));
    // An angle has no physical dimension, hence seven exponents of 0.
    Instance* exponents = add(Type::IfcDimensionalExponents);
    for (const char* exponent : {"LengthExponent", "MassExponent", "TimeExponent",
             "ElectricCurrentExponent", "ThermodynamicTemperatureExponent",
             "AmountOfSubstanceExponent", "LuminousIntensityExponent"})
        set(exponents, exponent, Argument::integer(0));
    Instance* degrees = add(Type::IfcConversionBasedUnit);
    set(degrees, "Dimensions", ref(exponents));
    set(degrees, "UnitType", Argument::enumeration("PLANEANGLEUNIT"));
    set(degrees, "Name", text(std::string_view("Degrees")));
    set(degrees, "ConversionFactor", ref(measure));
    // The radian is the plane angle unit assigned here; the degree unit stands in the file without
    // being the default for angles.
    Instance* units = add(Type::IfcUnitAssignment);
    set(units, "Units", refs({metre, squareMetre, cubicMetre, radian, kilogram, second, celsius}));
    Instance* project = add(Type::IfcProject);
    set(project, "GlobalId", text(uniqueGlobalId(globalId)));
    set(project, "OwnerHistory", ref(getOwnerHistory()));
    set(project, "Name", text(name));
    set(project, "UnitsInContext", ref(units));
    // As with the owner history, the first project is kept and the count shows whether it is the
    // only one.
    if (m_projectCount++ == 0)
        m_project = project;
    return project;
}

IfcFileBuilder::Instance* IfcFileBuilder::getProject()
{
    if (m_projectCount == 1)
        return m_project;
    return createProject(newGlobalId(), QStringLiteral("Project"));
}

// The context is attached to what getProject answers, which makes a project named "Project" when
// there is none. createProject therefore has to be called first if the context is to belong to the
// caller's project.
IfcFileBuilder::Instance* IfcFileBuilder::getRepresentationContext()
{
    if (m_context)
        return m_context;
    Instance* origin = addCartesianPoint(0.0, 0.0, 0.0);
    Instance* axes = add(Type::IfcAxis2Placement3D);
    set(axes, "Location", ref(origin));
    m_context = add(Type::IfcGeometricRepresentationContext);
    set(m_context, "ContextType", text(std::string_view("Model")));
    set(m_context, "CoordinateSpaceDimension", Argument::integer(3));
    set(m_context, "Precision", Argument::real(1e-5));
    set(m_context, "WorldCoordinateSystem", ref(axes));
    set(getProject(), "RepresentationContexts", refs({m_context}));
    return m_context;
}

IfcFileBuilder::Relation& IfcFileBuilder::relation(
    std::map<unsigned int, Relation>& relations, int type, Instance* relating)
{
    // The lookup adds an empty entry for a relating object seen for the first time; its null
    // relationship shows that the instance is still to be made. The relationship thus gets its
    // number and GlobalId at the first related object, and later ones only lengthen the list. The
    // two relationship types need separate maps, as the key is the relating object's id alone.
    Relation& found = relations[relating->id];
    if (!found.relationship) {
        found.relationship = add(type);
        setRoot(found.relationship);
        set(found.relationship,
            type == Type::IfcRelAggregates ? "RelatingObject" : "RelatingStructure", ref(relating));
    }
    return found;
}

void IfcFileBuilder::relateContained(Instance* structure, Instance* product)
{
    relation(m_containment, Type::IfcRelContainedInSpatialStructure, structure)
        .related.push_back(product->id);
}

void IfcFileBuilder::relateAggregated(Instance* relating, Instance* related)
{
    relation(m_aggregation, Type::IfcRelAggregates, relating).related.push_back(related->id);
}

void IfcFileBuilder::relateToParent(Instance* parent, Instance* product)
{
    if (!parent || !product)
        return;
    // The choice goes by the parent alone. A storey given here with its building would be
    // contained, while IFC wants spatial elements aggregated under each other, so such pairs
    // belong in relateAggregated.
    if (isOf(parent, Type::IfcSpatialStructureElement))
        relateContained(parent, product);
    else
        relateAggregated(parent, product);
}

std::vector<IfcFileBuilder::Instance*> IfcFileBuilder::aggregatedUnder(const Instance* relating)
{
    std::vector<Instance*> found;
    // Reads the collected ids, so it answers before finishRelations too. It uses find because
    // indexing would leave an entry without a relationship behind, which finishRelations would
    // then try to fill.
    const auto it = m_aggregation.find(relating->id);
    if (it != m_aggregation.end()) {
        for (const unsigned int id : it->second.related)
            found.push_back(instance(id));
    }
    return found;
}

void IfcFileBuilder::finishRelations()
{
    // The two relationship types name their list of related objects differently, so the attribute
    // comes with the map. The relationships are filled in the order of the relating objects' ids.
    const auto write = [this](std::map<unsigned int, Relation>& relations, const char* attribute) {
        for (auto& entry : relations) {
            std::vector<Argument> items;
            items.reserve(entry.second.related.size());
            for (const unsigned int id : entry.second.related)
                items.push_back(Argument::reference(id));
            set(entry.second.relationship, attribute, Argument::list(std::move(items)));
        }
    };
    write(m_containment, "RelatedElements");
    write(m_aggregation, "RelatedObjects");
}

IfcFileBuilder::Instance* IfcFileBuilder::addCartesianPoint(double x, double y, double z)
{
    Instance* point = add(Type::IfcCartesianPoint);
    set(point, "Coordinates", reals({x, y, z}));
    return point;
}

IfcFileBuilder::Instance* IfcFileBuilder::addLocalPlacement(
    Instance* parentPlacement, double x, double y, double z)
{
    // Both directions are made together, so testing one covers both; all placements made here
    // share them.
    if (!m_axisZ) {
        m_axisZ = add(Type::IfcDirection);
        set(m_axisZ, "DirectionRatios", reals({0.0, 0.0, 1.0}));
        m_axisX = add(Type::IfcDirection);
        set(m_axisX, "DirectionRatios", reals({1.0, 0.0, 0.0}));
    }
    Instance* axes = add(Type::IfcAxis2Placement3D);
    set(axes, "Location", ref(addCartesianPoint(x, y, z)));
    set(axes, "Axis", ref(m_axisZ));
    set(axes, "RefDirection", ref(m_axisX));
    Instance* placement = add(Type::IfcLocalPlacement);
    set(placement, "PlacementRelTo", ref(parentPlacement));
    set(placement, "RelativePlacement", ref(axes));
    return placement;
}

IfcFileBuilder::Instance* IfcFileBuilder::addRelativePlacement(
    Instance* parentPlacement, double x, double y, double z)
{
    // Sums the offsets up the chain. With a parent at (10, 0, 3) whose own parent is at (100, 50,
    // 0), the sum is (110, 50, 3), and the absolute point (112, 50, 3) is written as (2, 0, 0).
    // Only the Locations count, not the axes, so the result is the absolute point for chains with
    // the default axes, such as addLocalPlacement makes.
    double sum[3] = {0.0, 0.0, 0.0};
    Instance* current = parentPlacement;
    while (isOf(current, Type::IfcLocalPlacement)) {
        Instance* relative = referenced(current, "RelativePlacement");
        const bool is3D = isOf(relative, Type::IfcAxis2Placement3D);
        if (!is3D && !isOf(relative, Type::IfcAxis2Placement2D))
            break;
        const Argument* coordinates = get(referenced(relative, "Location"), "Coordinates");
        // A placement without a coordinate list adds nothing, and the walk still goes on to its
        // parent.
        if (coordinates && coordinates->kind() == Argument::Kind::List) {
            const IfcParse::ArgumentSpan values = coordinates->items();
            for (size_t c = 0; c < values.size() && c < (is3D ? 3u : 2u); ++c)
                sum[c] += values[c].toDouble();
        }
        current = referenced(current, "PlacementRelTo");
    }
    // The new placement hangs on the direct parent, whichever placement the walk ended at.
    return addLocalPlacement(parentPlacement, x - sum[0], y - sum[1], z - sum[2]);
}

void IfcFileBuilder::addStyledItem(Instance* item, Instance* styleAssignment)
{
    Instance* styled = add(Type::IfcStyledItem);
    set(styled, "Item", ref(item));
    set(styled, "Styles", refs({styleAssignment}));
}

// The answer is the style assignment and not the style itself, as addStyledItem takes it; one
// assignment can serve many items.
IfcFileBuilder::Instance* IfcFileBuilder::addSurfaceStyle(
    const QString& name, double red, double green, double blue, double alpha)
{
    Instance* colour = add(Type::IfcColourRgb);
    set(colour, "Red", Argument::real(red));
    set(colour, "Green", Argument::real(green));
    set(colour, "Blue", Argument::real(blue));
    Instance* rendering = add(Type::IfcSurfaceStyleRendering);
    set(rendering, "SurfaceColour", ref(colour));
    // An opaque colour leaves Transparency unset; an alpha of 0.25 writes 0.75, as IFC counts the
    // other way round.
    if (alpha < 1.0)
        set(rendering, "Transparency", Argument::real(1.0 - alpha));
    set(rendering, "ReflectanceMethod", Argument::enumeration("NOTDEFINED"));
    Instance* style = add(Type::IfcSurfaceStyle);
    set(style, "Name", text(name));
    set(style, "Side", Argument::enumeration("BOTH"));
    set(style, "Styles", refs({rendering}));
    Instance* assignment = add(Type::IfcPresentationStyleAssignment);
    set(assignment, "Styles", refs({style}));
    return assignment;
}

IfcFileBuilder::Instance* IfcFileBuilder::addCurveStyle(
    Instance* item, const QString& name, double red, double green, double blue)
{
    Instance* colour = add(Type::IfcColourRgb);
    set(colour, "Red", Argument::real(red));
    set(colour, "Green", Argument::real(green));
    set(colour, "Blue", Argument::real(blue));
    Instance* style = add(Type::IfcCurveStyle);
    set(style, "Name", text(name));
    set(style, "CurveColour", ref(colour));
    set(style, "ModelOrDraughting", Argument::boolean(true));
    Instance* assignment = add(Type::IfcPresentationStyleAssignment);
    set(assignment, "Styles", refs({style}));
    // Unlike addSurfaceStyle, this styles the item at once. The returned assignment can be passed
    // to addStyledItem for further items of the same style.
    addStyledItem(item, assignment);
    return assignment;
}

int IfcFileBuilder::textLength(const QString& text)
{
    // QString counts UTF-16 units, in which a character beyond the basic plane takes two. A letter
    // followed by an emoji has size 3 but gives 2 here.
    return text.toUcs4().size();
}

} // namespace datamodelIFC
