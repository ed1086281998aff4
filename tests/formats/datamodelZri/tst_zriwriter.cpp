/*
 * Builds small geometry models in memory, has ZriWriter turn them into XML, and checks the text
 * that comes out, the reported result and any file left on disk. Tests set the export options
 * first, then write through the writeModel and writeProject helpers or straight to a file, and
 * read result() afterwards. The bytes are compared with golden files, searched for exact
 * fragments, or parsed back into short lists of objects, identifiers and materials that a test can
 * state literally. Tests about visibility use ShownModel, which places the model in a project the
 * writer can ask. Shared singletons are reset before every test, so no test relies on another.
 */
#include <datamodelZri/zriwriter.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <domainBim/domainbuildingstructure.h>
#include <domainBim/domaingeometry.h>

#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainBuildingStructure/buildingstructureproject.h>

#include <domainLaserScan/pointcloud.h>

#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/scenegraph.h>

#include <model/propertytype.h>
#include <model/repository.h>

#include "../../bim/testbimproject.h"

#include "zritestdocument.h"

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamWriter>
#include <QtTest>

#include <memory>

using datamodelZri::ExportOptions;
using datamodelZri::ZriWriter;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::GeometricProxy;
using domainGeometry3D::Material;
using domainGeometry3D::Model;
using domainGeometry3D::ObjectPoint;
using domainGeometry3D::Surface;

namespace {

// The material is made without an owner and handed to the model. The order of these calls matters
// to callers: it decides the order of the written materials, and so their numbers, unless
// currentMaterials is set.
Material* addMaterial(Model& model, const QString& id, const QString& name)
{
    auto* material = new Material(nullptr, id, name);
    model.addMaterial(material);
    return material;
}

// One model with one container holding one surface with a material of the model.
std::unique_ptr<Model> surfaceModel()
{
    auto model = std::make_unique<Model>(QStringLiteral("model-1"));
    model->setName(QStringLiteral("Surface model"));
    // Fixed metadata texts keep whatever the document carries of them the same in every run, as a
    // byte-for-byte comparison needs.
    model->getMetaData().setSourceModelID(QStringLiteral("source-1"));
    model->getMetaData().setExportCreatedBy(QStringLiteral("tester"));
    model->getMetaData().setSourceApp(QStringLiteral("App"));
    model->getMetaData().setSourceFormat(QStringLiteral("zrixml"));
    model->getMetaData().setExportFormatVersion(QStringLiteral("1.4"));
    model->getMetaData().setSourceFileName(QStringLiteral("wall.zrixml"));
    Material* concrete
        = addMaterial(*model, QStringLiteral("mat-concrete"), QStringLiteral("Concrete"));
    // Passing the parent to the constructor is what hangs an object in the tree, so the raw
    // pointers here are for further setup and nothing deletes them.
    auto* walls = new GeometricContainer(
        model->getRoot(), QStringLiteral("c-walls"), QStringLiteral("Walls"));
    auto* wall = new Surface(walls, QStringLiteral("s-wall"), QStringLiteral("Wall"));
    wall->setMaterial(concrete);
    return model;
}

// Containers, a proxy, a point and a text.
std::unique_ptr<Model> mixedModel()
{
    // The tree is c-site holding c-points, t-1 and x-1, with p-1 inside the composite c-points and
    // x-1 pointing back at it.
    auto model = std::make_unique<Model>(QStringLiteral("model-2"));
    Material* red = addMaterial(*model, QStringLiteral("mat-red"), QStringLiteral("Red"));
    auto* site = new GeometricContainer(
        model->getRoot(), QStringLiteral("c-site"), QStringLiteral("Site"));
    auto* points
        = new GeometricContainer(site, QStringLiteral("c-points"), QStringLiteral("Points"));
    points->setComposite(true);
    auto* point = new ObjectPoint(points, QStringLiteral("p-1"), QStringLiteral("Survey point"));
    // 1.5, -2.25 and 3 have exact binary values, so their decimal text in the golden file does not
    // depend on rounding.
    point->setPoint(geometry3D::Point(1.5, -2.25, 3));
    point->setMaterial(red);
    auto* label
        = new domainGeometry3D::ObjectText(site, QStringLiteral("t-1"), QStringLiteral("Label"));
    label->setMaterial(red);
    auto* proxy = new GeometricProxy(site, QStringLiteral("x-1"), QStringLiteral("Point proxy"));
    // The proxy takes the object itself and not its identifier, so the point has to exist by now.
    proxy->setReferencedObject(point);
    return model;
}

// A model of many one-triangle surfaces, whose data the writer formats and writes in several
// batches.
std::unique_ptr<Model> manySurfacesModel(int count)
{
    auto model = std::make_unique<Model>(QStringLiteral("model-many"));
    auto* container = new GeometricContainer(
        model->getRoot(), QStringLiteral("c-many"), QStringLiteral("Many"));
    // Each pass gives a surface of its own position, so no two elements carry the same
    // coordinates.
    for (int i = 0; i < count; ++i) {
        auto* surface = new Surface(container, QStringLiteral("s-%1").arg(i), QString());
        // Triangle i has its corners at (i, 0, 0), (i + 1, 0, 0) and (i, 1, 0); for i = 4 these
        // are (4, 0, 0), (5, 0, 0) and (4, 1, 0). The indices 0, 1, 2 use each corner once.
        surface->setTriangles({geometry3D::Point(i, 0, 0), geometry3D::Point(i + 1, 0, 0),
                                  geometry3D::Point(i, 1, 0)},
            {0, 1, 2}, {}, 1e-5);
    }
    return model;
}

// A device that fails the one write that reaches past a place and takes every other, so that
// only the writer's own check of that write can tell the document is not whole.
class FailingOnceDevice : public QIODevice
{
public:
    // The place is a count of bytes from the start of the output.
    explicit FailingOnceDevice(qint64 place)
        : m_place(place)
    {
        // The device opens itself, so a stream writer can be put on it right after construction.
        open(QIODevice::WriteOnly);
    }

protected:
    // QIODevice declares this pure virtual, so it must exist although the device is opened for
    // writing alone.
    qint64 readData(char*, qint64) override { return -1; }
    // Accepts everything until one write would end beyond m_place, refuses that one, then accepts
    // everything again. With a place of 100 and 90 bytes taken, a write of 20 would reach 110 and
    // returns -1; the next write of 20 is taken.
    qint64 writeData(const char*, qint64 size) override
    {
        // A write that ends exactly at the place still passes. The flag is tested first, so after
        // the one refusal the size no longer matters.
        if (!m_failed && m_taken + size > m_place) {
            m_failed = true;
            return -1;
        }
        m_taken += size;
        return size;
    }

private:
    qint64 m_place;
    // Counts accepted bytes only; the refused write adds nothing.
    qint64 m_taken = 0;
    bool m_failed = false;
};

using zriTestSupport::writeDocument;

// The lambda receives the XML writer that writeDocument sets up and hands it on with the model and
// the progress sink. The flag ok is optional and goes through to writeDocument as it is.
QByteArray writeModel(
    ZriWriter& writer, Model* model, basic::IProgress* progress, bool* ok = nullptr)
{
    return writeDocument(
        [&](QXmlStreamWriter& xml) { return writer.writeModel(model, xml, progress); }, ok);
}

// Takes no progress argument and passes null. A test that wants the messages of a project export
// sets its sink with setProgress on the writer beforehand.
QByteArray writeProject(ZriWriter& writer, const QList<Model*>& models, bool* ok = nullptr)
{
    return writeDocument(
        [&](QXmlStreamWriter& xml) { return writer.writeProject(models, xml, nullptr); }, ok);
}

// The written document against its golden file, byte for byte but for the time of writing.
// With VELMAR_UPDATE_GOLDEN=1 the golden file is written instead.
void compareWithGolden(const QByteArray& written, const QString& name)
{
    // The pattern takes digits, T, colons and hyphens between the quotes and leaves an empty
    // value, so the golden file must hold created="" too. The leading space keeps it from matching
    // the tail of a longer attribute name.
    const QString text = QString::fromUtf8(written).replace(
        QRegularExpression(QStringLiteral(" created=\"[0-9T:-]*\"")),
        QStringLiteral(" created=\"\""));
    const QString path = testSupport::dataPath(QStringLiteral("formats/zrixml/") + name);
    // In update mode the function returns without comparing, so such a run passes whatever the
    // writer produced and only records it.
    if (qgetenv("VELMAR_UPDATE_GOLDEN") == "1") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return;
    }
    // The file is opened without text translation, so line ends count in the comparison. A failed
    // check returns from this helper and not from the calling test, which is why callers make it
    // their last step.
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    QCOMPARE(text, QString::fromUtf8(file.readAll()));
}

// The object elements of a document, one line each, with identifiers mapped back through
// "IDMapping": "tag id", then " -> refID", " negative=..." and " composite" where written, and
// "/container" at the end of a container.
QStringList objectsOf(const QByteArray& document)
{
    // Elements with other tags, such as materials and sections, produce no line.
    static const QStringList tags {"rootContainer", "container", "object3D", "objectLines",
        "objectText", "objectPoint", "objectAlignment", "genericObject", "objectProxy"};
    // Filled while reading, so a number can be mapped back only if its ID element stands earlier
    // in the document than the object using it.
    QHash<QString, QString> ids;
    QStringList lines;
    QXmlStreamReader reader(document);
    // atEnd() also turns true on a parse error, so a broken document gives the lines up to the
    // break and no endless loop.
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        const QString tag = reader.name().toString();
        // Only container gets a closing line. The end of a rootContainer is not shown, and objects
        // nested in other objects appear flat, one after the other.
        if (token == QXmlStreamReader::EndElement && tag == QLatin1String("container"))
            lines << QStringLiteral("/container");
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (tag == QLatin1String("ID")) {
            ids.insert(attributes.value("k").toString(), attributes.value("v").toString());
            // An ID element fills the map and is no object, so it adds no line.
            continue;
        }
        if (!tags.contains(tag))
            continue;
        // A value without an entry in the map is returned unchanged, so an unmapped reference
        // shows up in the expected list as raw text.
        auto id
            = [&ids](QStringView value) { return ids.value(value.toString(), value.toString()); };
        // With 4 mapped to host and 5 to o1, an object3D with ID 5, refID 4 and negative "true"
        // becomes "object3D o1 -> host negative=true".
        QString line = tag + QLatin1Char(' ') + id(attributes.value("ID"));
        if (attributes.hasAttribute("refID"))
            line += QStringLiteral(" -> ") + id(attributes.value("refID"));
        if (attributes.hasAttribute("negative"))
            line += QStringLiteral(" negative=") + attributes.value("negative").toString();
        // The presence of the attribute counts here, not its value.
        if (attributes.hasAttribute("composite"))
            line += QStringLiteral(" composite");
        lines << line;
    }
    return lines;
}

// The identifiers of "IDMapping" by index.
QMap<int, QString> idMappingOf(const QByteArray& document)
{
    // QMap sorts by key, so values() lists the identifiers in the order of their numbers, and the
    // tests compare that list directly.
    QMap<int, QString> ids;
    QXmlStreamReader reader(document);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement
            && reader.name() == QLatin1String("ID"))
            ids.insert(
                reader.attributes().value("k").toInt(), reader.attributes().value("v").toString());
    }
    return ids;
}

// The names of the written materials, in order.
QStringList materialsOf(const QByteArray& document)
{
    // Repeated names stay in the list, so a material written twice would show.
    QStringList names;
    QXmlStreamReader reader(document);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement
            && reader.name() == QLatin1String("material"))
            names << reader.attributes().value("name").toString();
    }
    return names;
}

// Whether the document reads to its end without error.
bool isWellFormed(const QByteArray& document)
{
    // An error ends the loop as the real end does, so hasError() decides. A truncated or empty
    // document counts as an error as well, because the reader misses the end of the root element.
    QXmlStreamReader reader(document);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

// A model in the geometry project of a global project, so that the writer sees which
// elements are shown. Every object made here is registered in the model's repository.
struct ShownModel
{
    // Members are built from top to bottom and destroyed in reverse, so the scene graph is there
    // before the project and the model and outlives both.
    std::unique_ptr<domainGeometry3D::SceneGraph> scene
        = std::make_unique<domainGeometry3D::SceneGraph>();
    bimTestSupport::TestBimProject globalProject;
    // Borrowed from globalProject, which must therefore be declared above it.
    domainGeometry3D::Project* project = globalProject.getDomainGeometry()->getProject();
    std::unique_ptr<Model> model = std::make_unique<Model>(QStringLiteral("shown-model"));

    ShownModel() { model->setName(QStringLiteral("Shown")); }
    // The body runs while all members are still alive. The model is destroyed before the project,
    // so it has to be taken out here or the project would keep a pointer to a dead model. This
    // also runs when show() was not called.
    ~ShownModel() { project->removeModel(model.get()); }

    // A null parent means the model's root, and the identifier doubles as the name.
    template <typename T> T* add(model::IContainer* parent, const QString& id)
    {
        auto* object = new T(parent ? parent : model->getRoot(), id, id);
        model->getRepository()->addObject(object);
        return object;
    }
    // Tests build the whole tree first, then call this, and hide single elements after it.
    void show() { project->addModel(model.get()); }
    // The model document written with the options.
    QByteArray write(const ExportOptions& options)
    {
        // A new writer for each call keeps options and results of one write out of the next. It
        // gets the global project, without which it could not ask what is shown.
        ZriWriter writer(&globalProject);
        writer.setExportOptions(options);
        testSupport::RecordingProgress progress;
        return writeModel(writer, model.get(), &progress);
    }
    // Goes through the project and not through this model, so it also works for an element of a
    // second model added to the same project.
    void hide(model::Element* element) { project->setVisible(element, false); }
};

// The value of the attribute on the first element of the name, or a null text.
QString attribute(const QByteArray& document, const QString& element, const QString& name)
{
    // A missing element and a missing attribute both give a null text, so a caller that expects
    // null should know by another check that the element is there. Later elements of the same name
    // are not looked at.
    QXmlStreamReader reader(document);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == element)
            return reader.attributes().value(name).toString();
    }
    return QString();
}

} // namespace

// Qt Test runs each private slot as a test and calls it once per row of the slot with the same
// name and "_data", where there is one. A new row therefore needs no new code in the test body.
class TestZriWriter : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and every data row, so state left in the singletons by an earlier row
    // cannot reach the next.
    void init() { testSupport::resetSingletons(); }
    // Runs once after the last test and leaves clean singletons to whatever follows in the same
    // process.
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void surfaceModelMatchesGoldenFile()
    {
        auto model = surfaceModel();
        // A null project is enough here, since the default options do not ask for visible elements
        // only.
        ZriWriter writer(nullptr);
        testSupport::RecordingProgress progress;
        bool ok = false;
        const QByteArray document = writeModel(writer, model.get(), &progress, &ok);
        QVERIFY(ok);
        // Code 1 stands for a written document. Elsewhere in these tests 0 is the code of an
        // aborted or empty export and -1 that of a model the format cannot carry.
        QCOMPARE(writer.result().code, 1);
        compareWithGolden(document, QStringLiteral("golden-surface.zrixml"));
    }

    void containersProxyPointAndTextMatchGoldenFile()
    {
        // This one model covers nesting, the composite flag, a reference between objects and a
        // shared material in a single comparison.
        auto model = mixedModel();
        ZriWriter writer(nullptr);
        testSupport::RecordingProgress progress;
        const QByteArray document = writeModel(writer, model.get(), &progress);
        compareWithGolden(document, QStringLiteral("golden-mixed.zrixml"));
    }

    // Lengths and stations with six significant digits, the alignment's numbers as integers.
    void alignmentLinesAndGenericObjectsCarryTheirAttributes()
    {
        // Numbers are given to the material first and then to the objects in tree order: grey 1, r
        // 2, a 3, l 4, g 5. The expected elements below rest on this.
        Model model(QStringLiteral("m"));
        Material* grey = addMaterial(model, QStringLiteral("grey"), QStringLiteral("Grey"));
        auto* root
            = new GeometricContainer(model.getRoot(), QStringLiteral("r"), QStringLiteral("R"));
        auto* axis = new domainGeometry3D::ObjectAlignment(
            root, QStringLiteral("a"), QStringLiteral("Axis"));
        domainGeometry3D::AlignmentSegment straight;
        straight.type = 1;
        // More digits than the document keeps: with six significant digits 123.4567891 is written
        // as 123.457.
        straight.length = 123.4567891;
        straight.endPoint = geometry3D::Point(123.4567891, 0, 0);
        // The 2 and 3 come back as version and type, and 1000.5 as staStart, which fits in six
        // digits and so keeps its fraction.
        axis->setSegments(2, 3, {straight}, 1000.5, 0);
        axis->setMaterial(grey);
        (new domainGeometry3D::ObjectLines(root, QStringLiteral("l"), QStringLiteral("Edges")))
            ->setMaterial(grey);
        new domainGeometry3D::GenericElement(root, QStringLiteral("g"), QStringLiteral("Data"));

        ZriWriter writer(nullptr);
        testSupport::RecordingProgress progress;
        const QByteArray document = writeModel(writer, &model, &progress);
        QVERIFY(document.contains(
            R"(<objectAlignment ID="3" name="Axis" len="123.457" version="2" type="3" staStart="1000.5" matID="1"/>)"));
        QVERIFY(document.contains(R"(<objectLines ID="4" name="Edges" matID="1"/>)"));
        // The generic element has no material and is written without a matID, unlike a point
        // without one, which gets matID="ERROR".
        QVERIFY(document.contains(R"(<genericObject ID="5" name="Data"/>)"));
    }

    void projectDocumentWithoutModelsWritesNothing()
    {
        ZriWriter writer(nullptr);
        // Starts as the opposite of the expected value, so the check proves that the write has set
        // it.
        bool ok = true;
        QVERIFY(writeProject(writer, {}, &ok).isEmpty());
        QVERIFY(!ok);
        QCOMPARE(writer.result().code, 0);
        QCOMPARE(writer.result().text, QStringLiteral("No models"));
    }

    void projectDocumentCarriesTheProjectAttributes()
    {
        auto first = surfaceModel();
        auto second = mixedModel();
        ZriWriter writer(nullptr);
        bool ok = false;
        // The list holds borrowed pointers; the two models stay owned by the test and must outlive
        // the write.
        const QByteArray document = writeProject(writer, {first.get(), second.get()}, &ok);
        QVERIFY(ok);
        // The first model names "App" as its own source application, so this shows that a project
        // document does not take the value from its models.
        QCOMPARE(attribute(document, "objects", "sourceApp"), QStringLiteral("VELMAR QUON"));
        QCOMPARE(attribute(document, "objects", "zriversion"), QStringLiteral("1.4"));
        // The first model has a source format, yet the attribute must be absent. The checks above
        // already proved that the objects element exists, so null cannot come from a missing
        // element.
        QVERIFY(attribute(document, "objects", "sourceFormat").isNull());
        // One section of reference elements for all models.
        QCOMPARE(document.count("<extendedObjectSection version=\"1.5\""), 1);
        // Each of the two models has one top container and keeps it as its own root. The trailing
        // space limits the count to start tags with attributes.
        QCOMPARE(document.count("<rootContainer "), 2);
    }

    void surfacesAreLaidOutBySurfaceMode_data()
    {
        // The expected lists start after the "rootContainer r" line, which is the same in every
        // row and is cut off in the test.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("withPart");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("every surface as object3D")
            << 0 << true
            << QStringList {"object3D host", "object3D part -> host negative=false",
                   "object3D o1 -> host negative=true", "object3D o2 -> host negative=true"};
        // The host turns into a composite container and its part becomes a plain object3D inside
        // it. The openings then refer to the part, because the host is no longer an object3D they
        // could refer to.
        QTest::newRow("composite container")
            << 1 << true
            << QStringList {"container host composite", "object3D part",
                   "object3D o1 -> part negative=true", "object3D o2 -> part negative=true",
                   "/container"};
        // The same mode without a part gives no container, so the result equals that of mode 0.
        QTest::newRow("openings only stay object3D")
            << 1 << false
            << QStringList {"object3D host", "object3D o1 -> host negative=true",
                   "object3D o2 -> host negative=true"};
        // The part exists in the model but leaves no line, while the openings are still written
        // and refer to the host.
        QTest::newRow("parts left out")
            << 2 << true
            << QStringList {"object3D host", "object3D o1 -> host negative=true",
                   "object3D o2 -> host negative=true"};
    }

    void surfacesAreLaidOutBySurfaceMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, withPart);
        QFETCH(QStringList, expected);
        Model model(QStringLiteral("m"));
        Material* grey = addMaterial(model, QStringLiteral("grey"), QStringLiteral("Grey"));
        auto* root
            = new GeometricContainer(model.getRoot(), QStringLiteral("r"), QStringLiteral("R"));
        auto* host = new Surface(root, QStringLiteral("host"), QStringLiteral("Host"));
        // A part is a surface whose parent is the host; it is written with negative=false.
        if (withPart)
            new Surface(host, QStringLiteral("part"), QStringLiteral("Part"));
        // Openings are made without a parent and joined through addOpening, which is what sets
        // them apart from parts and makes them negative=true.
        for (const QString& id : {QStringLiteral("o1"), QStringLiteral("o2")})
            host->addOpening(new Surface(nullptr, id, id));
        // Every child of the host here is a Surface, so the result of the cast is used without a
        // check.
        for (model::IContainerObject* node : host->getChildren())
            dynamic_cast<Surface*>(node)->setMaterial(grey);
        host->setMaterial(grey);

        ZriWriter writer(nullptr);
        ExportOptions options;
        options.surfaceMode = mode;
        writer.setExportOptions(options);
        testSupport::RecordingProgress progress;
        const QStringList objects = objectsOf(writeModel(writer, &model, &progress));
        QCOMPARE(objects.mid(1), expected);
    }

    // A proxy stands in the file whatever the view shows of its target, and whether or not the
    // target is resolved; only exportProxies and visible-only exports leave proxies out.
    void proxiesAreWrittenWhateverTheirTargetShows_data()
    {
        QTest::addColumn<bool>("exportProxies");
        QTest::addColumn<bool>("visibleOnly");
        QTest::addColumn<QStringList>("expected");
        // The test hides the target in every row, so this row shows that hiding matters only when
        // visibleOnly is set. The proxy inside another proxy gets its own line.
        QTest::newRow("all proxies")
            << true << false
            << QStringList {"rootContainer r", "objectPoint target", "objectProxy hidden -> target",
                   "objectProxy nested -> target", "objectProxy unresolved -> elsewhere"};
        // The target is still written although it is hidden; the three proxies go, the nested one
        // included.
        QTest::newRow("no proxies")
            << false << false << QStringList {"rootContainer r", "objectPoint target"};
        // Here visibleOnly outweighs exportProxies: the proxies are not hidden themselves and
        // still do not appear. The container remains, being shown, although nothing in it is
        // written.
        QTest::newRow("visible only") << true << true << QStringList {"rootContainer r"};
    }

    void proxiesAreWrittenWhateverTheirTargetShows()
    {
        QFETCH(bool, exportProxies);
        QFETCH(bool, visibleOnly);
        QFETCH(QStringList, expected);
        ShownModel shown;
        auto* root = shown.add<GeometricContainer>(nullptr, "r");
        auto* target = shown.add<ObjectPoint>(root, "target");
        target->setPoint(geometry3D::Point(0, 0, 0));
        auto* hidden = shown.add<GeometricProxy>(root, "hidden");
        hidden->setReferencedObject(target);
        shown.add<GeometricProxy>(hidden, "nested")->setReferencedObject(target);
        // Giving an identifier in place of an object leaves the proxy unresolved, as no object
        // called "elsewhere" exists in the model.
        shown.add<GeometricProxy>(root, "unresolved")->setReferencedId("elsewhere");
        shown.show();
        // Comes after show(), once the project knows the model the target belongs to.
        shown.hide(target);

        ExportOptions options;
        options.exportProxies = exportProxies;
        options.visibleOnly = visibleOnly;
        QCOMPARE(objectsOf(shown.write(options)), expected);
    }

    // With current materials the used materials are written in the order of their first use
    // in the model's tree, the same in every run.
    void usedMaterialsAreWrittenInOrderOfFirstUse()
    {
        Model model(QStringLiteral("m"));
        auto* root
            = new GeometricContainer(model.getRoot(), QStringLiteral("r"), QStringLiteral("R"));
        QList<Material*> materials;
        for (int i = 0; i < 16; ++i)
            materials << addMaterial(
                model, QStringLiteral("m%1").arg(i), QStringLiteral("M%1").arg(i));
        QStringList expected;
        // The points are appended while i counts down, so this loop's order is the order in the
        // tree, and expected is filled in the same pass.
        for (int i = 15; i >= 0; --i) {
            auto* point = new ObjectPoint(root, QStringLiteral("p%1").arg(i), QString());
            // 7 and 16 share no factor, so i * 7 % 16 hits each material exactly once. i = 15
            // gives 105 % 16 = 9, i = 14 gives 2 and i = 13 gives 11, so the use order M9, M2, M11
            // is neither the model's order nor its reverse.
            point->setMaterial(materials.at((i * 7) % 16));
            expected << materials.at((i * 7) % 16)->getName();
        }
        ZriWriter writer(nullptr);
        ExportOptions options;
        options.currentMaterials = true;
        writer.setExportOptions(options);
        testSupport::RecordingProgress progress;
        QCOMPARE(materialsOf(writeModel(writer, &model, &progress)), expected);
        // Without current materials the model's own order holds.
        writer.setExportOptions(ExportOptions());
        // The same writer is used again, which also shows that the order collected in the first
        // run does not carry over.
        const QStringList own = materialsOf(writeModel(writer, &model, &progress));
        QCOMPARE(own.size(), 16);
        QCOMPARE(own.first(), QStringLiteral("M0"));
        QCOMPARE(own.at(1), QStringLiteral("M1"));
    }

    // An element coloured by a material its model does not own keeps its original material;
    // the other material is numbered but not written.
    void foreignMaterialsAreNumberedButNotWritten()
    {
        Model model(QStringLiteral("m"));
        Material* own = addMaterial(model, QStringLiteral("own"), QStringLiteral("Own"));
        // Not added to the model, which is what makes it foreign.
        Material scheme(nullptr, QStringLiteral("scheme"), QStringLiteral("Scheme"));
        auto* root
            = new GeometricContainer(model.getRoot(), QStringLiteral("r"), QStringLiteral("R"));
        auto* coloured = new Surface(root, QStringLiteral("s"), QStringLiteral("S"));
        coloured->setMaterial(own);
        // The second call replaces the current material, while the first one remains the element's
        // original material.
        coloured->setMaterial(&scheme);
        // A point without a material, to show what is written as matID in that case.
        new ObjectPoint(root, QStringLiteral("bare"), QStringLiteral("Bare"));

        ZriWriter writer(nullptr);
        testSupport::RecordingProgress progress;
        const QByteArray document = writeModel(writer, &model, &progress);
        QCOMPARE(materialsOf(document), QStringList {"Own"});
        QCOMPARE(writer.foreignMaterialList(), QList<Material*> {&scheme});
        // The numbers run own 1, scheme 2, r 3, s 4, bare 5. The foreign material takes number 2
        // even though no material element is written for it, which is why the surface below has ID
        // 4.
        QCOMPARE(idMappingOf(document).value(2), QStringLiteral("scheme"));
        // matID 1 is the original material Own, not the colour the surface currently has.
        QVERIFY(document.contains(R"(<object3D ID="4" matID="1" name="S"/>)"));
        QVERIFY(document.contains(R"(name="Bare" matID="ERROR")"));

        ExportOptions options;
        options.currentMaterials = true;
        writer.setExportOptions(options);
        const QByteArray current = writeModel(writer, &model, &progress);
        QCOMPARE(materialsOf(current), QStringList {"Scheme"});
        // Numbering starts again at 1 for each write. Own is no longer used and gets no number, so
        // Scheme is 1, r is 2 and s is 3, and matID 1 now means Scheme.
        QVERIFY(current.contains(R"(<object3D ID="3" matID="1" name="S"/>)"));
    }

    void firstRootContainerOnlyLeavesLaterRootsOut()
    {
        Model model(QStringLiteral("m"));
        Material* first = addMaterial(model, QStringLiteral("first"), QStringLiteral("First"));
        Material* second = addMaterial(model, QStringLiteral("second"), QStringLiteral("Second"));
        // The order of construction decides which container counts as the first root, so a must be
        // made before b.
        auto* a = new GeometricContainer(model.getRoot(), QStringLiteral("a"), QStringLiteral("A"));
        auto* b = new GeometricContainer(model.getRoot(), QStringLiteral("b"), QStringLiteral("B"));
        (new Surface(a, QStringLiteral("sa"), QStringLiteral("SA")))->setMaterial(first);
        (new Surface(b, QStringLiteral("sb"), QStringLiteral("SB")))->setMaterial(second);

        ZriWriter writer(nullptr);
        ExportOptions options;
        options.firstRootContainerOnly = true;
        // Without this all materials of the model would be written, and the test could not show
        // that the one used only below b drops out.
        options.currentMaterials = true;
        writer.setExportOptions(options);
        testSupport::RecordingProgress progress;
        const QByteArray document = writeModel(writer, &model, &progress);
        QCOMPARE(objectsOf(document), (QStringList {"rootContainer a", "object3D sa"}));
        // The skipped root leaves no gaps: the numbers 1 to 3 go to the material, the container
        // and the surface that are written.
        QCOMPARE(idMappingOf(document).values(), (QStringList {"first", "a", "sa"}));
    }

    void commonRootHoldsTheModelsContainersUnderTheModelsNames()
    {
        Model three(QStringLiteral("m3"));
        three.setName(QStringLiteral("Three"));
        for (const char* id : {"c1", "c2", "c3"})
            new GeometricContainer(
                three.getRoot(), QString::fromLatin1(id), QStringLiteral("own name"));
        // Points go into the first and third container, so c2 stays empty and is missing from the
        // expected list.
        new ObjectPoint(dynamic_cast<GeometricContainer*>(three.getRoot()->childAt(0)), "p1", "P1");
        new ObjectPoint(dynamic_cast<GeometricContainer*>(three.getRoot()->childAt(2)), "p3", "P3");
        Model one(QStringLiteral("m1"));
        one.setName(QStringLiteral("One"));
        new ObjectPoint(new GeometricContainer(one.getRoot(), "c", "own name"), "p", "P");

        ZriWriter writer(nullptr);
        ExportOptions options;
        options.useCommonRoot = true;
        writer.setExportOptions(options);
        bool ok = false;
        const QByteArray document = writeProject(writer, {&three, &one}, &ok);
        QVERIFY(ok);
        const QMap<int, QString> ids = idMappingOf(document);
        // The identifier of the common root belongs to none of the models, so the test cannot
        // state it and reads it from the last entry, the highest number.
        const QString commonRoot = ids.last();
        // The highest number equals the count of entries, so the numbering has no gaps even with
        // the empty container left out.
        QCOMPARE(ids.lastKey(), ids.size());
        QCOMPARE(objectsOf(document),
            (QStringList {"rootContainer " + commonRoot, "container c1", "objectPoint p1",
                "/container", "container c3", "objectPoint p3", "/container", "container c",
                "objectPoint p", "/container"}));
        QVERIFY(document.contains(R"(name="CommonRoot")"));
        QVERIFY(document.contains(R"(name="Three 1")"));
        // The suffix is the container's position in its model and not a running count, so c3 is
        // still 3 after c2 was dropped. A model with a single container gets its plain name, as
        // with One.
        QVERIFY(document.contains(R"(name="Three 3")"));
        QVERIFY(document.contains(R"(name="One")"));
        // The names under the common root exist in the document alone; the model is unchanged
        // after the export.
        QCOMPARE(three.getRoot()->childAt(0)->getObject()->getName(), QStringLiteral("own name"));
    }

    // Cancelling ends every section early but closes the document well-formed, and the result
    // says so even when the cancelling sink is no longer the writer's current one afterwards.
    void cancelledWriteIsWellFormedAndReportedAsAborted_data()
    {
        QTest::addColumn<int>("cancelAfter");
        QTest::newRow("at once") << 0;
        // The number counts how often the writer asks about cancelling. If the writer comes to ask
        // more or less often, this row lands in another section and the number must follow.
        QTest::newRow("in the object section") << 4;
    }

    void cancelledWriteIsWellFormedAndReportedAsAborted()
    {
        QFETCH(int, cancelAfter);
        auto model = mixedModel();
        ZriWriter writer(nullptr);
        testSupport::RecordingProgress progress;
        // Zero cancels from the very first query, and -1 turns cancelling off.
        progress.cancelFromQuery = cancelAfter;
        bool ok = true;
        const QByteArray document = writeModel(writer, model.get(), &progress, &ok);
        QVERIFY(!ok);
        QCOMPARE(writer.result().code, 0);
        QCOMPARE(writer.result().text, QStringLiteral("Aborted"));
        QVERIFY(isWellFormed(document));
        // In both rows the cancel must come before the point is written, so its tag may not
        // appear, although the document is closed properly.
        QVERIFY(!document.contains("<objectPoint"));
        // The sink passed to the call is not kept after it, so the result checked above cannot
        // have been worked out by asking the sink again.
        QVERIFY(!writer.progress());
    }

    void modelFileIsWrittenWhole()
    {
        testSupport::TempFolder folder;
        // The file starts with known content, so an untouched file can be told from a replaced
        // one.
        const QString path = folder.writeFile("model.zrixml", "old");
        auto model = surfaceModel();
        ZriWriter writer(nullptr);
        testSupport::RecordingProgress progress;
        progress.cancelFromQuery = 0;
        basic::ErrorCode result = writer.writeModelFile(model.get(), path, &progress);
        // An aborted write must leave the old content as it was, not a shortened document.
        QCOMPARE(result.code, 0);
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
        // Closed before the next write replaces the file, and because a QFile that is still open
        // cannot be opened again below.
        old.close();

        // The same writer has to succeed right after an aborted write, so no trace of the cancel
        // may remain in it.
        progress.cancelFromQuery = -1;
        result = writer.writeModelFile(model.get(), path, &progress);
        QCOMPARE(result.code, 1);
        QVERIFY(old.open(QIODevice::ReadOnly));
        const QByteArray written = old.readAll();
        QVERIFY(written.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<objects "));
        QVERIFY(isWellFormed(written));
    }

    // The document has no record for a point cloud, at whatever depth it stands: the model
    // file is refused with the reason, and the old file stays.
    void pointCloudsAreNotWritten_data()
    {
        QTest::addColumn<bool>("inContainer");
        QTest::newRow("below the root") << false;
        QTest::newRow("in a container") << true;
    }
    void pointCloudsAreNotWritten()
    {
        QFETCH(bool, inContainer);
        testSupport::TempFolder folder;
        const QString path = folder.writeFile("model.zrixml", "old");
        auto model = surfaceModel();
        model::IContainer* parent = model->getRoot();
        // Takes the container c-walls, which puts the cloud one level deeper than the root.
        if (inContainer)
            parent = dynamic_cast<GeometricContainer*>(parent->childAt(0));
        QVERIFY(parent);
        auto* cloud = new domainLaserScan::PointCloud(parent, QStringLiteral("pc"), QString());
        // One point is enough for the refusal; the surface in the same model does not save the
        // export.
        cloud->addPoint(geometry3D::Point(1, 2, 3), basic::Color3());
        ZriWriter writer(nullptr);
        const basic::ErrorCode result = writer.writeModelFile(model.get(), path, nullptr);
        // The refusal has its own code, apart from the 0 of an aborted write, and the text names
        // the model so that the user can find it.
        QCOMPARE(result.code, -1);
        QCOMPARE(result.text,
            QStringLiteral("The model 'Surface model' holds point clouds that the zrixml format "
                           "cannot carry; nothing was written."));
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
    }

    // The data of many elements go to the device in several writes, some while the next
    // batch is formatted: a write the device refuses at any of them fails the document.
    void refusedWriteFailsTheDocument_data()
    {
        // The share is a fraction of the length of the whole document, so the rows stay in their
        // sections when the model's size changes.
        QTest::addColumn<double>("share");
        QTest::newRow("in the first batch of data") << 0.3;
        QTest::newRow("in a later batch") << 0.9;
        // Of a document of 1000000 bytes this leaves the last 10, so the refused write is among
        // the final ones, where no later data could bring the error to light.
        QTest::newRow("at the end tags") << 0.99999;
    }
    void refusedWriteFailsTheDocument()
    {
        QFETCH(double, share);
        auto model = manySurfacesModel(9000);
        ZriWriter writer(nullptr);
        bool ok = false;
        // A first complete write supplies the length from which the failing place is computed, so
        // it has to succeed.
        const QByteArray whole = writeModel(writer, model.get(), nullptr, &ok);
        QVERIFY(ok);
        FailingOnceDevice device(qint64(share * whole.size()));
        QXmlStreamWriter xml(&device);
        xml.setAutoFormatting(true);
        // The place was measured on another document, so this one needs the same layout for the
        // share to fall where the row says.
        xml.setAutoFormattingIndent(2);
        const bool written = writer.writeModel(model.get(), xml, nullptr);
        // Either sign of failure will do: the writer returns false, or the stream writer has
        // recorded the error. The device accepts the later writes, so an unchecked refusal would
        // show neither.
        QVERIFY(!written || xml.hasError());
    }

    void unwritableModelFileIsAFailure_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing folder") << "missing/model.zrixml";
        // The target name belongs to an existing directory, so it cannot be opened as a file.
        QTest::newRow("a folder in the way") << "folder";
    }

    void unwritableModelFileIsAFailure()
    {
        QFETCH(QString, name);
        testSupport::TempFolder folder;
        // Writing a file inside it is what creates the directory named in the second row; the
        // first row's directory is not created.
        folder.writeFile("folder/inside", "x");
        auto model = surfaceModel();
        ZriWriter writer(nullptr);
        const basic::ErrorCode result
            = writer.writeModelFile(model.get(), folder.filePath(name), nullptr);
        QVERIFY(result.failed());
        QVERIFY(result.text.contains(folder.filePath(name)));
        // Asks for a file and not for mere existence, since in the second row the path exists as a
        // directory.
        QVERIFY(!QFileInfo(folder.filePath(name)).isFile());
        // A null model is reported as a failure in the same way, and no empty file is left behind.
        QVERIFY(writer.writeModelFile(nullptr, folder.filePath("none.zrixml"), nullptr).failed());
        QVERIFY(!QFileInfo::exists(folder.filePath("none.zrixml")));
    }

    // A name with a character XML cannot hold fails the file, the old file staying; half of a
    // surrogate pair at its end is left out, where the stream writer failed the whole file.
    void elementNamesXmlCannotHold_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("readBack");
        // U+0001 is a character that XML 1.0 does not allow even in escaped form, so it cannot be
        // written at all.
        QTest::newRow("control character") << QStringLiteral("Wall\x01") << false << QString();
        // 0xD800 is the first half of a surrogate pair with no second half after it. The four
        // letters before it must come back unchanged.
        QTest::newRow("half of a pair")
            << QStringLiteral("Wall") + QChar(0xD800) << true << QStringLiteral("Wall");
    }
    void elementNamesXmlCannotHold()
    {
        QFETCH(QString, name);
        QFETCH(bool, written);
        QFETCH(QString, readBack);
        testSupport::TempFolder folder;
        const QString path = folder.writeFile("model.zrixml", "old");
        ShownModel shown;
        // The element first gets its identifier as name, which setName then replaces. The model is
        // not added to the project here, as nothing depends on visibility.
        shown
            .add<domainGeometry3D::GenericElement>(shown.add<GeometricContainer>(nullptr, "r"), "g")
            ->setName(name);
        ZriWriter writer(&shown.globalProject);
        const basic::ErrorCode result = writer.writeModelFile(shown.model.get(), path, nullptr);
        // One comparison covers both rows: code 1 where a file is expected, any other code where
        // not.
        QCOMPARE(result.code == 1, written);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // After a failure there is nothing to parse; the check is that the old content is intact.
        if (!written) {
            QCOMPARE(bytes, QByteArray("old"));
            return;
        }
        QVERIFY(isWellFormed(bytes));
        QCOMPARE(
            attribute(bytes, QStringLiteral("genericObject"), QStringLiteral("name")), readBack);
    }

    void visibleOnlyExportWritesWhatTheViewShows_data()
    {
        QTest::addColumn<bool>("keptContainersOnly");
        QTest::addColumn<QStringList>("expected");
        // Container c is shown itself but its single point is hidden, so it is written empty.
        QTest::newRow("shown container kept")
            << false << QStringList {"rootContainer r", "object3D s1", "container c", "/container"};
        // With keptContainersOnly a container in which nothing is left goes too, so the lines for
        // c disappear.
        QTest::newRow("kept containers only")
            << true << QStringList {"rootContainer r", "object3D s1"};
    }

    void visibleOnlyExportWritesWhatTheViewShows()
    {
        QFETCH(bool, keptContainersOnly);
        QFETCH(QStringList, expected);
        ShownModel shown;
        Material* a = addMaterial(*shown.model, QStringLiteral("a"), QStringLiteral("A"));
        Material* b = addMaterial(*shown.model, QStringLiteral("b"), QStringLiteral("B"));
        auto* root = shown.add<GeometricContainer>(nullptr, "r");
        shown.add<Surface>(root, "s1")->setMaterial(a);
        auto* hiddenSurface = shown.add<Surface>(root, "s2");
        // Both users of material b get hidden, so b must vanish from the materials along with
        // them.
        hiddenSurface->setMaterial(b);
        auto* container = shown.add<GeometricContainer>(root, "c");
        auto* hiddenPoint = shown.add<ObjectPoint>(container, "q");
        hiddenPoint->setPoint(geometry3D::Point(1, 1, 1));
        hiddenPoint->setMaterial(b);
        // The proxy itself stays shown; it is left out of the visible-only export all the same.
        shown.add<GeometricProxy>(root, "x")->setReferencedObject(hiddenPoint);
        shown.show();
        shown.hide(hiddenSurface);
        shown.hide(hiddenPoint);

        ExportOptions options;
        options.visibleOnly = true;
        options.keptContainersOnly = keptContainersOnly;
        const QByteArray document = shown.write(options);
        QCOMPARE(objectsOf(document), expected);
        // currentMaterials is not set, yet b is missing: visibleOnly alone limits the materials to
        // those of written elements.
        QCOMPARE(materialsOf(document), QStringList {"A"});
        const QStringList ids = idMappingOf(document).values();
        QVERIFY(!ids.contains("b"));
        QVERIFY(!ids.contains("s2"));
        QVERIFY(!ids.contains("q"));
        // A container is numbered exactly when it is written, so the identifiers follow the option
        // as the objects do.
        QCOMPARE(ids.contains("c"), !keptContainersOnly);
    }

    // A hidden surface stands in a visible-only export when one of its parts is shown, so that
    // the part keeps its host.
    void hiddenHostOfAShownPartIsWritten()
    {
        ShownModel shown;
        auto* root = shown.add<GeometricContainer>(nullptr, "r");
        auto* host = shown.add<Surface>(root, "host");
        // The one surface left shown. Its line refers to the host, which is why the host must be
        // written despite being hidden.
        shown.add<Surface>(host, "part");
        auto* hiddenPart = shown.add<Surface>(host, "hidden part");
        shown.show();
        shown.hide(host);
        // A second part shows that writing the host for one part does not bring back the others.
        shown.hide(hiddenPart);
        ExportOptions options;
        options.visibleOnly = true;
        QCOMPARE(objectsOf(shown.write(options)),
            (QStringList {
                "rootContainer r", "object3D host", "object3D part -> host negative=false"}));
    }

    void projectExportLeavesOutModelsWithoutShownElements()
    {
        ShownModel shown;
        shown.add<ObjectPoint>(shown.add<GeometricContainer>(nullptr, "r"), "p")
            ->setPoint(geometry3D::Point(0, 0, 0));
        Model hiddenModel(QStringLiteral("hidden-model"));
        hiddenModel.setName(QStringLiteral("Hidden"));
        auto* hiddenPoint = new ObjectPoint(
            new GeometricContainer(hiddenModel.getRoot(), QStringLiteral("h"), QStringLiteral("H")),
            QStringLiteral("q"), QStringLiteral("Q"));
        hiddenPoint->setPoint(geometry3D::Point(0, 0, 0));
        // The second model is built by hand, so its point is registered here as ShownModel::add
        // does for the first.
        hiddenModel.getRepository()->addObject(hiddenPoint);
        shown.show();
        shown.project->addModel(&hiddenModel);
        shown.hide(hiddenPoint);

        ZriWriter writer(&shown.globalProject);
        ExportOptions options;
        options.visibleOnly = true;
        writer.setExportOptions(options);
        testSupport::RecordingProgress progress;
        // The writeProject helper passes no sink, so the message about the removed model can only
        // be caught by one set on the writer itself.
        writer.setProgress(&progress);
        bool ok = false;
        const QByteArray document = writeProject(writer, {shown.model.get(), &hiddenModel}, &ok);
        QVERIFY(ok);
        QVERIFY(progress.messages.contains(
            "Model [Hidden] with only invisible objects removed from export list."));
        QCOMPARE(objectsOf(document), (QStringList {"rootContainer r", "objectPoint p"}));

        // With every model removed the export ends as it does for an empty list: no output, and
        // the text "No models".
        QVERIFY(writeProject(writer, {&hiddenModel}, &ok).isEmpty());
        QVERIFY(!ok);
        QCOMPARE(writer.result().text, QStringLiteral("No models"));
        // ShownModel takes only its own model out of the project. This one is a local that is
        // destroyed before shown, so it has to be removed by hand.
        shown.project->removeModel(&hiddenModel);
    }

    void rootTranslationFollowsTheLocation_data()
    {
        QTest::addColumn<bool>("writeTranslation");
        QTest::addColumn<bool>("globalPointSet");
        QTest::addColumn<QString>("expected");
        // The offset is the global point minus the model point: 110 - 100 = 10, 220 - 200 = 20 and
        // 0.5 - 0 = 0.5, each with six decimals.
        QTest::newRow("offset written") << true << true << "10.000000 20.000000 0.500000";
        QTest::newRow("option off") << false << true << "0 0 0";
        // One of the two points is not enough. Without the global point no offset is written, and
        // the text is the short "0 0 0".
        QTest::newRow("reference points not set") << true << false << "0 0 0";
    }

    void rootTranslationFollowsTheLocation()
    {
        QFETCH(bool, writeTranslation);
        QFETCH(bool, globalPointSet);
        QFETCH(QString, expected);
        ShownModel shown;
        shown.add<GeometricContainer>(nullptr, "r");
        domainGeometry::LocationData& location = shown.project->getLocationData();
        location.setModelRefPoint(100, 200, 0);
        if (globalPointSet)
            location.setGlobalRefPoint(110, 220, 0.5);
        ExportOptions options;
        options.writeTranslation = writeTranslation;
        QCOMPARE(attribute(shown.write(options), "rootContainer", "vTrans"), expected);
    }

    void referenceElementsGoToTheExtendedSection()
    {
        Model model(QStringLiteral("m"));
        Material* grey = addMaterial(model, QStringLiteral("grey"), QStringLiteral("Grey"));
        auto* root
            = new GeometricContainer(model.getRoot(), QStringLiteral("r"), QStringLiteral("R"));
        auto* composite = new GeometricContainer(root, QStringLiteral("c"), QStringLiteral("C"));
        composite->setComposite(true);
        // The lines have no parent and hang on the container through setReference alone, so they
        // are not among its children.
        auto* outline = new domainGeometry3D::ObjectLines(
            nullptr, QStringLiteral("outline"), QStringLiteral("Outline"));
        outline->setMaterial(grey);
        composite->setReference(outline);

        ZriWriter writer(nullptr);
        testSupport::RecordingProgress progress;
        const QByteArray document = writeModel(writer, &model, &progress);
        // The container refers to the outline by number, but the outline's own line follows after
        // the container has ended.
        QCOMPARE(objectsOf(document),
            (QStringList {"rootContainer r", "container c -> outline composite", "/container",
                "objectLines outline"}));
        const int extended = document.indexOf("<extendedObjectSection");
        // indexOf returns -1 for text that is not found, and then the next check would pass
        // without any section, so this one comes first.
        QVERIFY(extended > 0);
        QVERIFY(document.indexOf("<objectLines") > extended);
    }

    void buildingStructureElementsAreNumberedAndListed()
    {
        bimTestSupport::TestBimProject project;
        domainBuildingStructure::BuildingStructureModel* structure
            = project.getDomainBuildingStructure()->getProject()->createModel();
        domainBuildingStructure::BuildingStructureElement* top = structure->getRootElement();
        // The level is a child of the root element, which gives one element to be written below
        // one that is not.
        new domainBuildingStructure::BuildingStructureElement(domainBuildingStructure::typeBsLevel,
            top, QStringLiteral("L1"), QStringLiteral("Level 1"));
        auto model = surfaceModel();
        ZriWriter writer(&project);
        ExportOptions options;
        options.buildingStructureModel = structure;
        writer.setExportOptions(options);
        testSupport::RecordingProgress progress;
        const QByteArray document = writeModel(writer, model.get(), &progress);
        // The exact text with its line breaks proves that the three entries follow each other
        // directly, in this order.
        QVERIFY(document.contains("<section name=\"extendedObjectSection\"/>\n    <section "
                                  "name=\"topologySection\"/>\n    <section "
                                  "name=\"objectDataSection\"/>"));
        // The levels follow the model's objects; the root, which is never written, has no number.
        const QMap<int, QString> ids = idMappingOf(document);
        // Numbers run from 1 without gaps, so the number equal to the count is the last one given,
        // and it belongs to the level.
        QCOMPARE(ids.value(ids.size()), QStringLiteral("L1"));
        QVERIFY(!ids.values().contains(top->getID()));
    }

    // Identifiers held in xs:ID and xs:IDREF values are numbered, right before their object.
    void identifierValuesAreNumberedBeforeTheirObject()
    {
        // The properties are set by the identifier "c-walls", so the container goes into the
        // repository first.
        auto model = surfaceModel();
        model->getRepository()->addObject(
            dynamic_cast<model::Element*>(model->getRoot()->childAt(0)));
        QVERIFY(model->setObjectPropertyValue(QStringLiteral("c-walls"), QStringLiteral("Partner"),
            model::DataTypeIDREF, 1, QStringLiteral("partner-id"), true, false));
        // A plain text value as counterpart: only the type of the value decides whether it is
        // numbered, so this one must not turn up among the identifiers.
        QVERIFY(model->setObjectPropertyValue(QStringLiteral("c-walls"), QStringLiteral("Note"),
            model::DataTypeString, 1, QStringLiteral("not an id"), true, false));
        ZriWriter writer(nullptr);
        testSupport::RecordingProgress progress;
        const QMap<int, QString> ids = idMappingOf(writeModel(writer, model.get(), &progress));
        // The referenced identifier takes number 2, ahead of its container with 3. No object with
        // that identifier exists in the model, and it is numbered all the same.
        QCOMPARE(ids.values(), (QStringList {"mat-concrete", "partner-id", "c-walls", "s-wall"}));
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output is included here,
// after the definition it needs.
VELMAR_TEST(TestZriWriter)
#include "tst_zriwriter.moc"
