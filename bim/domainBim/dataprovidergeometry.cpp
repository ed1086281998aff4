/*
 * Answers the geometric properties of model objects from one static table and leaves the rest to
 * the scripts of DataProviderBase. A request is matched by name and data type to a table row,
 * whose group picks an answer function; the outcome is a value, no property, or a hand-over to the
 * base. getProperty wraps a value in an object held in a slot that all geometry providers share,
 * while prepareValueReads resolves names once so that readPreparedValues can read many properties
 * of one node. Both paths need the types to be registered first, which the constructor does.
 */
#include "dataprovidergeometry.h"

#include "geometricquantities.h"
#include "geometricvaluecaches.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <basic/filenumbers.h>
#include <basic/singletons.h>
#include <basic/unitcatalog.h>
#include <model/property.h>

#include <algorithm>
#include <array>
#include <memory>

namespace domainBim {

namespace {

// The enumerators are positions in the code list of unitCode, so a new unit has to be added at the
// same place in both.
enum Unit { UnitNone, UnitMetre, UnitSquareMetre, UnitCubicMetre, UnitPieces };

// One row of the table below. The position of a row is also its handle in prepareValueReads, and
// names must be unique because geometricRows is keyed by the name alone.
struct GeometricType
{
    const char* name;
    // Part of the match: a request for the same name with another data type is not geometric and
    // goes to the base.
    int dataType;
    // Only set on the type at registration; lookups go by name, which can differ in more than the
    // colon, as zrLateralArea2 and zr:LateralArea/2 show.
    const char* displayName;
    Unit unit;
    // Handed to the registered type only. The answer functions here do not read it.
    bool inheritable;
};

// clang-format off
const GeometricType GeometricTypes[] = {
        { "zrVolumeInterval", model::DataTypeString, "zr:VolumeInterval", UnitCubicMetre, true },
        { "zrVolume", model::DataTypeDouble, "zr:Volume", UnitCubicMetre, true },
        { "zrVolumeUnchecked", model::DataTypeDouble, "zr:VolumeUnchecked", UnitCubicMetre, true },
        { "zrCompositeID", model::DataTypeID, "zr:CompositeID", UnitNone, false },
        { "zrCompositeIndex", model::DataTypeString, "zr:CompositeIndex", UnitNone, false },
        { "zrCountTriangles", model::DataTypeLong, "zr:CountTriangles", UnitPieces, true },
        { "zrCountLines", model::DataTypeLong, "zr:CountLines", UnitPieces, true },
        { "zrCountVertices", model::DataTypeLong, "zr:CountVertices", UnitPieces, true },
        { "zrSurfaceArea", model::DataTypeDouble, "zr:SurfaceArea", UnitSquareMetre, true },
        { "zrTopArea", model::DataTypeDouble, "zr:TopArea", UnitSquareMetre, true },
        { "zrTopAreaContact", model::DataTypeDouble, "zr:TopAreaContact", UnitSquareMetre, true },
        { "zrTopAreaPartMin", model::DataTypeDouble, "zr:TopAreaPartMin", UnitSquareMetre, true },
        { "zrTopAreaPartMax", model::DataTypeDouble, "zr:TopAreaPartMax", UnitSquareMetre, true },
        { "zrBaseArea", model::DataTypeDouble, "zr:BaseArea", UnitSquareMetre, true },
        { "zrBaseAreaContact", model::DataTypeDouble, "zr:BaseAreaContact", UnitSquareMetre, true },
        { "zrBaseAreaPartMin", model::DataTypeDouble, "zr:BaseAreaPartMin", UnitSquareMetre, true },
        { "zrBaseAreaPartMax", model::DataTypeDouble, "zr:BaseAreaPartMax", UnitSquareMetre, true },
        { "zrLateralArea", model::DataTypeDouble, "zr:LateralArea", UnitSquareMetre, true },
        { "zrLateralArea2", model::DataTypeDouble, "zr:LateralArea/2", UnitSquareMetre, true },
        { "zrSurfacePartAreaMax", model::DataTypeDouble, "zr:SurfacePartAreaMax", UnitSquareMetre, true },
        { "zrSurfacePartAreaMin", model::DataTypeDouble, "zr:SurfacePartAreaMin", UnitSquareMetre, true },
        { "zrSurfacePartAreaList", model::DataTypeString, "zr:SurfacePartAreaList", UnitSquareMetre, true },
        { "zrSurfacePartArea_OOBB_LH_Min", model::DataTypeDouble, "zr:SurfacePartArea_OOBB_LH_Min", UnitSquareMetre, true },
        { "zrSurfacePartArea_OOBB_LH_Max", model::DataTypeDouble, "zr:SurfacePartArea_OOBB_LH_Max", UnitSquareMetre, true },
        { "zrSurfacePartArea_OOBB_HW_Min", model::DataTypeDouble, "zr:SurfacePartArea_OOBB_HW_Min", UnitSquareMetre, true },
        { "zrSurfacePartArea_OOBB_HW_Max", model::DataTypeDouble, "zr:SurfacePartArea_OOBB_HW_Max", UnitSquareMetre, true },
        { "zrSurfacePartArea_OOBB_LW_Min", model::DataTypeDouble, "zr:SurfacePartArea_OOBB_LW_Min", UnitSquareMetre, true },
        { "zrSurfacePartArea_OOBB_LW_Max", model::DataTypeDouble, "zr:SurfacePartArea_OOBB_LW_Max", UnitSquareMetre, true },
        { "zrCircumference", model::DataTypeDouble, "zr:Circumference", UnitMetre, true },
        { "zrNegRefID", model::DataTypeIDREF, "zr:NegRefID", UnitNone, false },
        { "zrBBoxDX", model::DataTypeDouble, "zr:BBoxDX", UnitMetre, true },
        { "zrBBoxDY", model::DataTypeDouble, "zr:BBoxDY", UnitMetre, true },
        { "zrBBoxDZ", model::DataTypeDouble, "zr:BBoxDZ", UnitMetre, true },
        { "zrBBoxMinX", model::DataTypeDouble, "zr:BBoxMinX", UnitMetre, true },
        { "zrBBoxMinY", model::DataTypeDouble, "zr:BBoxMinY", UnitMetre, true },
        { "zrBBoxMinZ", model::DataTypeDouble, "zr:BBoxMinZ", UnitMetre, true },
        { "zrBBoxMaxX", model::DataTypeDouble, "zr:BBoxMaxX", UnitMetre, true },
        { "zrBBoxMaxY", model::DataTypeDouble, "zr:BBoxMaxY", UnitMetre, true },
        { "zrBBoxMaxZ", model::DataTypeDouble, "zr:BBoxMaxZ", UnitMetre, true },
        { "zrOOBBVolume", model::DataTypeDouble, "zr:OOBBVolume", UnitCubicMetre, true },
        { "zrOOBBHeight", model::DataTypeDouble, "zr:OOBBHeight", UnitMetre, true },
        { "zrOOBBLength", model::DataTypeDouble, "zr:OOBBLength", UnitMetre, true },
        { "zrOOBBWidth", model::DataTypeDouble, "zr:OOBBWidth", UnitMetre, true },
        { "zrOOBBArea-HW", model::DataTypeDouble, "zr:OOBBArea-HW", UnitSquareMetre, true },
        { "zrOOBBArea-LH", model::DataTypeDouble, "zr:OOBBArea-LH", UnitSquareMetre, true },
        { "zrOOBBArea-LW", model::DataTypeDouble, "zr:OOBBArea-LW", UnitSquareMetre, true },
        { "zrOOBBMaxLength", model::DataTypeDouble, "zr:OOBBMaxLength", UnitMetre, true },
        { "zrOOBBMinLength", model::DataTypeDouble, "zr:OOBBMinLength", UnitMetre, true },
        { "zrOOBBMidLength", model::DataTypeDouble, "zr:OOBBMidLength", UnitMetre, true },
        { "zrOOBBMaxArea", model::DataTypeDouble, "zr:OOBBMaxArea", UnitSquareMetre, true },
        { "zrOOBBMinArea", model::DataTypeDouble, "zr:OOBBMinArea", UnitSquareMetre, true },
        { "zrOOBBMidArea", model::DataTypeDouble, "zr:OOBBMidArea", UnitSquareMetre, true },
        { "zrSurfaceAreaOOBB_LH_Max", model::DataTypeDouble, "zr:SurfaceArea_OOBB_LH_Max", UnitSquareMetre, true },
        { "zrSurfaceAreaOOBB_LH_Min", model::DataTypeDouble, "zr:SurfaceArea_OOBB_LH_Min", UnitSquareMetre, true },
        { "zrSurfaceAreaOOBB_HW_Max", model::DataTypeDouble, "zr:SurfaceArea_OOBB_HW_Max", UnitSquareMetre, true },
        { "zrSurfaceAreaOOBB_HW_Min", model::DataTypeDouble, "zr:SurfaceArea_OOBB_HW_Min", UnitSquareMetre, true },
        { "zrSurfaceAreaOOBB_LW_Max", model::DataTypeDouble, "zr:SurfaceArea_OOBB_LW_Max", UnitSquareMetre, true },
        { "zrSurfaceAreaOOBB_LW_Min", model::DataTypeDouble, "zr:SurfaceArea_OOBB_LW_Min", UnitSquareMetre, true },
        { "zrSurfaceContactAreaOOBB_LH_Max", model::DataTypeDouble, "zr:SurfaceContactArea_OOBB_LH_Max", UnitSquareMetre, true },
        { "zrSurfaceContactAreaOOBB_LH_Min", model::DataTypeDouble, "zr:SurfaceContactArea_OOBB_LH_Min", UnitSquareMetre, true },
        { "zrSurfaceContactAreaOOBB_HW_Max", model::DataTypeDouble, "zr:SurfaceContactArea_OOBB_HW_Max", UnitSquareMetre, true },
        { "zrSurfaceContactAreaOOBB_HW_Min", model::DataTypeDouble, "zr:SurfaceContactArea_OOBB_HW_Min", UnitSquareMetre, true },
        { "zrSurfaceContactAreaOOBB_LW_Max", model::DataTypeDouble, "zr:SurfaceContactArea_OOBB_LW_Max", UnitSquareMetre, true },
        { "zrSurfaceContactAreaOOBB_LW_Min", model::DataTypeDouble, "zr:SurfaceContactArea_OOBB_LW_Min", UnitSquareMetre, true },
        { "zrOOBBxyArea", model::DataTypeDouble, "zr:OOBBxy-Area", UnitSquareMetre, true },
        { "zrOOBBxyLength", model::DataTypeDouble, "zr:OOBBxy-Length", UnitMetre, true },
        { "zrOOBBxyWidth", model::DataTypeDouble, "zr:OOBBxy-Width", UnitMetre, true },
        { "zrCOGx", model::DataTypeDouble, "zr:COGx", UnitMetre, false },
        { "zrCOGy", model::DataTypeDouble, "zr:COGy", UnitMetre, false },
        { "zrCOGz", model::DataTypeDouble, "zr:COGz", UnitMetre, false },
        { "zrIsComposite", model::DataTypeBoolean, "zr:IsComposite", UnitNone, false },
        { "zrIsPartOfComposite", model::DataTypeBoolean, "zr:IsPartOfComposite", UnitNone, false },
        { "zrIsProxy", model::DataTypeBoolean, "zr:IsProxy", UnitNone, false },
        { "zrIsContainer", model::DataTypeBoolean, "zr:IsContainer", UnitNone, false },
        { "zrRefID", model::DataTypeIDREF, "zr:RefID", UnitNone, false },
        { "zrHasOOBB", model::DataTypeBoolean, "zr:HasOOBB", UnitNone, false },
        { "zrHasOOBBxy", model::DataTypeBoolean, "zr:HasOOBBxy", UnitNone, false },
        { "zrIsOpening", model::DataTypeBoolean, "zr:IsOpening", UnitNone, false },
        { "zrIsPart", model::DataTypeBoolean, "zr:IsPart", UnitNone, false },
        { "zrLinesLength", model::DataTypeDouble, "zr:LinesLength", UnitMetre, true },
        { "zrHasCurvedSurfacePart", model::DataTypeBoolean, "zr:HasCurvedSurfacePart", UnitNone, false },};
// clang-format on

// The unit codes as the default catalogue knows them, looked up once; empty when unknown.
QString unitCode(Unit unit)
{
    // The enum value is the index, so the order must follow Unit; the empty first entry serves
    // UnitNone.
    static const QStringList codes {QString(), basic::UnitCatalog::findUnit(QStringLiteral("m")),
        basic::UnitCatalog::findUnit(QStringLiteral("m2")),
        basic::UnitCatalog::findUnit(QStringLiteral("m3")),
        basic::UnitCatalog::findUnit(QStringLiteral("psc"))};
    return codes.at(unit);
}

// The answers of the geometric tables: a value, no property, or the base's answer.
struct Answer
{
    // Absent and Base both carry no value but differ in effect: Absent ends the request with no
    // property, while Base lets DataProviderBase, and with it the scripts, try the same name.
    enum Kind { Base, Absent, Value };
    Kind kind = Base;
    QVariant value;

    static Answer base() { return {Base, QVariant()}; }
    static Answer absent() { return {Absent, QVariant()}; }
    static Answer of(const QVariant& value)
    {
        // Only an invalid variant turns into Absent. An empty text is a valid variant and stays a
        // Value.
        return value.isValid() ? Answer {Value, value} : absent();
    }
    // Values below zero make the property absent.
    static Answer nonNegative(double value) { return value < 0.0 ? absent() : of(value); }
};

// The value that the last geometric request of any geometry provider returned.
std::unique_ptr<model::IProperty>& lastGeometricProperty()
{
    // The slot owns the object and callers only borrow the pointer. As there is one slot for all
    // instances, a request to a second geometry provider also ends the value that the first one
    // returned.
    static std::unique_ptr<model::IProperty> property;
    return property;
}

// The next number that compositeIndex gives out, starting at 0. It lives outside the provider
// objects, so numbering does not start again with a new provider.
int& compositeCounter()
{
    static int counter = 0;
    return counter;
}

// Registers what has to happen when the singletons are reset: the held value is deleted and the
// numbering goes back to 0. A pointer obtained from getProperty before that must not be used
// afterwards.
const basic::SingletonResetRegistrar resetRegistrar([] {
    lastGeometricProperty().reset();
    compositeCounter() = 0;
});

// The tables of the geometric properties; every name belongs to one.
enum class Group { CompositeId, Count, Box, PlanBox, OrientedBox, Quantity, Structure };

// What a name resolves to, worked out once so that a read needs no further string tests to find
// its group.
struct Row
{
    int dataType;
    Group group;
    // Equals the position in the table, so the first row, zrVolumeInterval, has 0 and zrVolume has
    // 1.
    int index; // in GeometricTypes
    int quantity; // GeometricQuantities::quantityOf the name
};

// The second test is needed because the plan-box names begin with zrOOBB as well: zrOOBBxyArea
// would otherwise count as an oriented box name.
bool isOrientedBoxName(const QString& name)
{
    return name.startsWith(QLatin1String("zrOOBB")) && !name.startsWith(QLatin1String("zrOOBBxy"));
}

// Sorts by the beginning of the name, so a new table row joins a group without being listed here.
// The answer function must then know it: any further name starting with zrCount would be answered
// with the vertex count, since countAnswer takes that for every name it does not test.
Group groupOf(const QString& name)
{
    if (name == QLatin1String("zrCompositeID") || name == QLatin1String("zrCompositeIndex"))
        return Group::CompositeId;
    if (name.startsWith(QLatin1String("zrCount")))
        return Group::Count;
    if (name.startsWith(QLatin1String("zrBBox")))
        return Group::Box;
    if (name.startsWith(QLatin1String("zrOOBBxy")))
        return Group::PlanBox;
    if (isOrientedBoxName(name))
        return Group::OrientedBox;
    // Asked after the prefixes, so it decides only about names they leave over; what it refuses
    // ends in Structure, whose last resort is the base.
    if (GeometricQuantities::isQuantity(name))
        return Group::Quantity;
    return Group::Structure;
}

// Finds a row by name. The data type is kept in the row rather than in the key, so callers must
// compare it themselves, as getProperty and prepareValueReads do.
const QHash<QString, Row>& geometricRows()
{
    static const QHash<QString, Row> rows = [] {
        QHash<QString, Row> byName;
        int index = 0;
        for (const GeometricType& row : GeometricTypes) {
            const QString name = QString::fromLatin1(row.name);
            // The index counts on with every row, in step with GeometricTypes and geometricNames;
            // skipping a row in this loop without counting it would shift the handles of all later
            // ones.
            byName.insert(name,
                {row.dataType, groupOf(name), index++, GeometricQuantities::quantityOf(name)});
        }
        return byName;
    }();
    return rows;
}

// The names and rows of the geometric types, by their index in GeometricTypes.
const QStringList& geometricNames()
{
    static const QStringList names = [] {
        QStringList all;
        for (const GeometricType& row : GeometricTypes)
            all.append(QString::fromLatin1(row.name));
        return all;
    }();
    return names;
}

// The same rows as geometricRows, reachable by handle, which spares readPreparedValues a hash
// lookup for each value.
const QVector<Row>& geometricRowsInOrder()
{
    static const QVector<Row> rows = [] {
        QVector<Row> all;
        for (const QString& name : geometricNames())
            all.append(geometricRows().value(name));
        return all;
    }();
    return rows;
}

// The object of a node and the classes the tables ask for, each cast once, when first asked.
class Subject
{
public:
    // A null node is allowed and gives a null object; every cast then yields null too.
    explicit Subject(model::IContainerObject* node)
        : m_node(node)
        , m_object(node ? node->getObject() : nullptr)
    {
    }

    model::IContainerObject* node() const { return m_node; }
    model::IObject* object() const { return m_object; }
    domainGeometry3D::GeometricElement* element()
    {
        return cast<domainGeometry3D::GeometricElement>(m_element, m_object);
    }
    domainGeometry3D::Surface* surface()
    {
        return cast<domainGeometry3D::Surface>(m_surface, m_object);
    }
    domainGeometry3D::GeometryBoundedElement* bounded()
    {
        return cast<domainGeometry3D::GeometryBoundedElement>(m_bounded, m_object);
    }
    domainGeometry3D::GeometricContainer* container()
    {
        return cast<domainGeometry3D::GeometricContainer>(m_container, m_object);
    }
    // The only cast that starts from the node and not from its object: a proxy is the node itself
    // and can be recognised even while its object is null.
    domainGeometry3D::GeometricProxy* proxy()
    {
        return cast<domainGeometry3D::GeometricProxy>(m_proxy, m_node);
    }

private:
    // A slot holds the cast once made; `this` marks one that is not made yet.
    template <typename Class, typename From> Class* cast(void*& slot, From* from)
    {
        // Null cannot mark an open slot, because it is the lawful result of a failed cast and
        // would cause the cast to be repeated. The mark is the address of this very object, so a
        // copied Subject would take open slots for finished casts; pass it by reference. Each slot
        // must also stay with one class, since the void pointer is converted back without a check.
        if (slot == this)
            slot = dynamic_cast<Class*>(from);
        return static_cast<Class*>(slot);
    }

    model::IContainerObject* m_node;
    model::IObject* m_object;
    void* m_element = this;
    void* m_surface = this;
    void* m_bounded = this;
    void* m_container = this;
    void* m_proxy = this;
};

// Accepts null, for which the cast fails and the result is false.
bool isCompositeContainer(const model::IObject* object)
{
    const auto* container = dynamic_cast<const domainGeometry3D::GeometricContainer*>(object);
    return container && container->isComposite();
}

// The identifier of the outermost composite container on the path to the root, or empty.
// NOLINTNEXTLINE(misc-no-recursion): climbs the model tree one level a call
QString compositeIdOf(model::IContainerObject* node, bool& inherited)
{
    model::IObject* object = node ? node->getObject() : nullptr;
    if (!object)
        return QString();
    model::IContainerObject* parent = node->getParent();
    // A composite asks its ancestors first and uses its own identifier only if they give none.
    // With composite A holding composite B and an element in B, the element and B both get the
    // identifier of A as inherited, and A gets its own as not inherited.
    if (isCompositeContainer(object)) {
        bool parentInherited = false;
        const QString outer = compositeIdOf(parent, parentInherited);
        inherited = !outer.isEmpty();
        return outer.isEmpty() ? object->getID() : outer;
    }
    // An object that is neither a composite nor a model element ends the climb, so composites
    // above it are not found.
    if (!dynamic_cast<model::Element*>(object))
        return QString();
    // Set before the search, so it says something only when the returned identifier is not empty.
    inherited = true;
    bool parentInherited = false;
    return compositeIdOf(parent, parentInherited);
}

// Starts at the parent, so a composite that lies in no other composite is not part of one. The
// climb follows the object's own parents, whereas compositeIdOf follows those of the node.
bool isPartOfComposite(model::IObject* object)
{
    auto* element = dynamic_cast<model::Element*>(object);
    if (!element)
        return false;
    for (model::IContainer* parent = element->getParent(); parent; parent = parent->getParent()) {
        if (isCompositeContainer(parent->getObject()))
            return true;
    }
    return false;
}

// Each branch decides for itself what a missing class means: the flags such as zrIsOpening answer
// false, the box flags and zrRefID are absent, and zrNegRefID goes to the base. For an unresolved
// proxy the object is null, yet zrIsProxy gives true and zrRefID still has an answer.
Answer structureAnswer(const QString& name, Subject& subject)
{
    model::IObject* object = subject.object();
    domainGeometry3D::GeometricElement* element = subject.element();
    domainGeometry3D::Surface* surface = subject.surface();
    domainGeometry3D::GeometryBoundedElement* bounded = subject.bounded();
    domainGeometry3D::GeometricProxy* proxy = subject.proxy();
    if (name == QLatin1String("zrRefID")) {
        if (!proxy)
            return Answer::absent();
        // A resolved proxy gives the identifier of its target; otherwise the identifier stored in
        // the proxy is used, so the reference stays readable without its target.
        model::IObject* target = proxy->getReferencedObject();
        return Answer::of(target ? target->getID() : proxy->getReferencedId());
    }
    if (name == QLatin1String("zrNegRefID")) {
        if (!surface)
            return Answer::base();
        // A surface that is no opening has no such reference, and the scripts are not asked for
        // one.
        if (!surface->isOpening())
            return Answer::absent();
        // The reference of an opening is the object it lies in. With no owner the answer is an
        // empty text, which still counts as a value.
        model::IContainer* parent = surface->getParent();
        model::IObject* owner = parent ? parent->getObject() : nullptr;
        return Answer::of(owner ? owner->getID() : QString());
    }
    if (name == QLatin1String("zrIsComposite"))
        return Answer::of(isCompositeContainer(object));
    if (name == QLatin1String("zrIsPartOfComposite"))
        return Answer::of(isPartOfComposite(object));
    if (name == QLatin1String("zrIsProxy"))
        return Answer::of(proxy != nullptr);
    if (name == QLatin1String("zrIsContainer"))
        return Answer::of(subject.container() != nullptr);
    if (name == QLatin1String("zrIsPart"))
        return Answer::of(element && element->isCompositePart());
    if (name == QLatin1String("zrIsOpening"))
        return Answer::of(surface && surface->isOpening());
    if (name == QLatin1String("zrHasCurvedSurfacePart"))
        return Answer::of(surface && surface->hasCurvedPart());
    // An object that cannot have bounds gives no property here, which keeps it apart from a
    // bounded object that gives false.
    if (name == QLatin1String("zrHasOOBB"))
        return bounded ? Answer::of(bounded->hasOBB()) : Answer::absent();
    if (name == QLatin1String("zrHasOOBBxy"))
        return bounded ? Answer::of(bounded->hasOBB2D()) : Answer::absent();
    return Answer::base();
}

// A container has no counts of its own and answers with those of the element it refers to; without
// such an element the base is asked.
Answer countAnswer(const QString& name, Subject& subject)
{
    domainGeometry3D::GeometricElement* element = subject.element();
    if (!element) {
        if (domainGeometry3D::GeometricContainer* container = subject.container())
            element = container->getReference();
    }
    if (!element)
        return Answer::base();
    if (name == QLatin1String("zrCountTriangles"))
        return Answer::of(qlonglong(element->getTriangleCount()));
    // The cast fixes the variant to a 64-bit integer whatever integer type the element counts in.
    if (name == QLatin1String("zrCountLines"))
        return Answer::of(qlonglong(element->getLineCount()));
    // Reached for zrCountVertices, the one name of the group not tested above.
    return Answer::of(qlonglong(element->getVertexCount()));
}

Answer boxAnswer(const QString& name, domainGeometry3D::GeometryBoundedElement& bounded)
{
    const geometry3D::BoundingBox& box = bounded.getBoundingBox();
    // An invalid box has no meaningful extents, so none of the nine properties exists then.
    if (!box.isValid())
        return Answer::absent();
    // The numbers are positions in the array below and must keep its order. A name missing here
    // would read position 0, the extent in x, because value gives 0 for an unknown key.
    static const QHash<QString, int> columns {{QStringLiteral("zrBBoxDX"), 0},
        {QStringLiteral("zrBBoxDY"), 1}, {QStringLiteral("zrBBoxDZ"), 2},
        {QStringLiteral("zrBBoxMinX"), 3}, {QStringLiteral("zrBBoxMinY"), 4},
        {QStringLiteral("zrBBoxMinZ"), 5}, {QStringLiteral("zrBBoxMaxX"), 6},
        {QStringLiteral("zrBBoxMaxY"), 7}, {QStringLiteral("zrBBoxMaxZ"), 8}};
    // Extents come first, then the lower and the upper corner. A box from x = 1 to x = 4 gives 3
    // for zrBBoxDX, 1 for zrBBoxMinX and 4 for zrBBoxMaxX.
    const std::array<double, 9> values {box.maxX - box.minX, box.maxY - box.minY,
        box.maxZ - box.minZ, box.minX, box.minY, box.minZ, box.maxX, box.maxY, box.maxZ};
    return Answer::of(values[size_t(columns.value(name))]);
}

// The Max, Mid and Min values are ranked by size, while height, length and width are taken as the
// box names them. For axis lengths 2, 5 and 3 the sorted lengths are 2, 3, 5, and the products 10,
// 6 and 15 sort to 6, 10, 15. The final branch serves zrOOBBMidArea, which gives 10.
Answer orientedBoxAnswer(const QString& name, const geometry3D::OBB& box)
{
    const double l0 = box.axisLength(0);
    const double l1 = box.axisLength(1);
    const double l2 = box.axisLength(2);
    std::array<double, 3> lengths {l0, l1, l2};
    std::sort(lengths.begin(), lengths.end());
    std::array<double, 3> areas {l0 * l1, l0 * l2, l1 * l2};
    std::sort(areas.begin(), areas.end());
    const double height = box.height();
    const double length = box.length();
    const double width = box.width();
    double value = 0.0;
    if (name == QLatin1String("zrOOBBVolume"))
        value = box.volume();
    else if (name == QLatin1String("zrOOBBHeight"))
        value = height;
    else if (name == QLatin1String("zrOOBBLength"))
        value = length;
    else if (name == QLatin1String("zrOOBBWidth"))
        value = width;
    else if (name == QLatin1String("zrOOBBArea-HW"))
        value = height * width;
    else if (name == QLatin1String("zrOOBBArea-LH"))
        value = length * height;
    else if (name == QLatin1String("zrOOBBArea-LW"))
        value = width * length;
    else if (name == QLatin1String("zrOOBBMaxLength"))
        value = lengths[2];
    else if (name == QLatin1String("zrOOBBMinLength"))
        value = lengths[0];
    else if (name == QLatin1String("zrOOBBMidLength"))
        value = std::sqrt(lengths[1] * lengths[1]);
    else if (name == QLatin1String("zrOOBBMaxArea"))
        value = areas[2];
    else if (name == QLatin1String("zrOOBBMinArea"))
        value = areas[0];
    else
        value = areas[1];
    // One check for all branches: a negative result means no property, while zero is a value.
    return Answer::nonNegative(value);
}

Answer planBoxAnswer(const QString& name, const geometry2D::OBB& box)
{
    if (name == QLatin1String("zrOOBBxyArea"))
        return Answer::nonNegative(box.orientation());
    if (name == QLatin1String("zrOOBBxyLength"))
        return Answer::nonNegative(box.longerAxis());
    // Of the plan-box names in the table, only zrOOBBxyWidth gets this far.
    return Answer::nonNegative(box.shorterAxis());
}

// The value object of the type; numbers and flags directly, without the text round trip of
// the general conversion.
model::IProperty* makeValue(model::PropertyType* type, const QVariant& value)
{
    // The type must not be null, and the caller owns the new object. The direct cases have to
    // agree with the switch in readPreparedValues, or a property would read differently on the two
    // paths.
    switch (type->getDataType()) {
    case model::DataTypeDouble:
        return new model::PropertyDouble(basic::plainNumber(value), type);
    case model::DataTypeLong:
        return new model::PropertyLong(basic::plainLong(value), type);
    case model::DataTypeBoolean:
        return new model::PropertyBool(value.toBool(), type);
    default:
        return type->createProperty(value);
    }
}

// The quantities of the calculators: of surfaces, lines and composite containers.
Answer quantityAnswer(
    DataProviderGeometry& provider, const Row& row, const QString& name, Subject& subject)
{
    GeometricQuantities quantities(provider);
    const bool linesLength = name == QLatin1String("zrLinesLength");
    // Surfaces come first and compute every quantity themselves except the length of lines, which
    // is left to the base.
    if (domainGeometry3D::Surface* surface = subject.surface())
        return linesLength ? Answer::base()
                           : Answer::of(quantities.ofSurface(row.quantity, *surface));
    if (linesLength) {
        auto* lines = dynamic_cast<domainGeometry3D::ObjectLines*>(subject.object());
        return lines ? Answer::of(quantities.linesLength(*lines)) : Answer::base();
    }
    // A container has such areas only as a composite, where they are formed over the whole; a
    // plain container gets no property, and the scripts are not asked. Objects that are no
    // container pass on to the next test.
    domainGeometry3D::GeometricContainer* container = subject.container();
    if (GeometricQuantities::isAggregatedArea(row.quantity) && container) {
        return container->isComposite()
            ? Answer::of(quantities.ofComposite(row.quantity, *container))
            : Answer::absent();
    }
    // Surfaces have already returned, so among the remaining bounded objects only a composite
    // container has contact areas. Whatever matches none of these tests goes to the base.
    if (GeometricQuantities::isBoxContactArea(row.quantity) && subject.bounded()) {
        return container && container->isComposite()
            ? Answer::of(quantities.ofComposite(row.quantity, *container))
            : Answer::absent();
    }
    return Answer::base();
}

// The casts are made where a table needs them, once for all values of a subject: they are a
// large part of a cached read.
Answer answerOf(DataProviderGeometry& provider, const Row& row, const QString& name,
    Subject& subject, bool* foundInherited)
{
    // Only the composite identifiers write foundInherited. The other groups leave it as the caller
    // set it, so it has to be initialised before the call.
    switch (row.group) {
    case Group::CompositeId: {
        bool fromParent = false;
        const QString id = compositeIdOf(subject.node(), fromParent);
        if (foundInherited)
            *foundInherited = fromParent;
        if (id.isEmpty())
            return Answer::absent();
        // Both names share the climb: one gives the identifier found, the other its number text
        // from compositeIndex. All members of one composite therefore show the same index.
        return Answer::of(
            name == QLatin1String("zrCompositeID") ? id : provider.compositeIndex(id));
    }
    case Group::Count:
        return countAnswer(name, subject);
    case Group::Box: {
        domainGeometry3D::GeometryBoundedElement* bounded = subject.bounded();
        return bounded ? boxAnswer(name, *bounded) : Answer::base();
    }
    case Group::PlanBox: {
        domainGeometry3D::GeometryBoundedElement* bounded = subject.bounded();
        // A bounded object without a box gives no property, and one that is not bounded goes to
        // the base. The oriented box below follows the same rule.
        const geometry2D::OBB* box = bounded ? bounded->peekPlanOBB() : nullptr;
        return !bounded ? Answer::base() : box ? planBoxAnswer(name, *box) : Answer::absent();
    }
    case Group::OrientedBox: {
        domainGeometry3D::GeometryBoundedElement* bounded = subject.bounded();
        const geometry3D::OBB* box = bounded ? bounded->peekOBB() : nullptr;
        return !bounded ? Answer::base() : box ? orientedBoxAnswer(name, *box) : Answer::absent();
    }
    case Group::Quantity:
        return quantityAnswer(provider, row, name, subject);
    case Group::Structure:
        break;
    }
    return structureAnswer(name, subject);
}

} // namespace

// Registration comes first because both read paths look the type up and treat an unknown one as
// not answerable. The call is qualified since a constructor never reaches an override in a derived
// class.
DataProviderGeometry::DataProviderGeometry()
{
    DataProviderGeometry::registerDefaultPropertyTypes();
}

// The last value is not released here, as its slot belongs to all geometry providers and outlives
// each of them.
DataProviderGeometry::~DataProviderGeometry() = default;

QString DataProviderGeometry::getProviderName() const
{
    return QStringLiteral("Geometry (DataProvider, Scripts)");
}

void DataProviderGeometry::getPropertyTypes(
    int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    // The base fills the table first; an entry under the same key is then replaced by the
    // geometric one. The geometric types are added whatever the mask is.
    DataProviderBase::getPropertyTypes(domainMask, types);
    for (const model::PropertyTypeKey& key : geometricKeys())
        types.insert(key.toString(), key);
}

model::IProperty* DataProviderGeometry::getProperty(model::IContainerObject* node,
    const QString& name, int dataType, bool inherited, bool* foundInherited)
{
    // Done before any check, so even a request that finds nothing ends the previous value. A
    // caller that holds two results at once must copy the first.
    lastGeometricProperty().reset();
    model::PropertyType* type = model::PropertyType::lookupByName(name, dataType);
    if (!type)
        return nullptr;
    // The hash is searched by name only; the data type is compared below. The parameter inherited
    // reaches only the base, so a composite identifier comes from an ancestor even when
    // inheritance was not asked for.
    const auto row = geometricRows().constFind(name);
    model::IObject* object = node ? node->getObject() : nullptr;
    // An unresolved proxy still answers what it is and what it refers to.
    if (row == geometricRows().constEnd() || row->dataType != dataType
        || (!object && !dynamic_cast<domainGeometry3D::GeometricProxy*>(node)))
        return DataProviderBase::getProperty(node, name, dataType, inherited, foundInherited);

    Subject subject(node);
    const Answer answer = answerOf(*this, *row, name, subject, foundInherited);
    if (answer.kind == Answer::Base)
        return DataProviderBase::getProperty(node, name, dataType, inherited, foundInherited);
    if (answer.kind == Answer::Absent)
        return nullptr;
    // The slot takes ownership and the caller gets the bare pointer. A value from the base, in
    // contrast, is owned by the base.
    lastGeometricProperty().reset(makeValue(type, answer.value));
    return lastGeometricProperty().get();
}

// Gives one handle per key in the same order: the row position for a registered geometric type, or
// -1 for anything else. With the types registered, zrVolume as a double gives 1, and the same name
// as a string gives -1.
void DataProviderGeometry::prepareValueReads(
    const QList<model::PropertyTypeKey>& keys, QVector<int>& handles)
{
    handles.clear();
    handles.reserve(keys.size());
    for (const model::PropertyTypeKey& key : keys) {
        const auto row = geometricRows().constFind(key.getName());
        const bool geometric = row != geometricRows().constEnd()
            && row->dataType == key.getDataType()
            && model::PropertyType::lookupByName(key.getName(), key.getDataType());
        handles.append(geometric ? row->index : -1);
    }
}

// Reads the listed properties of one node into values, which must have room for count entries.
// Handles index the table directly, so each must be a row position; the -1 of prepareValueReads is
// no handle and has to be sorted out by the caller. Results match getProperty without inheritance,
// with an invalid variant where that returns null.
void DataProviderGeometry::readPreparedValues(
    model::IContainerObject* node, const int* handles, int count, QVariant* values)
{
    lastGeometricProperty().reset();
    // Shared by all passes of the loop, so a cast made for one property serves the following ones.
    Subject subject(node);
    // An unresolved proxy still answers what it is and what it refers to.
    const bool answers = subject.object() || subject.proxy();
    for (int i = 0; i < count; ++i) {
        const GeometricType& type = GeometricTypes[handles[i]];
        const QString& name = geometricNames().at(handles[i]);
        // Without an object or a proxy the tables have nothing to go by, and every property is put
        // to the base, as in getProperty.
        const Answer answer = answers
            ? answerOf(*this, geometricRowsInOrder().at(handles[i]), name, subject, nullptr)
            : Answer::base();
        // Numbers and flags are stored without creating a value object, which is the gain over
        // calling getProperty for each.
        if (answer.kind == Answer::Value) {
            // The value as the value object of the type gives it.
            switch (type.dataType) {
            case model::DataTypeDouble:
                values[i] = basic::plainNumber(answer.value);
                break;
            case model::DataTypeLong:
                values[i] = basic::plainLong(answer.value);
                break;
            case model::DataTypeBoolean:
                values[i] = answer.value.toBool();
                break;
            default: {
                // Texts and identifiers still go through a value object, because its type decides
                // how they are converted. It is deleted at the end of the case, after its value
                // has been copied out.
                model::PropertyType* registered
                    = model::PropertyType::lookupByName(name, type.dataType);
                const std::unique_ptr<model::IProperty> made(
                    registered ? makeValue(registered, answer.value) : nullptr);
                values[i] = made ? made->getValue() : QVariant();
                break;
            }
            }
            continue;
        }
        model::IProperty* base = answer.kind == Answer::Base
            ? DataProviderBase::getProperty(node, name, type.dataType, false, nullptr)
            : nullptr;
        // Copied at once, since the next pass may call the base again and thereby end the life of
        // this object.
        values[i] = base ? base->getValue() : QVariant();
    }
}

// Numbers composites in the order they are first asked for, not by their place in the model: the
// first new identifier after a reset gets Element-0, the next Element-1. A stored text is returned
// again, so the index of a composite stays the same between reads.
QString DataProviderGeometry::compositeIndex(const QString& compositeId)
{
    const auto stored = m_compositeIndexes.constFind(compositeId);
    if (stored != m_compositeIndexes.constEnd())
        return stored.value();
    const QString index = QStringLiteral("Element-%1").arg(compositeCounter()++);
    m_compositeIndexes.insert(compositeId, index);
    return index;
}

void DataProviderGeometry::registerDefaultPropertyTypes()
{
    for (const GeometricType& row : GeometricTypes) {
        // The local object goes out of scope at once; what remains is the registration made
        // through it, which lookupByName finds later. The display name has to be set while the
        // object is at hand.
        model::PropertyType type(row.dataType, QString::fromLatin1(row.name), GeometryDomain,
            unitCode(row.unit), row.inheritable, false);
        type.setDisplayName(QString::fromLatin1(row.displayName));
    }
}

void DataProviderGeometry::onUpdateFinished()
{
    // The geometric caches are cleared last, so anything the base step may put into them is
    // dropped as well and the next read computes from the updated model.
    DataProviderBase::onUpdateFinished();
    GeometricValueCaches::clearAll();
}

model::IProject* DataProviderGeometry::getProject() const
{
    return projectOfDomain(GeometryDomain);
}

void DataProviderGeometry::getAllPropertyTypes(QHash<QString, model::PropertyTypeKey>& types)
{
    // Asks with the full supported mask, so no type is left out for its domain.
    getPropertyTypes(getSupportedDomainMask(), types);
}

domainGeometry3D::Project* DataProviderGeometry::getGeometryProject() const
{
    // Null when there is no geometry project or when it is of another class, so callers must check
    // it.
    return dynamic_cast<domainGeometry3D::Project*>(getProject());
}

// Builds the list anew on each call, in table order, from the names and data types alone; it does
// not depend on whether the types are registered.
QList<model::PropertyTypeKey> DataProviderGeometry::geometricKeys()
{
    QList<model::PropertyTypeKey> keys;
    for (const GeometricType& row : GeometricTypes)
        keys.append(model::PropertyTypeKey(QString::fromLatin1(row.name), row.dataType));
    return keys;
}

} // namespace domainBim
