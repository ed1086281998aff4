/*
 * Checks how a schema undoes coordinate transformations on the elements listed in its entries.
 * Each test builds elements of one vertex, fills the schema through addEntry, calls undo() and
 * compares the vertex with a position worked out by hand. The entries hold plain pointers to
 * elements on the test's stack, so the elements are declared before the schema and outlive it.
 */
#include <domainGeometry3D/coordtransformationschema.h>
#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometricelement.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainGeometry3D::CoordTransformationEntry;
using domainGeometry3D::CoordTransformationSchema;
using geometry3D::Point;

namespace {

// An element holding one vertex.
class Dot : public domainGeometry3D::GeometricElement
{
public:
    // IContainerObject is a virtual base, so this most derived class has to construct it itself.
    Dot(const QString& id, const Point& at)
        : model::IContainerObject(nullptr, true)
        , domainGeometry3D::GeometricElement(nullptr, id, id)
    {
        std::unique_ptr<Point[]> vertices(new Point[1]);
        vertices[0] = at;
        setVertices(std::move(vertices), 1);
    }

    Point at() const { return *getVertex(0); }

    void rebuildRenderData() override { }
    int getTriangleCount() const override { return 0; }
    int getLineCount() const override { return 0; }
    QVariantMap geometryToVariantMap() const override { return QVariantMap(); }
};

geometry3D::STR shift(double x)
{
    geometry3D::STR str;
    // reset() comes first, so that the translation is all that differs from the reset state.
    str.reset();
    str.translation = Point(x, 0, 0);
    return str;
}

geometry3D::STR scaled(double factor)
{
    geometry3D::STR str;
    str.reset();
    str.scale = Point(factor, factor, factor);
    return str;
}

void addEntry(CoordTransformationSchema& schema, const geometry3D::STR& transformation,
    const QSet<domainGeometry3D::GeometricElement*>& elements)
{
    auto entry = std::make_unique<CoordTransformationEntry>();
    entry->transformation = transformation;
    entry->elements = elements;
    schema.entries.push_back(std::move(entry));
}

} // namespace

class TestCoordTransformationSchema : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void undoRunsTheInversesInListOrder()
    {
        Dot dot(QStringLiteral("a"), Point(3, 0, 0));
        CoordTransformationSchema schema;
        addEntry(schema, shift(1), {&dot});
        addEntry(schema, scaled(2), {&dot});
        // An entry without elements must move nothing; applied to the dot, it would take x from 1
        // to -99.
        addEntry(schema, shift(100), {});

        schema.undo();
        // (3 - 1) / 2; the reverse order would give 3 / 2 - 1.
        QCOMPARE(dot.at(), Point(1, 0, 0));
        QCOMPARE(dot.getBoundingBox().maxX, 1.0);
        // undo() leaves the entries and their element sets in place.
        QCOMPARE(int(schema.entries.size()), 3);
        QCOMPARE(schema.entries.front()->elements.size(), 1);
    }

    void removedElementsStayWhereTheyAre()
    {
        Dot kept(QStringLiteral("kept"), Point(5, 1, 2));
        Dot removed(QStringLiteral("removed"), Point(5, 1, 2));
        domainGeometry3D::GenericElement generic(nullptr, QStringLiteral("g"), QStringLiteral("g"));
        CoordTransformationSchema schema;
        addEntry(schema, shift(2), {&kept, &removed});
        addEntry(schema, shift(1), {&removed});

        // generic belongs to no entry, so naming it must change nothing.
        schema.removeElements({&removed, &generic});
        QCOMPARE(schema.entries.front()->elements.size(), 1);
        // An entry that loses its last element stays in the list, empty.
        QVERIFY(schema.entries.back()->elements.isEmpty());
        schema.undo();
        // Only shift(2) applies to kept: 5 - 2 = 3.
        QCOMPARE(kept.at(), Point(3, 1, 2));
        QCOMPARE(removed.at(), Point(5, 1, 2));
    }
};

VELMAR_TEST(TestCoordTransformationSchema)
#include "tst_coordtransformationschema.moc"
