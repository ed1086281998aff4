/*
 * Feeds zrixml documents, built inline or taken from fixture files, to the object section reader
 * and checks the elements, materials, properties, messages and errors that come out. There are two
 * ways in: Reading drives ZriObjectSectionReader token by token over a byte array, while Import
 * runs DataZri::importFile on a file and takes the model over. In both, the driver and the factory
 * carry the results, so options and the id namespace have to be set before reading starts.
 * Singletons are reset before each test function, and data-driven tests take their input and
 * expected values from the matching _data function.
 */
#include <datamodelZri/datazri.h>
#include <datamodelZri/factorybase.h>
#include <datamodelZri/zriformat.h>
#include <datamodelZri/zrinames.h>
#include <datamodelZri/zriobjectsectionreader.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <modelTestSupport/registeredtree.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

using datamodelZri::DataZri;
using datamodelZri::FactoryBase;
using datamodelZri::ZriObjectSectionReader;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Material;
using domainGeometry3D::Surface;

namespace names = datamodelZri::names;

namespace {

QString fixture(const QString& name)
{
    return testSupport::dataPath(QStringLiteral("formats/zrixml/") + name);
}

// A file that cannot be opened gives an empty array, the same as an empty file, so the caller has
// to check for emptiness before it parses the result.
QByteArray readFixture(const QString& name)
{
    QFile file(fixture(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A document with one object section around the given root containers.
QByteArray objectSection(
    const QByteArray& content, const QByteArray& unit = "m", const QByteArray& createdBy = "ann")
{
    // The arguments go into the markup unescaped, so they must already be valid XML text.
    // objectSection("", "mm") gives a section with unit="mm" and no content, created by "ann".
    return "<objects projectID=\"P\" createdBy=\"" + createdBy
        + "\"><objectSection version=\"1.4\" unit=\"" + unit + "\">" + content
        + "</objectSection></objects>";
}

// Gives a PNG of 2 by 3 red pixels as hex text, the form a tex element holds inline. Width and
// height differ, so a size check also notices swapped dimensions. Tests that need the binary file
// turn it back with fromHex.
QByteArray pngHex()
{
    QImage image(2, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data().toHex();
}

// Reads a document's sections straight through the section reader, as the driver hands them
// on, without the finishing steps of a whole import.
struct Reading
{
    // The default model is optional and stays the caller's: it is passed on to each section reader
    // and not deleted here, so it has to outlive this object.
    explicit Reading(domainGeometry3D::Model* defaultModel = nullptr)
        : defaultModel(defaultModel)
    {
        // Driver and factory need each other: the driver creates objects through the factory, and
        // the factory gets the driver as its object provider. Both links must stand before the
        // first token is read.
        driver.setFactory(&factory);
        factory.setObjectProvider(&driver);
        driver.setProgress(&progress);
    }
    ~Reading()
    {
        // Pairs with setProgress in the constructor. The model is then deleted here because a
        // Reading, unlike an Import, hands it to nobody, and the pointer is cleared so that the
        // factory is not left with a dangling one while the members are destroyed.
        driver.popProgress();
        delete factory.model;
        factory.model = nullptr;
    }

    // Returns true only when each section was read to its end and the XML itself had no error.
    // Only start elements matter at this level; a section reader consumes its own content from the
    // same stream, and the loop goes on from where it stopped.
    bool read(const QByteArray& document)
    {
        QXmlStreamReader reader(document);
        bool complete = true;
        while (!reader.atEnd()) {
            reader.readNext();
            if (!reader.isStartElement())
                continue;
            if (reader.name() == names::objects) {
                // Takes up the context given on the objects element. It comes ahead of the
                // sections in the document, so the driver knows it when the first section reader
                // starts.
                driver.readContext(reader);
            } else if (reader.name() == names::idMapping) {
                // The status is needed for the call only; its value is not looked at.
                int status = 0;
                model::readIdMapping(reader, driver.idMapping(), status);
            } else if (reader.name() == names::objectSection
                || reader.name() == names::extendedObjectSection) {
                // Each section gets a fresh section reader, so whatever has to carry over from an
                // objectSection to a later extendedObjectSection goes through the driver.
                ZriObjectSectionReader sectionReader(driver, defaultModel);
                // The read call stands on the left of the &&, so a later section is still read
                // after an earlier one was incomplete. The other way round, short-circuiting would
                // skip it.
                complete = sectionReader.read(reader) && complete;
            }
        }
        // The stream reader is local to this method, so its message is saved for the caller to
        // show when a check fails.
        error = reader.errorString();
        return complete && !reader.hasError();
    }

    // Null means either that the identifier is unknown or that the object is of another type, so
    // one QVERIFY on the result checks both. The identifier has to include the namespace, as in
    // "ns::site".
    template <typename T> T* object(const QString& id) const
    {
        return dynamic_cast<T*>(factory.getObject(id));
    }

    // Gives the address of the parent's complete object, to be compared with identity(). Null
    // stands both for an unknown identifier and for an element without a parent, so a test that
    // expects no parent should fetch the element itself first.
    const void* parentOf(const QString& id) const
    {
        model::Element* element = factory.getObject(id);
        return element ? dynamic_cast<const void*>(element->getParent()) : nullptr;
    }

    domainGeometry3D::Model* defaultModel = nullptr;
    // The order of these members matters: they are destroyed from the last to the first, so the
    // driver goes before the factory and the progress it was given pointers to.
    testSupport::RecordingProgress progress;
    FactoryBase factory;
    DataZri driver {nullptr};
    QString error;
};

// With multiple inheritance, pointers to different bases of one object can hold different
// addresses. Casting to const void* gives the start of the complete object, so nodes reached
// through different interfaces compare equal exactly when they are the same object.
const void* identity(const model::IContainerObject* node)
{
    return dynamic_cast<const void*>(node);
}

// A point's x coordinate, for the tree described.
QString pointX(const model::Element* element)
{
    // A null element or one that is no point adds nothing to its description; a point at x = 1
    // adds " x=1".
    auto* point = dynamic_cast<const domainGeometry3D::ObjectPoint*>(element);
    return point ? QStringLiteral(" x=%1").arg(point->getPoint()->x) : QString();
}

// A whole import of a file, the model taken out of the factory.
struct Import
{
    basic::ErrorCode result;
    FactoryBase factory;
    testSupport::RecordingProgress progress;
    DataZri driver {nullptr};
    std::unique_ptr<domainGeometry3D::Model> model;

    // Options have to be set on the factory before this call. Afterwards the outcome is in result,
    // the messages are in progress and the tree is in model.
    void run(const QString& path)
    {
        driver.importFile(result, &factory, path, &progress);
        // Ownership moves to the unique_ptr, and the factory's pointer is cleared so that only one
        // owner is left. After a failed import the model may be null, which reset accepts.
        model.reset(factory.model);
        factory.model = nullptr;
    }

    // Also answers null when there is no model, so a check after a failed import reports a missing
    // object instead of dereferencing null.
    model::Element* object(const QString& id) const
    {
        return model ? model->getRepository()->getObject(id) : nullptr;
    }
};

} // namespace

// Qt Test runs each private slot as a test, apart from init, cleanupTestCase and the functions
// ending in _data. A QVERIFY or QCOMPARE that fails returns from the function at once, so anything
// that must be undone has to be undone before the checks or by a destructor.
class TestZriObjectSectionReader : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function and again before each data row, so no row sees
    // singleton state left by the one before. cleanupTestCase runs once at the end and leaves a
    // fresh state behind.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // The same document is read with and without whitespace between tags. An indented file gives
    // extra character tokens between the elements, and the resulting tree must not depend on them.
    void readsTheHierarchy_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::newRow("indented") << false;
        QTest::newRow("without whitespace") << true;
    }

    void readsTheHierarchy()
    {
        QFETCH(bool, compact);
        QByteArray document = readFixture("objectsection-hierarchy.zrixml");
        QVERIFY(!document.isEmpty());
        // Only whitespace that fills the whole gap between two tags is removed; text inside an
        // element keeps its spaces.
        if (compact) {
            document = QString::fromUtf8(document)
                           .replace(QRegularExpression(QStringLiteral(">\\s+<")), "><")
                           .toUtf8();
        }
        Reading reading;
        // Set before reading, because identifiers get their prefix as objects are read: "site" in
        // the document becomes "ns::site". Material identifiers stay without it, as the check for
        // "red" shows.
        reading.driver.setIdNamespace("ns");
        QVERIFY2(reading.read(document), qPrintable(reading.error));

        auto* site = reading.object<GeometricContainer>("ns::site");
        QVERIFY(site);
        // A root container hangs directly below the model's own root node.
        QCOMPARE(reading.parentOf("ns::site"), identity(reading.factory.model->getRoot()));
        auto* walls = reading.object<GeometricContainer>("ns::walls");
        QVERIFY(walls);
        QVERIFY(!walls->isComposite());
        QCOMPARE(reading.parentOf("ns::walls"), identity(site));
        auto* wall = reading.object<Surface>("ns::w1");
        QVERIFY(wall);
        QCOMPARE(reading.parentOf("ns::w1"), identity(walls));
        QVERIFY(!wall->isOpening());
        QCOMPARE(wall->getMaterial()->getID(), QStringLiteral("red"));
        QCOMPARE(wall->getMaterial()->getDiffuse().r, 1.0f);
        auto* door = reading.object<Surface>("ns::o1");
        // An opening is a Surface too, told apart by isOpening(). Here it ends up with the default
        // material, whereas the wall has its own.
        QVERIFY(door && door->isOpening());
        QCOMPARE(door->getMaterial()->getID(), QStringLiteral("default-mat"));
        auto* inner = reading.object<GeometricContainer>("ns::inner");
        QVERIFY(inner && inner->isComposite());
        QCOMPARE(reading.parentOf("ns::l1"), identity(inner));
        // Composite containers and elements know their root container; plain containers not.
        QCOMPARE(reading.driver.rootContainer(inner), site);
        QCOMPARE(reading.driver.rootContainer(wall), site);
        QVERIFY(!reading.driver.rootContainer(walls));

        // A container inside a proxy is no container: its elements belong to the proxy.
        auto* proxy = reading.object<domainGeometry3D::GeometricProxy>("ns::p1");
        QVERIFY(proxy);
        QCOMPARE(proxy->getReferencedId(), QStringLiteral("ns::w1"));
        QVERIFY(!reading.factory.getObject("ns::notread"));
        QCOMPARE(reading.parentOf("ns::t1"), identity(proxy));
        // Proxies can be nested: p2 is a child of proxy p1, just as the text t1 is.
        QCOMPARE(reading.parentOf("ns::p2"), identity(proxy));
        QCOMPARE(reading.object<domainGeometry3D::ObjectText>("ns::t1")->getMaterial()->getID(),
            QStringLiteral("red"));

        // Generic objects are left out by default, and remembered as left out.
        QVERIFY(!reading.factory.getObject("ns::g1"));
        QVERIFY(reading.driver.isSkipped("ns::g1"));

        auto* point = reading.object<domainGeometry3D::ObjectPoint>("ns::pt");
        QVERIFY(point && point->getPoint());
        QCOMPARE(*point->getPoint(), geometry3D::Point(11, 2, 3));
        QCOMPARE(point->getMaterial()->getID(), QStringLiteral("default-mat-point"));
        auto* alignment = reading.object<domainGeometry3D::ObjectAlignment>("ns::al");
        QVERIFY(alignment);
        QCOMPARE(alignment->getStationStart(), 100.0);
        QCOMPARE(alignment->getTotalLength(), 250.5);
        QCOMPARE(alignment->getVersion(), 1);
        QCOMPARE(alignment->getAlignmentType(), 2);

        // The property section is not the object section's: nothing in it is read here.
        QVERIFY(!reading.factory.getObject("ns::bogus"));
        // The import file name is stored as a string property on the root container. Only its
        // presence is checked here, since the document is read from memory; the test for the file
        // namespace checks the value.
        const model::IProperty* fileName = reading.factory.model->getRepository()->getProperty(
            "ns::site", names::importFileName, model::DataTypeString);
        QVERIFY(fileName);
        QCOMPARE(reading.factory.options.unit, QStringLiteral("m"));
        // The brackets hold the name of the imported file. They are empty here because the section
        // is read without importFile; whole imports give "[house.zrixml]" and the like.
        QVERIFY(reading.progress.messages.contains("[] Reading 'objectSection' ..."));
        QVERIFY(reading.progress.messages.contains("[] 'materialSection' read."));
        QVERIFY(reading.progress.messages.contains("[] 'objectSection' read."));
        QVERIFY(reading.progress.errors.isEmpty());
    }

    // Each row gives the unit and the root container's attributes, then the unit code, the point
    // and the error expected from them. An empty error string means that no error may be reported
    // at all.
    void placesPointsWithUnitAndRootTransformation_data()
    {
        QTest::addColumn<QByteArray>("unit");
        QTest::addColumn<QByteArray>("rootAttributes");
        QTest::addColumn<QString>("unitCode");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("z");
        QTest::addColumn<QString>("error");

        // The point is always at (1, 2, 3) in the document.
        QTest::newRow("translation") << QByteArray("m") << QByteArray("vTrans=\"10 0 0\"") << "m"
                                     << 11.0 << 2.0 << 3.0 << QString();
        QTest::newRow("lower-case name") << QByteArray("m") << QByteArray("vtrans=\"10 0 0\"")
                                         << "m" << 11.0 << 2.0 << 3.0 << QString();
        // The translation is in the document's unit as well, so it is added before scaling: (1 +
        // 10, 2 + 20, 3) mm becomes (0.011, 0.022, 0.003).
        QTest::newRow("millimetres") << QByteArray("mm") << QByteArray("vTrans=\"10 20 0\"") << "mm"
                                     << 0.011 << 0.022 << 0.003 << QString();
        // Coordinates are converted to metres at 0.3048 per foot, so 2 becomes 0.6096. The unit
        // name "Foot" is stored under its code "ft".
        QTest::newRow("foot") << QByteArray("Foot") << QByteArray() << "ft" << 0.3048 << 0.6096
                              << 0.9144 << QString();
        // An unrecognised unit name leaves the code empty and the coordinates unscaled, and
        // reports no error.
        QTest::newRow("unknown unit")
            << QByteArray("meter") << QByteArray() << QString() << 1.0 << 2.0 << 3.0 << QString();
        // A translation needs three numbers. With two it is ignored as a whole, so x stays 1
        // instead of becoming 1 + 1 = 2.
        QTest::newRow("two numbers") << QByteArray("m") << QByteArray("vTrans=\"1 2\"") << "m"
                                     << 1.0 << 2.0 << 3.0 << QString();
        // Only the component beyond its limit is reset to 0. The x shift of 5 still applies,
        // giving x = 6, while z stays 3 and the error names the component and its value.
        QTest::newRow("height beyond the limit")
            << QByteArray("m") << QByteArray("vTrans=\"5 0 2000000\"") << "m" << 6.0 << 2.0 << 3.0
            << "Reset invalid model translation value (z = 2000000.000000)";
        // The limit for x and y is far wider than the one for z, and a value of exactly
        // 10000000000 is still accepted: 1 - 10000000000 = -9999999999.
        QTest::newRow("planar limit holds")
            << QByteArray("m") << QByteArray("vTrans=\"-10000000000 0 0\"") << "m" << -9999999999.0
            << 2.0 << 3.0 << QString();
        // Here y is reset and stays 2, while the z shift of 1 is kept and gives 4. The message
        // spells the value out with six decimals, so QLocale builds the long digit string for
        // 1e300.
        QTest::newRow("beyond the planar limit")
            << QByteArray("m") << QByteArray("vTrans=\"0 1e300 1\"") << "m" << 1.0 << 2.0 << 4.0
            << "Reset invalid model translation value (y = " + QLocale().toString(1e300, 'f', 6)
                + ")";
        // Text that is no number leaves the point where it was and, unlike a value beyond the
        // limit, reports nothing.
        QTest::newRow("not a number") << QByteArray("m") << QByteArray("vTrans=\"x 0 0\"") << "m"
                                      << 1.0 << 2.0 << 3.0 << QString();
        // The nine numbers are the matrix row by row, and the rotation comes before the
        // translation: (1, 2, 3) turns into (-2, 1, 3), then 10 is added to x, giving (8, 1, 3).
        // Translating first would give (-2, 11, 3).
        QTest::newRow("rotation") << QByteArray("m")
                                  << QByteArray("mRot=\"0 -1 0 1 0 0 0 0 1\" vTrans=\"10 0 0\"")
                                  << "m" << 8.0 << 1.0 << 3.0 << QString();
        // A rotation needs nine numbers; with eight it is ignored as a whole and the point keeps
        // its place.
        QTest::newRow("eight numbers") << QByteArray("m") << QByteArray("mRot=\"0 -1 0 1 0 0 0 0\"")
                                       << "m" << 1.0 << 2.0 << 3.0 << QString();
    }

    void placesPointsWithUnitAndRootTransformation()
    {
        QFETCH(QByteArray, unit);
        QFETCH(QByteArray, rootAttributes);
        QFETCH(QString, unitCode);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, z);
        QFETCH(QString, error);
        Reading reading;
        QVERIFY(reading.read(objectSection("<rootContainer ID=\"r\" name=\"R\" " + rootAttributes
                + "><objectPoint ID=\"p\" name=\"P\" x=\"1\" y=\"2\" z=\"3\"/></rootContainer>",
            unit)));
        QCOMPARE(reading.factory.options.unit, unitCode);
        auto* point = reading.object<domainGeometry3D::ObjectPoint>("p");
        QVERIFY(point);
        // qFuzzyCompare works relative to the size of the values, which suits the conversion by
        // unit factors but not a comparison with 0. A new row should therefore expect a nonzero x,
        // y and z.
        QVERIFY(qFuzzyCompare(point->getPoint()->x, x));
        QVERIFY(qFuzzyCompare(point->getPoint()->y, y));
        QVERIFY(qFuzzyCompare(point->getPoint()->z, z));
        // Compares the whole list, so an additional error fails the row just as a missing one
        // does.
        QCOMPARE(reading.progress.errors, error.isEmpty() ? QStringList() : QStringList {error});
    }

    void readsMaterials()
    {
        Reading reading;
        // The order of the child elements is deliberate: the transparency stands between the
        // colours in the first material and after the specular colour in the second, so that both
        // orders are covered.
        QVERIFY(reading.read(objectSection("<materialSection version=\"1.4\">"
                                           "<material ID=\"m\" name=\"Glass\">"
                                           "<amb r=\"255\" g=\"0\" b=\"0\"/>"
                                           "<trans v=\"0.25\"/>"
                                           "<diff r=\"127.5\" g=\"x\"/>"
                                           "<spec r=\"255\" g=\"255\" b=\"255\"/>"
                                           "<shin v=\"0.5\"/>"
                                           "</material>"
                                           "<material ID=\"s\" name=\"Steel\">"
                                           "<spec r=\"51\"/><trans v=\"0.5\"/>"
                                           "</material>"
                                           "</materialSection>")));
        Material* glass = reading.factory.getMaterial("m");
        QVERIFY(glass);
        QCOMPARE(glass->getName(), QStringLiteral("Glass"));
        QCOMPARE(glass->getTransparency(), 0.25f);
        // Channels run from 0 to 255 in the document and from 0 to 1 in the model. The alpha is 1
        // - 0.25 = 0.75, although the ambient colour comes before the transparency in the
        // document.
        QCOMPARE(glass->getAmbient(), basic::Color4(1.0f, 0.0f, 0.0f, 0.75f));
        // 127.5 / 255 = 0.5. The green value "x" is no number and blue is not given; both become
        // 0.
        QCOMPARE(glass->getDiffuse(), basic::Color4(0.5f, 0.0f, 0.0f, 0.75f));
        QCOMPARE(glass->getSpecular(), basic::Color4(1.0f, 1.0f, 1.0f, 1.0f));
        QCOMPARE(glass->getShininess(), 0.5f);
        // The specular alpha stays 1 when the transparency comes after it.
        Material* steel = reading.factory.getMaterial("s");
        // 51 / 255 = 0.2, and the channels not given are 0.
        QCOMPARE(steel->getSpecular(), basic::Color4(0.2f, 0.0f, 0.0f, 1.0f));
        QCOMPARE(steel->getDiffuse().a, 0.5f);
        // Only the two materials of the document are there, so reading a material section alone
        // adds no default materials.
        QCOMPARE(reading.factory.model->getMaterials().size(), 2);
    }

    // Each row gives the texture markup of a material and whether an image is expected from it.
    // The model lies in a subfolder named models, and relative paths start from there.
    void texturesComeOnlyFromTheModelFolder_data()
    {
        QTest::addColumn<QByteArray>("texture");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("tex file next to the model")
            << QByteArray("<tex file=\"images/red.png\"/>") << true;
        QTest::newRow("texfile next to the model")
            << QByteArray("<texfile>images/red.png</texfile>") << true;
        QTest::newRow("tex data") << "<tex>" + pngHex() + "</tex>" << true;
        // Inline data is used even when the file attribute next to it points outside the model
        // folder.
        QTest::newRow("tex data with a file leading out")
            << "<tex file=\"../outside.png\">" + pngHex() + "</tex>" << true;
        QTest::newRow("leading out") << QByteArray("<tex file=\"../outside.png\"/>") << false;
        // From the models folder this path goes into images and two levels up, ending at the
        // existing outside.png. It has to be judged by where it ends, not by how it begins.
        QTest::newRow("leading out and back")
            << QByteArray("<texfile>images/../../outside.png</texfile>") << false;
        // @OUTSIDE@ is a placeholder, since the absolute path is known only once the temporary
        // folder exists.
        QTest::newRow("absolute") << QByteArray("<texfile>@OUTSIDE@</texfile>") << false;
        // The path looks as if it stayed below models, but out is a link to the parent folder, so
        // the file it reaches lies outside.
        QTest::newRow("through a link")
            << QByteArray("<texfile>out/outside.png</texfile>") << false;
        QTest::newRow("missing") << QByteArray("<texfile>images/none.png</texfile>") << false;
        QTest::newRow("undecodable data") << QByteArray("<tex>zz12</tex>") << false;
    }

    void texturesComeOnlyFromTheModelFolder()
    {
        QFETCH(QByteArray, texture);
        QFETCH(bool, loaded);
        testSupport::TempFolder folder;
        const QByteArray png = QByteArray::fromHex(pngHex());
        folder.writeFile("images/red.png", png);
        // This is the same readable image as the one inside, so a row that names it can only miss
        // its texture because of the location.
        const QString outside = folder.writeFile("outside.png", png);
        texture.replace("@OUTSIDE@", outside.toUtf8());
        const QString path = folder.writeFile("models/model.zrixml",
            objectSection("<materialSection><material ID=\"m\" name=\"M\">" + texture
                + "</material></materialSection>"));
        folder.writeFile("models/images/red.png", png);
        // Makes models/out lead back to the temporary folder, which is what the "through a link"
        // row needs.
        QVERIFY(QFile::link(folder.path(), folder.filePath("models/out")));
        // The working folder is not where textures are looked up.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        Import import;
        import.run(path);
        // The working folder belongs to the whole process, so it is put back before the first
        // check that could leave the function early.
        QDir::setCurrent(previous);
        // A texture that is not loaded does not fail the import: the result is 1 in each row, and
        // the material exists without an image.
        QCOMPARE(import.result.code, 1);
        Material* material = import.model->getMaterialById("m");
        QVERIFY(material);
        QCOMPARE(material->hasTexture(), loaded);
        if (loaded)
            QCOMPARE(material->getTexture().size(), QSize(2, 3));
    }

    void missingMaterialsComeFromTheDefaultModel()
    {
        // Declared before the reading that points to it, so it is destroyed after it.
        domainGeometry3D::Model defaults;
        auto* shared = new Material(nullptr, "shared", "Shared");
        defaults.addMaterial(shared);
        Reading reading(&defaults);
        QVERIFY(reading.read(objectSection("<rootContainer ID=\"r\" name=\"R\">"
                                           "<object3D ID=\"s\" name=\"S\" matID=\"shared\"/>"
                                           "<objectLines ID=\"l\" name=\"L\" matID=\"shared\"/>"
                                           "<object3D ID=\"n\" name=\"N\" matID=\"none\"/>"
                                           "</rootContainer>")));
        // The surface gets the default model's material object itself, not a copy, hence the
        // comparison of pointers.
        QCOMPARE(reading.object<Surface>("s")->getMaterial(), shared);
        // The lines name the same "shared" material but get the default material for lines, so the
        // lookup in the default model does not reach them.
        QCOMPARE(reading.object<domainGeometry3D::ObjectLines>("l")->getMaterial()->getID(),
            QStringLiteral("default-mat-lines"));
        QCOMPARE(
            reading.object<Surface>("n")->getMaterial()->getID(), QStringLiteral("default-mat"));
    }

    void optionsLeaveOutOpeningsAndTakeGenericObjects()
    {
        Reading reading;
        // Both options are turned away from the behaviour the hierarchy test relies on, where the
        // opening is read and the generic object is left out.
        reading.factory.options.importOpenings = false;
        reading.factory.options.importGenericObjects = true;
        QVERIFY(reading.read(objectSection("<rootContainer ID=\"r\" name=\"R\">"
                                           "<object3D ID=\"o\" name=\"O\" negative=\"1\"/>"
                                           "<object3D ID=\"w\" name=\"W\" negative=\"yes\"/>"
                                           "<genericObject ID=\"g\" name=\"G\"/>"
                                           "</rootContainer>")));
        // negative="1" makes an object an opening, which is left out and remembered as skipped.
        // "yes" is not taken as true, so "w" is read as an ordinary surface.
        QVERIFY(!reading.factory.getObject("o"));
        QVERIFY(reading.driver.isSkipped("o"));
        QVERIFY(reading.object<Surface>("w"));
        QVERIFY(!reading.object<Surface>("w")->isOpening());
        QVERIFY(reading.object<domainGeometry3D::GenericElement>("g"));
        QCOMPARE(reading.driver.skippedObjects().size(), 1);
    }

    void revitContainersCarryTheFileNamespace()
    {
        testSupport::TempFolder folder;
        // Three cases in one document: a plain identifier, the same identifier once more, and one
        // that already has a marker at its end.
        const QByteArray content = "<rootContainer ID=\"r\" name=\"R\"/>"
                                   "<rootContainer ID=\"r\" name=\"Again\"/>"
                                   "<rootContainer ID=\"x-0zr0\" name=\"Marked\"/>";
        const QString path
            = folder.writeFile("house.zrixml", objectSection(content, "m", "Revit 2020"));
        const QString suffix = datamodelZri::makeIdNamespace(path);
        // The second pass imports the same file again without resetting the singletons in between,
        // and has to give the same identifiers.
        for (int run = 0; run < 2; ++run) {
            Import import;
            import.factory.options.nameSpace = "ns";
            import.run(path);
            QCOMPARE(import.result.code, 1);
            QVERIFY(import.object("ns::r" + suffix));
            QVERIFY(!import.object("ns::r"));
            // The container that repeats "r" must not get the suffix added a second time.
            QVERIFY(!import.object("ns::r" + suffix + suffix));
            QVERIFY(import.object("ns::x-0zr0"));
            // Later references to the container reach it.
            QCOMPARE(import.driver.objectId(u"r"), "ns::r" + suffix);
            const model::IProperty* fileName = import.model->getRepository()->getProperty(
                "ns::r" + suffix, names::importFileName, model::DataTypeString);
            QVERIFY(fileName);
            // Only the file's name is stored, without its folder.
            QCOMPARE(fileName->getValue().toString(), QStringLiteral("house.zrixml"));
        }
        // The same containers created by "ann" keep their plain identifiers, so the suffix depends
        // on the createdBy value of the document.
        Import plain;
        plain.run(folder.writeFile("plain.zrixml", objectSection(content)));
        QVERIFY(plain.object("r"));
    }

    void extendedSectionGivesCompositesTheirGeometry()
    {
        Reading reading;
        // The composite names its geometry "g" in the first section, but the element follows only
        // in the extended one, so the link can be made only after the container has been read.
        QVERIFY(
            reading.read("<objects><objectSection unit=\"m\"><rootContainer ID=\"r\" name=\"R\">"
                         "<container ID=\"c\" name=\"C\" composite=\"true\" refID=\"g\"/>"
                         "</rootContainer></objectSection>"
                         "<extendedObjectSection version=\"1.5\">"
                         "<object3D ID=\"g\" name=\"G\"/>"
                         "<objectLines ID=\"stray\" name=\"Stray\"/>"
                         "<genericObject ID=\"gen\" name=\"Gen\"/>"
                         "</extendedObjectSection></objects>"));
        auto* composite = reading.object<GeometricContainer>("c");
        QVERIFY(composite);
        auto* geometry = reading.object<Surface>("g");
        QVERIFY(geometry);
        QCOMPARE(identity(composite->getReference()), identity(geometry));
        // The geometry belongs to the composite by reference alone; it is not a child in the tree
        // and has no parent.
        QVERIFY(!geometry->getParent());
        // In the extended section an element that no composite refers to is not kept. The generic
        // object is passed over as well, without being remembered as skipped, unlike one left out
        // of an object section.
        QVERIFY(!reading.factory.getObject("stray"));
        QVERIFY(!reading.factory.getObject("gen"));
        QVERIFY(!reading.driver.isSkipped("gen"));
        QVERIFY(reading.progress.messages.contains("[] 'extendedObjectSection' read."));
    }

    // The expected lists give identifier, name and, for points, x, with a container followed by
    // its children. When a container or proxy is involved, the first object keeps the identifier
    // and the second gets ":2", so that neither loses its place in the repository.
    void repeatedIdentifiersKeepEveryObjectRegistered_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("objects");
        QTest::newRow("two containers")
            << QByteArray("<container ID=\"box\" name=\"A\">"
                          "<objectPoint ID=\"p\" name=\"P\" x=\"1\"/></container>"
                          "<container ID=\"box\" name=\"B\">"
                          "<objectPoint ID=\"q\" name=\"Q\" x=\"2\"/></container>")
            << QStringList {"box A", "p P x=1", "box:2 B", "q Q x=2"};
        // The clash is found across different parents too: the point lies in container "c" but has
        // the identifier of the earlier container "x", so it becomes "x:2".
        QTest::newRow("element after a container with a child")
            << QByteArray("<container ID=\"x\" name=\"A\">"
                          "<objectPoint ID=\"p\" name=\"P\" x=\"1\"/></container>"
                          "<container ID=\"c\" name=\"C\">"
                          "<objectPoint ID=\"x\" name=\"B\" x=\"2\"/></container>")
            << QStringList {"x A", "p P x=1", "c C", "x:2 B x=2"};
        QTest::newRow("element after an empty container") << QByteArray(
            "<container ID=\"x\" name=\"A\"/>"
            "<objectPoint ID=\"x\" name=\"B\" x=\"2\"/>") << QStringList {"x A", "x:2 B x=2"};
        QTest::newRow("container after an element")
            << QByteArray("<objectPoint ID=\"x\" name=\"A\" x=\"1\"/>"
                          "<container ID=\"x\" name=\"B\">"
                          "<objectPoint ID=\"p\" name=\"P\" x=\"2\"/></container>")
            << QStringList {"x A x=1", "x:2 B", "p P x=2"};
        // The proxy refers to a point that comes later in the document, so the target is not yet
        // known when the proxy is read and renumbered.
        QTest::newRow("proxy after an element")
            << QByteArray("<objectPoint ID=\"x\" name=\"A\" x=\"1\"/>"
                          "<objectProxy ID=\"x\" name=\"B\" refID=\"p\"/>"
                          "<objectPoint ID=\"p\" name=\"P\" x=\"2\"/>")
            << QStringList {"x A x=1", "x:2 B", "p P x=2"};
        QTest::newRow("element after a proxy")
            << QByteArray("<objectProxy ID=\"x\" name=\"A\" refID=\"p\"/>"
                          "<objectPoint ID=\"x\" name=\"B\" x=\"1\"/>"
                          "<objectPoint ID=\"p\" name=\"P\" x=\"2\"/>")
            << QStringList {"x A", "x:2 B x=1", "p P x=2"};
        // An element read again replaces the earlier one.
        QTest::newRow("element after an element")
            << QByteArray("<objectPoint ID=\"x\" name=\"A\" x=\"1\"/>"
                          "<objectPoint ID=\"x\" name=\"B\" x=\"2\"/>")
            << QStringList {"x B x=2"};
    }

    void repeatedIdentifiersKeepEveryObjectRegistered()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, objects);
        testSupport::TempFolder folder;
        const QString path = folder.writeFile("model.zrixml",
            objectSection("<rootContainer ID=\"r\" name=\"R\">" + content + "</rootContainer>"));
        Import import;
        import.run(path);
        QCOMPARE(import.result.code, 1);
        QVERIFY(import.model);
        // The description starts from the root container, which is not itself in the expected
        // lists.
        auto* root = dynamic_cast<model::IContainer*>(import.object("r"));
        QVERIFY(root);
        QStringList described;
        modelTestSupport::describeRegisteredTree(
            root, *import.model->getRepository(), described, pointX);
        QCOMPARE(described, objects);
    }

    void duplicateIdentifiersTouchNoDeletedObject()
    {
        Import import;
        import.run(fixture("objectsection-duplicates.zrixml"));
        QCOMPARE(import.result.code, 1);
        QVERIFY(import.model);
        // An element read again and a composite take the place of the elements before them; a
        // container read again under a container's identifier is numbered.
        QCOMPARE(import.object("O")->getName(), QStringLiteral("Over the opening"));
        QCOMPARE(import.object("C")->getName(), QStringLiteral("First"));
        QCOMPARE(import.object("C:2")->getName(), QStringLiteral("Container again"));
        QCOMPARE(import.object("R")->getName(), QStringLiteral("Root"));
        QCOMPARE(import.object("R:2")->getName(), QStringLiteral("Root again"));
        QCOMPARE(import.object("R:3")->getName(), QStringLiteral("Root twice"));
        QCOMPARE(import.object("L")->getName(), QStringLiteral("Over the lines"));
        QVERIFY(dynamic_cast<domainGeometry3D::ObjectPoint*>(import.object("L:2")));
        auto* overPart = dynamic_cast<GeometricContainer*>(import.object("P"));
        QVERIFY(overPart);
        // The composite's own geometry is the element read for it, numbered below the containers
        // of its identifier.
        domainGeometry3D::GeometricElement* overPartGeometry = overPart->getReference();
        QVERIFY(overPartGeometry);
        QCOMPARE(overPartGeometry->getName(), QStringLiteral("Lines of the composite"));
        // Looking the geometry up by its own identifier has to lead back to the same object, so
        // the number it was given is the one it is registered under.
        QCOMPARE(identity(import.object(overPartGeometry->getID())), identity(overPartGeometry));
        QVERIFY(!overPartGeometry->getParent());
        QCOMPARE(import.object("G")->getName(), QStringLiteral("Geometry again"));
        QVERIFY(import.progress.messages.contains("[objectsection-duplicates.zrixml] "
                                                  "'extendedObjectSection' read."));
    }

    // A code of -2 stands for a failed import and 1 for a successful one. The identifiers in
    // present and absent may name elements or materials, and they are checked only when the import
    // succeeds.
    void badInputFailsOrIsPassedOver_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");

        const QByteArray root = "<rootContainer ID=\"r\" name=\"R\">";
        // These first three rows are not well-formed XML: one has a mismatched end tag and two
        // stop before their elements are closed. Such a document fails as a whole and leaves no
        // partial model.
        QTest::newRow("unclosed container")
            << objectSection(root + "<container ID=\"c\" name=\"C\"></rootContainer>") << -2
            << QStringList() << QStringList();
        QTest::newRow("unclosed section")
            << QByteArray("<objects><objectSection unit=\"m\">" + root + "</rootContainer>") << -2
            << QStringList() << QStringList();
        QTest::newRow("unclosed material")
            << QByteArray("<objects><objectSection><materialSection><material ID=\"m\">") << -2
            << QStringList() << QStringList();
        // Text that is no number reads as 0; a number beyond any real site (one that overflows
        // too) leaves its point out.
        QTest::newRow("bad numbers") << objectSection(root
                + "<objectPoint ID=\"p\" name=\"P\" x=\"one\" y=\"\" z=\"1\"/>"
                  "<objectPoint ID=\"far\" name=\"F\" x=\"1\" y=\"2\" z=\"1e999999\"/>"
                  "<objectAlignment ID=\"a\" name=\"A\" len=\"long\" version=\"v\"/>"
                  "</rootContainer>",
            "m") << 1 << QStringList {"p", "a"}
                                     << QStringList {"far"};
        QTest::newRow("unknown unit")
            << objectSection(root + "<object3D ID=\"s\" name=\"S\"/></rootContainer>", "parsec")
            << 1 << QStringList {"s"} << QStringList();
        // A reference that leads nowhere does not remove the object holding it: the composite, the
        // opening, the part and the proxy are all kept.
        QTest::newRow("missing refID targets")
            << objectSection(root
                   + "<container ID=\"c\" name=\"C\" composite=\"true\" refID=\"nothing\">"
                     "<object3D ID=\"o\" name=\"O\" negative=\"true\" refID=\"nothing\"/>"
                     "<object3D ID=\"part\" name=\"Part\" refID=\"nothing\"/>"
                     "<objectProxy ID=\"x\" name=\"X\" refID=\"nothing\"/>"
                     "</container></rootContainer>")
            << 1 << QStringList {"c", "o", "part", "x"} << QStringList();
        // The fallback material is listed among the present identifiers, so the row also shows
        // that it was added to the model.
        QTest::newRow("matID names no material")
            << objectSection(
                   root + "<objectText ID=\"t\" name=\"T\" matID=\"nothing\"/></rootContainer>")
            << 1 << QStringList {"t", "default-mat-text"} << QStringList();
        // 1e400 is too large for a double and nan is no usable distance. The point has no
        // coordinates of its own, so it would show any part of the translation that was not reset.
        QTest::newRow("huge translation")
            << objectSection("<rootContainer ID=\"r\" name=\"R\" vTrans=\"1e400 -1e400 nan\">"
                             "<objectPoint ID=\"p\" name=\"P\"/></rootContainer>")
            << 1 << QStringList {"p"} << QStringList();
        // Elements directly in the section, outside a root container, are passed over. The nested
        // root container is not created, yet its surface "s" is read. "after" shows that reading
        // goes on at the right place once the misplaced material section has been passed over.
        QTest::newRow("elements in the wrong place")
            << objectSection("<object3D ID=\"loose\" name=\"Loose\"/>"
                             "<material ID=\"m\" name=\"Outside the material section\"/>"
                             "<container ID=\"c\" name=\"C\"/>"
                   + root
                   + "<rootContainer ID=\"nested\" name=\"N\">"
                     "<object3D ID=\"s\" name=\"S\"/></rootContainer>"
                     "<materialSection><material ID=\"m2\" name=\"M2\"/>"
                     "</materialSection>"
                     "<object3D ID=\"after\" name=\"After\"/>"
                     "</rootContainer>")
            << 1 << QStringList {"r", "s", "after"}
            << QStringList {"loose", "m", "c", "nested", "m2"};
        // The inner section is passed over with its content, and the surface that follows it is
        // still read into the outer root container.
        QTest::newRow("object section inside a root container")
            << objectSection(root
                   + "<objectSection unit=\"mm\"><rootContainer ID=\"inner\" name=\"I\"/>"
                     "</objectSection><object3D ID=\"s\" name=\"S\"/></rootContainer>")
            << 1 << QStringList {"r", "s"} << QStringList {"inner"};
    }

    void badInputFailsOrIsPassedOver()
    {
        QFETCH(QByteArray, document);
        QFETCH(int, code);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        testSupport::TempFolder folder;
        Import import;
        import.factory.options.importGenericObjects = true;
        import.run(folder.writeFile("bad.zrixml", document));
        QCOMPARE(import.result.code, code);
        // A failed import must leave no model behind, and the checks further down would
        // dereference it, so the row ends here.
        if (code < 1) {
            QVERIFY(!import.model);
            return;
        }
        for (const QString& id : qAsConst(present)) {
            QVERIFY2(import.object(id) || import.model->getMaterialById(id), qPrintable(id));
        }
        for (const QString& id : qAsConst(absent)) {
            QVERIFY2(!import.object(id) && !import.model->getMaterialById(id), qPrintable(id));
        }
        // Points read from numbers that are none, or from a reset translation, sit at 0.
        if (auto* point = dynamic_cast<domainGeometry3D::ObjectPoint*>(import.object("p"))) {
            // z is left out on purpose: in the "bad numbers" row it is a valid 1. Rows without a
            // point "p" skip this block.
            QVERIFY(point->getPoint());
            QCOMPARE(point->getPoint()->x, 0.0);
            QCOMPARE(point->getPoint()->y, 0.0);
        }
    }

    void cancellingInsideTheSectionAbortsTheImport()
    {
        Import import;
        // The driver asks before each of its own tokens; the section reader takes over at the
        // object section and notices the cancellation first.
        import.progress.cancelFromQuery = 12;
        import.run(fixture("objectsection-hierarchy.zrixml"));
        // Cancelling has a code of its own, 0, next to 1 for success and -2 for a document that
        // cannot be read.
        QCOMPARE(import.result.code, 0);
        QCOMPARE(import.result.text, QStringLiteral("Import aborted!"));
        // The start message with no matching end message shows that the cancellation fell inside
        // the section. Changing the fixture ahead of the section can shift the count of queries,
        // and the number set above then has to follow.
        QVERIFY(import.progress.messages.contains(
            "[objectsection-hierarchy.zrixml] Reading 'objectSection' ..."));
        QVERIFY(!import.progress.messages.contains(
            "[objectsection-hierarchy.zrixml] 'objectSection' read."));
    }
};

VELMAR_TEST(TestZriObjectSectionReader)

#include "tst_zriobjectsectionreader.moc"
