/*
 * Runs the look-ups of DataIFC against one parsed IFC4 fixture, addressing entities by their
 * number in the file. Each test builds its own Lookups, which parses the fixture and then attaches
 * a factory and a recording progress, so options, created objects and messages don't carry over
 * between tests. The tables pair an entity number with the expected identifier, matrix or material
 * name. Entities of the wrong type are among the rows, because the look-ups have to answer them
 * with a neutral result such as the identity matrix or no material.
 */
#include <datamodelIFC/dataifc.h>
#include <datamodelIFC/factory.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using datamodelIFC::DataIFC;
using datamodelIFC::Factory;
using domainGeometry3D::Material;

namespace {

// The parsed look-up fixture with a factory whose model the fixture owns.
struct Lookups
{
    Lookups()
    {
        // The return code is kept instead of checked here, because a constructor can't end the
        // test; globalIds compares it with 1.
        parsed = data.parse(testSupport::dataPath("formats/ifc/lookups_ifc4.ifc"), nullptr).code;
        data.factory = &factory;
        // Attached after parsing, so the recorded errors come from the look-ups alone.
        data.setProgress(&progress);
    }
    ~Lookups() { delete factory.model; }

    IfcParse::IfcEntity* entity(unsigned int id) const { return data.getEntity(id); }

    // The order matters: data holds pointers to progress and factory, and members are destroyed in
    // reverse order, so data goes first.
    testSupport::RecordingProgress progress;
    Factory factory;
    DataIFC data;
    int parsed = 0;
};

// Rows first: the three axis columns and the origin column.
QVector<double> rows(const vmp::Matrix& m)
{
    QVector<double> values;
    for (int i = 0; i < 4; ++i) {
        // Adding 0.0 turns a negative zero into a plain zero, which keeps "-0" out of the failure
        // message.
        for (int j = 0; j < 4; ++j)
            values << m.at(i, j) + 0.0;
    }
    return values;
}

// Compares with an absolute tolerance of 1e-9, since normalised directions carry rounding errors.
// Lists of different length are never near, which also keeps the index into b in range.
bool near(const QVector<double>& a, const QVector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (std::abs(a[i] - b[i]) > 1e-9)
            return false;
    }
    return true;
}

} // namespace

// The importer's look-ups: element identifiers, placement matrices and style materials.
class TestIfcDataIfc : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void globalIds_data()
    {
        QTest::addColumn<unsigned int>("id");
        QTest::addColumn<bool>("useTag");
        QTest::addColumn<QString>("nameSpace");
        QTest::addColumn<bool>("containersOnly");
        QTest::addColumn<QString>("expected");
        QTest::newRow("proxy tag") << 50u << true << "" << false << "T-17";
        // Without a tag the GlobalId is used, even though tags are asked for.
        QTest::newRow("beam without tag") << 51u << true << "" << false << "0aaaaaaaaaaaaaaaaaaaa2";
        QTest::newRow("space has no tag") << 52u << true << "" << false << "0aaaaaaaaaaaaaaaaaaaa3";
        QTest::newRow("tag unused") << 54u << false << "" << false << "0aaaaaaaaaaaaaaaaaaaa5";
        QTest::newRow("element tag") << 54u << true << "" << false << "W-1";
        QTest::newRow("namespace for all")
            << 54u << false << "N" << false << "N::0aaaaaaaaaaaaaaaaaaaa5";
        QTest::newRow("storey is a container")
            << 53u << false << "N" << true << "N::0aaaaaaaaaaaaaaaaaaaa4";
        QTest::newRow("wall is no container")
            << 54u << false << "N" << true << "0aaaaaaaaaaaaaaaaaaaa5";
        // An empty namespace adds no "::" in front, even for a container.
        QTest::newRow("empty namespace") << 53u << false << "" << true << "0aaaaaaaaaaaaaaaaaaaa4";
    }
    void globalIds()
    {
        QFETCH(unsigned int, id);
        QFETCH(bool, useTag);
        QFETCH(QString, nameSpace);
        QFETCH(bool, containersOnly);
        QFETCH(QString, expected);
        Lookups f;
        QCOMPARE(f.parsed, 1);
        // The options are set after parsing, so the look-up has to read them when it is called.
        f.factory.options.ifcUseTag = useTag;
        f.factory.options.nameSpace = nameSpace;
        f.factory.options.namespaceForContainersOnly = containersOnly;
        QCOMPARE(f.data.getGlobalId(f.entity(id)), expected);
        QVERIFY(f.progress.errors.isEmpty());
    }

    void identifiersInUseAreNumbered()
    {
        Lookups f;
        const QString first = f.data.getGlobalId(f.entity(54));
        // Another entity with the same identifier still gets it unnumbered: asking for an
        // identifier doesn't reserve it.
        QCOMPARE(f.data.getGlobalId(f.entity(56)), first);
        // The key alone marks an identifier as used; a null object is enough. Numbering then
        // starts at 2 and takes the first free number, so the next insertion leads to ":3".
        f.factory.createdObjects.insert(first, nullptr);
        QCOMPARE(f.data.getGlobalId(f.entity(56)), first + ":2");
        f.factory.createdObjects.insert(first + ":2", nullptr);
        QCOMPARE(f.data.getGlobalId(f.entity(57)), first + ":3");
        QCOMPARE(f.progress.errors.value(0),
            QString("WARNING: ID '%1' already in use, creating new ID.").arg(first));
    }

    void missingGlobalIdGetsNewGuid()
    {
        Lookups f;
        const QString id = f.data.getGlobalId(f.entity(55));
        // 22 characters is the length of a GUID in the compressed IFC form.
        QCOMPARE(id.size(), 22);
        // The new GUID isn't remembered for the entity, so a second call gives another one. Code
        // that needs a stable identifier has to keep the first result.
        QVERIFY(id != f.data.getGlobalId(f.entity(55)));
        QCOMPARE(f.progress.errors.value(0),
            QString("ERROR: No GUID defined, create new GUID for entity #55 IfcWall('NoId')"));
        QVERIFY(f.data.getGlobalId(nullptr).isEmpty());
    }

    void placements_data()
    {
        // Selects the look-up under test: 0 for an axis placement, 1 for an object placement, 2
        // for a transformation operator.
        QTest::addColumn<int>("kind");
        QTest::addColumn<unsigned int>("id");
        QTest::addColumn<QVector<double>>("expected");
        const QVector<double> identity {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // Axis (0, 0, 2) and RefDirection (0, 3, 0) at (1, 2, 3).
        QTest::newRow("axis placement")
            << 0 << 4u << QVector<double> {0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1};
        // The missing third coordinate counts as 0.
        QTest::newRow("two-coordinate location")
            << 0 << 7u << QVector<double> {1, 0, 0, 4, 0, 1, 0, 5, 0, 0, 1, 0, 0, 0, 0, 1};
        QTest::newRow("ref direction made normal to axis") << 0 << 9u << identity;
        // The usual default for the reference direction is x, which is parallel to this axis and
        // can't be used. The expected matrix has y as its first axis and z as its second.
        QTest::newRow("axis along x without ref direction")
            << 0 << 12u << QVector<double> {0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
        QTest::newRow("2D placement") << 0 << 6u << identity;
        QTest::newRow("no placement") << 0 << 1u << identity;
        // This equals the matrix of #7 times that of #4, which puts the origin at (4, 5, 0) + (1,
        // 2, 3) = (5, 7, 3). The reverse order would give (-4, 6, 3).
        QTest::newRow("local chain")
            << 1 << 21u << QVector<double> {0, -1, 0, 5, 1, 0, 0, 7, 0, 0, 1, 3, 0, 0, 0, 1};
        // A grid placement counts as the identity, so only the entity's own relative placement is
        // left, here equal to that of #4.
        QTest::newRow("relative to grid placement")
            << 1 << 23u << QVector<double> {0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1};
        QTest::newRow("grid placement") << 1 << 22u << identity;
        // The walk up the parents has to stop when it meets a loop; otherwise a damaged file would
        // never finish loading.
        QTest::newRow("cyclic chain ends")
            << 1 << 24u << QVector<double> {1, 0, 0, 8, 0, 1, 0, 10, 0, 0, 1, 0, 0, 0, 0, 1};
        QTest::newRow("local 2D placement") << 1 << 26u << identity;
        // Each axis column is multiplied by its own scale, here 2, 2 and 0.5; the origin isn't
        // scaled.
        QTest::newRow("non-uniform scale")
            << 2 << 40u << QVector<double> {2, 0, 0, 1, 0, 2, 0, 1, 0, 0, 0.5, 1, 0, 0, 0, 1};
        QTest::newRow("axis3 normalised")
            << 2 << 42u << QVector<double> {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 0, 0, 0, 1};
        QTest::newRow("axis1 normalised and scaled")
            << 2 << 44u << QVector<double> {0, -1.5, 0, 1, 1.5, 0, 0, 1, 0, 0, 1.5, 1, 0, 0, 0, 1};
        QTest::newRow("2D operator moves only")
            << 2 << 43u << QVector<double> {1, 0, 0, 4, 0, 1, 0, 5, 0, 0, 1, 0, 0, 0, 0, 1};
        // Entity #4 is an axis placement, so the operator look-up doesn't accept it and gives the
        // identity.
        QTest::newRow("no operator") << 2 << 4u << identity;
    }
    void placements()
    {
        QFETCH(int, kind);
        QFETCH(unsigned int, id);
        QFETCH(QVector<double>, expected);
        Lookups f;
        const IfcParse::IfcEntity* e = f.entity(id);
        const vmp::aMatrix m = kind == 0 ? f.data.getMatrixFromIfcAxis2Placement(e)
            : kind == 1                  ? f.data.getMatrixFromIfcObjectPlacement(e)
                        : f.data.getMatrixFromIfcCartesianTransformationOperator(e);
        // The message prints the computed matrix, as a failed near() alone wouldn't show which
        // value differs.
        QVERIFY2(near(rows(m), expected), qPrintable(QTest::toString(rows(m))));
    }

    void pointsAndTransformation()
    {
        Lookups f;
        const geometry3D::Point p = f.data.getPointFromIfcCartesianPoint(f.entity(5));
        QCOMPARE(p.x, 4.0);
        QCOMPARE(p.y, 5.0);
        QCOMPARE(p.z, 0.0);
        // Row 3 is not (0, 0, 0, 1): the first three components are not divided by it.
        const double values[16] = {0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 2, 3, 5, 5, 5, 5};
        geometry3D::Point q(1, 2, 3);
        datamodelIFC::transformPoint(q, vmp::aMatrix(4, 4, values));
        // x = -1 * 2 + 1 = -1, y = 1 * 1 + 2 = 3 and z = 2 * 3 + 3 = 9. Row 3 would give 35 as a
        // divisor.
        QCOMPARE(q.x, -1.0);
        QCOMPARE(q.y, 3.0);
        QCOMPARE(q.z, 9.0);
    }

    void sortChildrenByName()
    {
        domainGeometry3D::GeometricContainer root(nullptr, "root", "root");
        // The name is the first letter of the identifier, so b1 and b2 share the name "b" and show
        // how equal names are ordered.
        for (const char* id : {"b1", "B", "a", "b2", "c"})
            new domainGeometry3D::GeometricContainer(&root, id, QString(id).left(1));
        DataIFC::sortChildrenByName(&root);
        QStringList order;
        for (int i = 0; i < root.childCount(); ++i)
            order << root.getChildObject(i)->getID();
        // Capitals sort before small letters, and children of equal name keep the order in which
        // they were added.
        QCOMPARE(order, QStringList({"B", "a", "b1", "b2", "c"}));
        // The children were created with new, while root lives on the stack.
        root.deleteChildren();
    }

    void surfaceStyles_data()
    {
        QTest::addColumn<bool>("associated");
        QTest::addColumn<unsigned int>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("fill area then surface style") << false << 64u << "Red";
        QTest::newRow("assignment with null style") << false << 66u << "Red";
        QTest::newRow("no surface style") << false << 67u << "";
        QTest::newRow("not a styled item") << false << 62u << "";
        QTest::newRow("associated material") << true << 76u << "Red";
        QTest::newRow("layer set usage") << true << 81u << "";
        QTest::newRow("not a product") << true << 70u << "";
    }
    void surfaceStyles()
    {
        QFETCH(bool, associated);
        QFETCH(unsigned int, id);
        QFETCH(QString, name);
        Lookups f;
        const Material* material = associated ? f.data.getMaterialFromAssociatedIfcMaterial(id)
                                              : f.data.getMaterialFromIfcStyles(f.entity(id));
        // No material is compared as a null string, which QString treats as equal to the empty
        // name in the table.
        QCOMPARE(material ? material->getName() : QString(), name);
    }

    void curveStyles_data()
    {
        QTest::addColumn<unsigned int>("id");
        QTest::addColumn<int>("count");
        // One style used by two items is listed twice; the result isn't reduced to distinct
        // materials.
        QTest::newRow("two items of one style") << 97u << 2;
        QTest::newRow("assignment with null style") << 103u << 1;
        QTest::newRow("no representation") << 76u << 0;
        QTest::newRow("not a product") << 70u << 0;
    }
    void curveStyles()
    {
        QFETCH(unsigned int, id);
        QFETCH(int, count);
        Lookups f;
        const QList<Material*> materials = f.data.getCurveMaterialsFromProduct(id);
        QCOMPARE(materials.size(), count);
        for (const Material* m : materials)
            QCOMPARE(m->getName(), QString("Axis"));
    }
};

VELMAR_TEST(TestIfcDataIfc)
#include "tst_ifcdataifc.moc"
