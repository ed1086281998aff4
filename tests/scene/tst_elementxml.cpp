/*
 * Feeds small XML fragments to Model::importObjectsXml and checks the returned element, the error
 * code and the values that were read. Each test function builds its own Fixture, whose registered
 * container "box" takes the fragments, and looks at the created object through a dynamic_cast to
 * its concrete type. Test functions paired with a _data function run once per row. Together they
 * pin down which input is dropped, which reads as 0, which falls back on a default material and
 * which makes the import fail.
 */
#include "meshfixtures.h"

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <basic/errorcode.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QXmlStreamWriter>
#include <QtTest>

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::GeometryBaseElement;
using domainGeometry3D::Model;
using domainGeometry3D::Surface;
using geometry3D::Point;

namespace {

// A model with one registered container "box" below its root, into which fragments go.
struct Fixture
{
    Fixture()
        : model(QStringLiteral("M"))
    {
        // The box has to be registered under its id, because importObjectsXml is given the parent
        // as an id and answers -1 when it finds no such container.
        box = new GeometricContainer(model.getRoot(), QStringLiteral("box"), QStringLiteral("box"));
        model.getRepository()->addObject(box);
    }

    // A later call replaces the code left in error by an earlier one, so check it before importing
    // again. The default id suits a test that creates one element; tests that create several pass
    // a different id for each.
    GeometryBaseElement* import(const QString& xml, const QString& id = QStringLiteral("new"))
    {
        return model.importObjectsXml(error, id, QStringLiteral("box"), xml);
    }

    Model model;
    GeometricContainer* box = nullptr;
    basic::ErrorCode error;
};

// The placeholder takes the matID. The points stand before the "t", which names them by position
// from 0, since a triangle read ahead of its points is dropped.
const QString triangleXml
    = QStringLiteral("<object3D name='tri' matID='%1'><p x='0' y='0' z='0'/><p x='1' y='0' z='0'/>"
                     "<p x='0' y='1' z='0'/><t p1='0' p2='1' p3='2'/></object3D>");

} // namespace

class TestElementXml : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and again before each data row, so the reset
    // also separates the rows from one another.
    void init() { testSupport::resetSingletons(); }

    // The rows tie each code to its cause: 1 for a created element, -1 for a parent that is
    // missing or no container, -4 for a text without usable items, -5 for XML that breaks before
    // the object is complete, and -10 for well-formed XML without a known element.
    void resultCodes_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("children");
        const QString box = QStringLiteral("box");
        QTest::newRow("unknown parent") << "nowhere"
                                        << "<container/>" << -1 << 0;
        QTest::newRow("parent that is no container") << "leaf"
                                                     << "<container/>" << -1 << 0;
        // Element names are case-sensitive: the same wrapper around a lower-case "container" is
        // accepted further down.
        QTest::newRow("no known element") << box << "<root><Container/></root>" << -10 << 0;
        QTest::newRow("empty text is not well-formed") << box << "" << -5 << 0;
        QTest::newRow("text without items")
            << box << "<objectText><textItem c='' x='1'/><textItem/></objectText>" << -4 << 0;
        // The point has already been read when the input ends, yet no half-built surface may stay
        // in the box, hence 0 children.
        QTest::newRow("unclosed surface") << box << "<object3D><p x='1' y='1' z='1'/>" << -5 << 0;
        QTest::newRow("broken before the element") << box << "<a><b></a><container/>" << -5 << 0;
        QTest::newRow("point without vertex") << box << "<objectPoint/>" << 1 << 1;
        // The scan passes through unknown elements such as "root" and "x" and stops at the first
        // known one, so one import creates at most one direct child here.
        QTest::newRow("wrapped container, second ignored")
            << box << "<root><x a='1'>text</x><container/><container/></root>" << 1 << 1;
        QTest::newRow("container broken inside")
            << box << "<container name='c'><x></container>" << -5 << 0;
        QTest::newRow("container cut off") << box << "<container name='c'><p>" << -5 << 0;
        QTest::newRow("proxy broken inside") << box << "<objectProxy objID='x'><<<" << -5 << 0;
        // Reading ends with the closing of the created object. The same broken characters inside
        // an object give -5, as in the proxy row above.
        QTest::newRow("garbage after the object is not read")
            << box << "<genericObject name='g'/><<<" << 1 << 1;
    }

    void resultCodes()
    {
        QFETCH(QString, parent);
        QFETCH(QString, xml);
        QFETCH(int, code);
        QFETCH(int, children);
        Fixture fixture;
        // The leaf is registered but is no container, which the second row needs. It hangs below
        // the root, not the box, so it does not disturb the child count.
        fixture.model.getRepository()->addObject(new domainGeometry3D::GenericElement(
            fixture.model.getRoot(), QStringLiteral("leaf"), QString()));
        // Clears the flag after the set-up, so that the last check sees only what the import
        // itself changed.
        fixture.model.getMetaData().clearModified();

        GeometryBaseElement* created
            = fixture.model.importObjectsXml(fixture.error, QStringLiteral("new"), parent, xml);
        QCOMPARE(fixture.error.code, code);
        // The text stays empty for failures too; callers have only the code to go by.
        QVERIFY(fixture.error.text.isEmpty());
        QCOMPARE(created != nullptr, code == 1);
        QCOMPARE(fixture.box->childCount(), children);
        // On failure both sides are null, which shows that a rejected element is not left
        // registered under the requested id.
        QCOMPARE(fixture.model.getRepository()->getObject(QStringLiteral("new")),
            static_cast<model::Element*>(created));
        QCOMPARE(fixture.model.getMetaData().isModified(), code == 1);
    }

    // Case and surrounding blanks do not matter and "1" counts as true. Other words, such as
    // "yes", and an empty value mean false rather than an error.
    void containerCompositeFlag_data()
    {
        QTest::addColumn<QString>("composite");
        QTest::addColumn<bool>("expected");
        QTest::newRow("TRUE") << "TRUE" << true;
        QTest::newRow("padded true") << " true " << true;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("yes") << "yes" << false;
        QTest::newRow("empty") << "" << false;
    }

    void containerCompositeFlag()
    {
        QFETCH(QString, composite);
        QFETCH(bool, expected);
        Fixture fixture;
        // The cast gives null both for a failed import and for an element of another type, so it
        // has to be verified before use.
        auto* container = dynamic_cast<GeometricContainer*>(
            fixture.import(QStringLiteral("<container name='C' composite='%1'/>").arg(composite)));
        QVERIFY(container);
        QCOMPARE(container->getName(), QStringLiteral("C"));
        QCOMPARE(container->getParent(), fixture.box);
        QCOMPARE(container->isComposite(), expected);
    }

    void surfaceKeepsOnlyBackwardTriangles()
    {
        Fixture fixture;
        // Points are numbered in document order, including those nested in "group": 0 is the
        // origin, 1 and 2 come from the group, and 3 is the one without z. Of the four triangles,
        // (0, 1, 2) and (1, 3, 0) remain.
        auto* surface = dynamic_cast<Surface*>(fixture.import(QStringLiteral(
            "<object3D name='s'><t p1='0' p2='1' p3='2'/><p x='0' y='0' z='0'/>"
            "<group><p x='3,5' y='0' z='5'/><p x='1' y='1' z='0'/></group><p x='2' y='1e0'/>"
            "<t p1='0' p2='1' p3='2'/><t p1='1' p2='3' p3='-2'/><t p1='2' p2='3' p3='9'/>"
            "</object3D>")));
        QVERIFY(surface);
        QCOMPARE(surface->getName(), QStringLiteral("s"));
        // The first "t" came before its points and the last names no point; "3,5" reads as 0
        // and "-2" as point 0.
        QCOMPARE(surface->getTriangleCount(), 2);
        QCOMPARE(surface->getVertexCount(), 4);
        // The 2 comes from the last point. Had "3,5" been read as 3 or 3.5, the box would reach
        // further.
        QCOMPARE(surface->getBoundingBox().maxX, 2.0);
        QCOMPARE(surface->getBoundingBox().maxZ, 5.0);
        QVERIFY(surface->getEdgeCount() > 0);
        QCOMPARE(surface->getMaterial()->getName(), QStringLiteral("default-mat"));
    }

    // Unlike triangles, lines are resolved once the points are known, so the first "l" is kept
    // although it precedes them. The second names a missing point 7 and the third joins point 1 to
    // itself; both are dropped. The remaining line runs from (0, 0) to (3, 4) and is 5 long.
    void linesMayReferToLaterPoints()
    {
        Fixture fixture;
        auto* lines = dynamic_cast<domainGeometry3D::ObjectLines*>(fixture.import(QStringLiteral(
            "<objectLines name='L'><l p1='0' p2='1'/><p x='0' y='0' z='0'/><p x='3' y='4' z='0'/>"
            "<l p1='1' p2='7'/><l p1='1' p2='1'/></objectLines>")));
        QVERIFY(lines);
        QCOMPARE(lines->getLineCount(), 1);
        QCOMPARE(lines->computeLength(), 5.0);
        QCOMPARE(lines->getMaterial()->getName(), QStringLiteral("default-mat-lines"));
    }

    void pointTakesTheFirstVertex()
    {
        Fixture fixture;
        auto* point = dynamic_cast<domainGeometry3D::ObjectPoint*>(fixture.import(QStringLiteral(
            "<objectPoint><p x='1.5' y='-2' z='3e2'/><p x='9' y='9' z='9'/></objectPoint>")));
        QVERIFY(point);
        QCOMPARE(*point->getPoint(), Point(1.5, -2, 300));
        QCOMPARE(point->getMaterial()->getName(), QStringLiteral("default-mat-point"));
    }

    void textItemsGetTheirOwnVertices()
    {
        Fixture fixture;
        // The rotation is given in degrees and stored in radians, so 90 becomes pi / 2. The item
        // with empty text is skipped, and B, which has no h, gets height 0.
        auto* text = dynamic_cast<domainGeometry3D::ObjectText*>(fixture.import(
            QStringLiteral("<objectText name='T'><textItem c='A' h='2' rz='90' x='1' y='2' z='3'/>"
                           "<textItem c=''/><textItem c='B' x='1' y='2' z='3'/></objectText>")));
        QVERIFY(text);
        QCOMPARE(text->getItems().size(), 2);
        QCOMPARE(text->getVertexCount(), 2);
        const domainGeometry3D::TextItem& first = text->getItems().at(0);
        QCOMPARE(first.text, QStringLiteral("A"));
        QCOMPARE(first.height, 2.0);
        QCOMPARE(first.rz, M_PI / 2);
        QCOMPARE(text->getItems().at(1).height, 0.0);
        // Both items lie at (1, 2, 3) but keep separate vertices. A position is a vertex index, so
        // equal coordinates must not be merged into one.
        QVERIFY(first.position != text->getItems().at(1).position);
        QCOMPARE(*text->getVertex(first.position), Point(1, 2, 3));
        QCOMPARE(text->getMaterial()->getName(), QStringLiteral("default-mat-text"));
    }

    // Numbers that are not finite read as 0, like unreadable ones, in every element kind.
    void nonFiniteNumbersReadAsZero_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("nan") << "nan";
        QTest::newRow("inf") << "inf";
        QTest::newRow("negative infinity") << "-inf";
        QTest::newRow("beyond double") << "1e999";
    }
    void nonFiniteNumbersReadAsZero()
    {
        QFETCH(QString, value);
        Fixture fixture;
        // One arg() call fills each %1 in the fragment. With the values read as 0 the points
        // become (0, 0, 0), (1, 0, 0) and (0, 1, 0), so the triangle stays valid and is counted,
        // though it yields no face.
        auto* surface = dynamic_cast<Surface*>(fixture.import(
            QStringLiteral("<object3D><p x='%1' y='0' z='0'/><p x='1' y='%1' z='0'/>"
                           "<p x='0' y='1' z='%1'/><t p1='0' p2='1' p3='2'/></object3D>")
                .arg(value),
            QStringLiteral("s")));
        QVERIFY(surface);
        QCOMPARE(*surface->getVertex(0), Point(0, 0, 0));
        QCOMPARE(surface->getBoundingBox().maxX, 1.0);
        QCOMPARE(surface->getFaceCount(), 0);
        QCOMPARE(surface->getTriangleCount(), 1);

        auto* point = dynamic_cast<domainGeometry3D::ObjectPoint*>(fixture.import(
            QStringLiteral("<objectPoint><p x='%1' y='2' z='%1'/></objectPoint>").arg(value),
            QStringLiteral("p")));
        QVERIFY(point);
        QCOMPARE(*point->getPoint(), Point(0, 2, 0));

        auto* text = dynamic_cast<domainGeometry3D::ObjectText*>(fixture.import(
            QStringLiteral("<objectText><textItem c='A' h='%1' rz='%1' x='%1' y='1' z='1'/>"
                           "</objectText>")
                .arg(value),
            QStringLiteral("t")));
        QVERIFY(text);
        const domainGeometry3D::TextItem& item = text->getItems().at(0);
        QCOMPARE(item.height, 0.0);
        QCOMPARE(item.rz, 0.0);
        QCOMPARE(*text->getVertex(item.position), Point(0, 1, 1));
    }

    void textWithoutItemsStillCreatesItsDefaultMaterial()
    {
        Fixture fixture;
        // The import fails, yet the default material it created on the way stays in the model. A
        // failed import is therefore not free of side effects.
        QVERIFY(!fixture.import(QStringLiteral("<objectText><textItem/></objectText>")));
        QCOMPARE(fixture.error.code, -4);
        QVERIFY(fixture.model.getMaterialByName(QStringLiteral("default-mat-text")));

        // The scan goes on after an empty text and takes the next object.
        QVERIFY(fixture.import(QStringLiteral("<r><objectText/><genericObject name='g'/></r>")));
        QCOMPARE(fixture.error.code, 1);
        QCOMPARE(fixture.box->childCount(), 1);
    }

    void materialsResolveOrFallBack()
    {
        Fixture fixture;
        auto* red = new domainGeometry3D::Material(nullptr, QStringLiteral("red"), "Red");
        fixture.model.addMaterial(red);
        auto* named = dynamic_cast<Surface*>(fixture.import(triangleXml.arg("red"), "a"));
        auto* unknown = dynamic_cast<Surface*>(fixture.import(triangleXml.arg("blue"), "b"));
        // An object3D without points or triangles still creates a surface, whereas an objectText
        // without items is rejected.
        auto* missing = dynamic_cast<Surface*>(fixture.import(QStringLiteral("<object3D/>"), "c"));
        QCOMPARE(named->getMaterial(), red);
        QCOMPARE(named->getOriginalMaterial(), red);
        QCOMPARE(unknown->getMaterial()->getName(), QStringLiteral("default-mat"));
        // The unknown and the missing matID share one default material, so the model ends up with
        // two: red and the default.
        QCOMPARE(missing->getMaterial(), unknown->getMaterial());
        QCOMPARE(fixture.model.getMaterials().size(), 2);
        QCOMPARE(unknown->getMaterial()->getDiffuse().r, 1.0f);
    }

    void genericElementAndProxy()
    {
        Fixture fixture;
        auto* generic = dynamic_cast<domainGeometry3D::GenericElement*>(
            fixture.import(QStringLiteral("<genericObject name='G' matID='x'/>"), "g"));
        QVERIFY(generic);
        QCOMPARE(generic->getName(), QStringLiteral("G"));

        // The proxy may name an object that does not exist yet. The import succeeds and keeps the
        // id, while the referenced object stays null.
        auto* proxy = dynamic_cast<domainGeometry3D::GeometricProxy*>(
            fixture.import(QStringLiteral("<objectProxy name='P' objID='later'/>"), "p"));
        QVERIFY(proxy);
        QCOMPARE(fixture.error.code, 1);
        QCOMPARE(proxy->getName(), QStringLiteral("P"));
        QCOMPARE(proxy->getReferencedId(), QStringLiteral("later"));
        QVERIFY(!proxy->getReferencedObject());
    }

    void surfaceWrittenAndReadBack()
    {
        // The coordinates are chosen to show that six significant digits are written: 0.1234567
        // becomes 0.123457 and 1234567 becomes 1.23457e+06. Writing and reading back therefore
        // loses precision.
        auto source = meshFixtures::box(Point(0.1234567, 0, 0), Point(1234567.0, 1, 2e-5));
        QString xml;
        QXmlStreamWriter writer(&xml);
        source->writeXml(writer);
        QVERIFY(xml.startsWith(QStringLiteral("<object3D><p x=\"0.123457\" y=\"0\" z=\"0\"/>")));
        QVERIFY(xml.contains(QStringLiteral("x=\"1.23457e+06\"")));
        QVERIFY(xml.contains(QStringLiteral("z=\"2e-05\"")));

        Fixture fixture;
        auto* read = dynamic_cast<Surface*>(fixture.import(xml));
        QVERIFY(read);
        // The written element has no attributes, so the name comes back empty and the material is
        // the default one.
        QCOMPARE(read->getName(), QString());
        QCOMPARE(read->getTriangleCount(), source->getTriangleCount());
        QCOMPARE(read->getVertex(0)->x, 0.123457);
        QCOMPARE(read->getMaterial()->getName(), QStringLiteral("default-mat"));
        // One face for each side of the box.
        QCOMPARE(read->getFaceCount(), 6);
    }
};

// A Q_OBJECT class defined in a .cpp file needs its generated moc code included after the class,
// as done below.
VELMAR_TEST(TestElementXml)
#include "tst_elementxml.moc"
