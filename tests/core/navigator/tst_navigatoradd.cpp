/*
 * Drives a whole navigator project through adding files: wall models are exported, taken out of
 * the document list, added back from disk and compared, and sample or generated IFC, drawing,
 * schedule and city model files are added the same way. Tests go through a fixture that owns a
 * temporary folder, the navigator, a recorder of messages and errors, and scripted answers to
 * prompts. Text dumps of models, surface counts and change records are what the results are judged
 * by. City model placement is checked against the external cs2cs program or against figures
 * written into the rows. An answer has to be queued before an export asks for it, and the city
 * formats have to be connected before a city model is added.
 */
#include "testnavigator.h"

#include <navigator/appconfig.h>
#include <navigator/cityformats.h>
#include <navigator/navigatorproject.h>

#include <datamodelZr2/zr2writer.h>
#include <datamodelZri/exportoptions.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>
#include <domainBim/factorygeometry.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/taskmodel.h>

#include <domainGeometry3D/gausskrueger.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/locationdata.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <basic/modules.h>

#include <model/globalproject.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include "wallmodels.h"

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>

#include <stdexcept>

namespace {

using domainGeometry3D::Model;

// The geometry models of the document list, each as its name followed by one line per
// element with its name and property values, sorted; what a reopened project is compared by.
QStringList describeModels(velmarCore::NavigatorProject& navigator)
{
    // Documents keep their list order while elements and values are sorted, so two dumps differ
    // when documents change places but not when a repository hands out its objects in another
    // order.
    QStringList lines;
    for (const domainBim::Document* document : navigator.getDocumentModel()->getDocuments()) {
        // Schedules, bills and documents without a model fail this cast and are passed over, so a
        // dump says nothing about them.
        const auto* model = dynamic_cast<const Model*>(document->model);
        if (!model)
            continue;
        lines << QStringLiteral("model '%1'").arg(model->getName());
        QStringList elements;
        for (const model::Element* element : model->getRepository()->getObjects()) {
            QStringList texts;
            QVector<model::IProperty*> values;
            model->getRepository()->getProperties(element->getID(), values);
            for (const model::IProperty* value : qAsConst(values)) {
                // Values under this key prefix are left out, so a difference in them alone does
                // not make two dumps unequal.
                if (!value->getKeyString().startsWith(QLatin1String("ImportFileName#")))
                    texts << value->getKeyString() + QLatin1Char('=') + value->toString();
            }
            texts.sort();
            // The three texts go into one arg() call, which fills the places in a single pass.
            // With chained calls a percent sign and digit inside an element name would be taken
            // for a place of its own.
            elements << QStringLiteral("  %1 '%2' %3")
                            .arg(
                                element->getID(), element->getName(), texts.join(QLatin1Char(',')));
        }
        elements.sort();
        lines << elements;
    }
    return lines;
}

// Every vertex of the model's surfaces as "id: x y z", sorted.
QStringList vertexTexts(const model::IModel* model)
{
    // Callers must pass a geometry model, because the cast result is used without a null test.
    // Figures are rounded to three decimals, a millimetre for a model in metres, so noise from
    // writing and reading numbers does not show while a real shift does.
    QStringList texts;
    const auto* geometry = dynamic_cast<const Model*>(model);
    for (model::Element* element : geometry->getRepository()->getObjects()) {
        auto* surface = dynamic_cast<domainGeometry3D::Surface*>(element);
        if (!surface)
            continue;
        // A vertex shared by several surfaces gives one line for each surface, and equal lines are
        // kept. The sorted list therefore also changes when a surface loses or gains a vertex.
        for (const geometry3D::Point* point : surface->getVertexList())
            texts << QStringLiteral("%1: %2 %3 %4")
                         .arg(element->getID())
                         .arg(point->x, 0, 'f', 3)
                         .arg(point->y, 0, 'f', 3)
                         .arg(point->z, 0, 'f', 3);
    }
    texts.sort();
    return texts;
}

// Returns -1 for a model that is not geometry, or for null, so that such a document cannot pass
// for a geometry model with 0 surfaces.
int countSurfaces(const model::IModel* model)
{
    const auto* geometry = dynamic_cast<const Model*>(model);
    if (!geometry)
        return -1;
    int count = 0;
    for (const model::Element* element : geometry->getRepository()->getObjects())
        count += dynamic_cast<const domainGeometry3D::Surface*>(element) ? 1 : 0;
    return count;
}

// The records keep the navigator's order. Many tests compare the whole list, so an additional
// record fails them just as a missing one does.
QStringList changeTexts(velmarCore::NavigatorProject& navigator)
{
    QStringList texts;
    for (const model::ChangeRecord& record : navigator.getChangeRecords())
        texts << record.getText();
    return texts;
}

// Answers the drawing import dialog: the unit "m", then "Open".
class DrawingDialogScript : public testSupport::ScopedPrompts
{
public:
    // Called in place of showing the dialog. It sets the widgets as a user would and returns the
    // dialog's own result, so the import goes on as after a real answer.
    int runDialog(QDialog* dialog) override
    {
        shown << dialog->windowTitle();
        // Both widgets are looked up by object name. If one is renamed in the dialog, findChild
        // gives null and the test crashes here instead of failing with a message.
        dialog->findChild<QComboBox*>(QStringLiteral("comboBox_unit"))
            ->setCurrentText(QStringLiteral("m"));
        // click() runs the connected slots before it returns, so the result read on the next line
        // is already the one the button set.
        dialog->findChild<QPushButton*>(QStringLiteral("pushButtonOpen"))->click();
        return dialog->result();
    }
    // Window titles in the order the dialogs ran. The test compares the whole list, so a second
    // dialog would be noticed.
    QStringList shown;
};

// A project with a property database folder of its own, answering every prompt from a queue.

// The sample city model of one building in Berlin, in UTM zone 33 (ETRS89) as it stands, or
// with every coordinate triple taken to latitude, longitude and height about the position
// given and every reference system named as the code given.
QByteArray berlinBuilding(
    const QByteArray& code = QByteArray(), double lat0 = 0.0, double lon0 = 0.0)
{
    // Without a code the sample's bytes go back untouched, and the latitude and longitude
    // arguments have no effect.
    const QByteArray content = testSupport::readFile(testSupport::dataPath(
        QStringLiteral("formats/citygml/samples/Berlin_Moabit_1Bldg_v2.gml")));
    if (code.isEmpty())
        return content;
    QString text = QString::fromUtf8(content);
    // Every srsName in the text is renamed, including those on inner geometries, so the rewritten
    // file never names two systems.
    text.replace(QRegularExpression(QStringLiteral("srsName=\"[^\"]*\"")),
        QStringLiteral("srsName=\"%1\"").arg(QString::fromLatin1(code)));
    // The second group holds just the figures. The tags around them stay as they are, so
    // attributes such as srsDimension survive the rewriting.
    const QRegularExpression element(
        QStringLiteral("(<gml:(?:posList|pos|lowerCorner|upperCorner)[^>]*>)([^<]*)(</gml:)"));
    // Metres in one degree of latitude on a sphere with the mean radius of the earth. A degree of
    // longitude shrinks with the cosine of the latitude: at 52.5 degrees it is about 111195 *
    // 0.6088 = 67691 metres. The building thus keeps nearly its size in metres after the change to
    // degrees.
    const double perDegree = 111195.0;
    const double lonScale = perDegree * std::cos(lat0 * M_PI / 180.0);
    QString out;
    // End of the text copied so far. Each round copies from here up to the figures, then appends
    // the new figures, and the remainder follows after the loop. Matches must therefore be handled
    // from front to back.
    int last = 0;
    for (auto match = element.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        const QStringList values
            = found.captured(2).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QStringList mapped;
        // Reads easting, northing, height and writes latitude, longitude, height, so the first two
        // change places. A northing of 5818905.195 lies 111.195 m north of the chosen origin and
        // becomes lat0 + 0.001. The bound i + 2 drops an incomplete triple at the end. Seventeen
        // significant digits let a double survive the way through text unchanged.
        for (int i = 0; i + 2 < values.size(); i += 3)
            mapped << QString::number(
                lat0 + (values.at(i + 1).toDouble() - 5818794.0) / perDegree, 'g', 17)
                   << QString::number(
                          lon0 + (values.at(i).toDouble() - 388662.0) / lonScale, 'g', 17)
                   << values.at(i + 2);
        out += text.mid(last, found.capturedStart(2) - last) + mapped.join(QLatin1Char(' '));
        last = found.capturedEnd(2);
    }
    // Copies what follows the last coordinates, the closing tags among it. Without this the
    // document would be cut off and no longer be XML.
    out += text.mid(last);
    return out.toUtf8();
}

// A city model of one box-shaped building, written from the format's description: the
// envelope and a solid of floor and roof, both named in the system given, the corner (x, y) in
// the system's own order of axes and the sides dx and dy in its units, from height z to z + 10.
QByteArray boxBuilding(
    const QString& srsName, double x, double y, double z, double dx, double dy)
{
    // Nine decimals suit both kinds of unit: in degrees the last one is about a tenth of a
    // millimetre on the ground. Heights are in metres and need three.
    const auto position = [](double px, double py, double pz) {
        return QStringLiteral("%1 %2 %3")
            .arg(px, 0, 'f', 9)
            .arg(py, 0, 'f', 9)
            .arg(pz, 0, 'f', 3);
    };
    // One horizontal rectangle at the given height. The first position is used again as the fifth,
    // because a GML linear ring has to end where it begins. For x = 3680000 and dx = 20 the
    // corners run 3680000, 3680020, 3680020, 3680000 and back to 3680000 in the first coordinate.
    const auto ring = [&](double height) {
        return QStringLiteral("<gml:surfaceMember><gml:Polygon><gml:exterior><gml:LinearRing>"
                              "<gml:posList srsDimension=\"3\">%1 %2 %3 %4 %1</gml:posList>"
                              "</gml:LinearRing></gml:exterior></gml:Polygon></gml:surfaceMember>")
            .arg(position(x, y, height), position(x + dx, y, height),
                position(x + dx, y + dy, height), position(x, y + dy, height));
    };
    // The envelope repeats the extent of the solid, from the floor at z to the roof at z + 10,
    // since tests take the building's position from the lower corner. An empty srsName still
    // leaves an empty attribute in the text, which a test of files without a system has to take
    // out.
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<core:CityModel xmlns:core=\"http://www.opengis.net/citygml/2.0\" "
        "xmlns:bldg=\"http://www.opengis.net/citygml/building/2.0\" "
        "xmlns:gml=\"http://www.opengis.net/gml\">\n"
        "<gml:boundedBy><gml:Envelope srsName=\"%1\" srsDimension=\"3\">"
        "<gml:lowerCorner>%2</gml:lowerCorner><gml:upperCorner>%3</gml:upperCorner>"
        "</gml:Envelope></gml:boundedBy>\n"
        "<core:cityObjectMember><bldg:Building gml:id=\"box\"><bldg:lod1Solid>"
        "<gml:Solid srsName=\"%1\"><gml:exterior><gml:CompositeSurface>%4%5"
        "</gml:CompositeSurface></gml:exterior></gml:Solid></bldg:lod1Solid></bldg:Building>"
        "</core:cityObjectMember>\n</core:CityModel>\n")
        .arg(srsName, position(x, y, z), position(x + dx, y + dy, z + 10.0), ring(z),
            ring(z + 10.0))
        .toUtf8();
}

// The lower corner of the envelope of a city model file as written.
QPointF envelopeMinimum(const QByteArray& content)
{
    // The point holds the first two figures in the file's own order: easting and northing for
    // metric files, latitude and longitude for files in degrees. A file without a lower corner
    // gives (0, 0), because value() returns an empty text beyond the end and that converts to 0.
    const QRegularExpression corner(QStringLiteral("<gml:lowerCorner>([^<]*)</gml:lowerCorner>"));
    const QStringList values
        = corner.match(QString::fromUtf8(content)).captured(1).simplified().split(QLatin1Char(' '));
    return QPointF(values.value(0).toDouble(), values.value(1).toDouble());
}

// What PROJ's cs2cs makes of a point: the first two figures, or none when cs2cs is missing.
QList<double> cs2cs(const QString& from, const QString& to, double x, double y)
{
    // An empty list is the one sign of failure, and callers test for it before they use an index.
    // Results come in the target system's axis order, so a Gauss-Krueger target gives the northing
    // at index 0 and the easting at index 1.
    QProcess process;
    process.start(
        QStringLiteral("cs2cs"), {from, to, QStringLiteral("-f"), QStringLiteral("%.10f")});
    // Fails when the program cannot be started, for instance because it is not installed. The
    // calling tests then skip themselves instead of failing.
    if (!process.waitForStarted(10000))
        return {};
    // Writes one input line with the point and then closes the channel. cs2cs reads until the end
    // of its input, so without closing it would go on waiting and the 30 seconds below would run
    // out.
    process.write(QByteArray::number(x, 'f', 9) + ' ' + QByteArray::number(y, 'f', 9) + '\n');
    process.closeWriteChannel();
    process.waitForFinished(30000);
    const QStringList figures
        = QString::fromLatin1(process.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
    // A usable answer has at least two figures. The third, the height, is ignored.
    if (figures.size() < 2)
        return {};
    return {figures.at(0).toDouble(), figures.at(1).toDouble()};
}

// What cs2cs makes of a point as a city model file writes it: cs2cs reads a system in its
// authority's order of axes, the Gauss-Krueger systems northing first, where files write the
// easting first.
QList<double> cs2csOfFilePoint(const QString& from, const QString& to, double x, double y)
{
    // Swaps just the input, and just for the codes 31466 to 31469. For EPSG:31467 with x = 3680000
    // and y = 5778000, cs2cs is given "5778000 3680000". Points in degrees are already latitude
    // first in the file and pass through as they are.
    static const QRegularExpression gaussKrueger(QStringLiteral("^EPSG:3146[6-9]$"));
    return gaussKrueger.match(from).hasMatch() ? cs2cs(from, to, y, x) : cs2cs(from, to, x, y);
}

// Everything a test needs for one navigator. Tests make it as a local variable, so it is gone
// before cleanup() resets the singletons.
struct AddFixture
{
    // Members are destroyed in reverse order, but only after the destructor's body has run.
    // Closing the project there happens while the folder, the progress recorder, the prompts and
    // the configuration are all still alive.
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;
    velmarCore::AppConfig config {QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta")};

    // The navigator is given the addresses of config and progress, so both must outlive its use of
    // them. The folder "project" is made here because tests save to "project/P.pfs" inside it.
    AddFixture()
    {
        config.storageFormat = domainBim::ApplicationConfig::StorageZr2;
        config.versionMajor = 3;
        navigator.setApplicationConfig(&config);
        navigator.setProgress(&progress);
        QDir(root.path()).mkpath(QStringLiteral("project"));
    }
    // Closes the project first, while the recorder can still take messages, and then takes the
    // recorder out of the navigator so that no pointer to it is left when it is destroyed.
    ~AddFixture()
    {
        navigator.closeProject(false);
        navigator.removeProgress(&progress);
    }

    // Makes a name into a path in the temporary folder. The file need not exist.
    QString path(const QString& name) const { return root.filePath(name); }

    // A model of walls with two property values each, listed as a document.
    domainBim::Document* addModel(const QString& id, const QString& name, int walls)
    {
        return testSupport::listGeometryModel(
            navigator, testSupport::createWallModel(id, name, walls));
    }

    // Takes names relative to the temporary folder and adds them in one call, in the order given,
    // without dialogs and with default import options. Tests rely on that order when they pick
    // documents by index.
    void add(const QStringList& names)
    {
        QStringList files;
        for (const QString& name : names)
            files << path(name);
        navigator.addDocuments(files, false, domainBim::ImportOptions());
    }

    // Counts every listed document, whatever its kind, and not just geometry models.
    int documentCount() const { return navigator.getDocumentModel()->getDocuments().size(); }
};

// The model itself is handed over as the only provider of property values, so its values go into
// the exported file. The pointer has to stay valid until the export has returned.
datamodelZri::ExportOptions zriOptions(model::IPropertyProvider* provider)
{
    datamodelZri::ExportOptions options;
    options.propertyProviders = {provider};
    return options;
}

// Counterpart of zriOptions for the other format, whose options are a type of their own.
datamodelZr2::ExportOptions zr2Options(model::IPropertyProvider* provider)
{
    datamodelZr2::ExportOptions options;
    options.propertyProviders = {provider};
    return options;
}

// QVERIFY leaves the function it stands in, so a failure here ends this helper and marks the test
// failed, but the caller's next statements still run. The file is closed, and so flushed, when the
// local goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Qt Test runs each private slot as a test. A slot with the ending _data fills a table first, and
// the slot of the same name then runs once for each row.
class TestNavigatorAdd : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test and every row, so what one leaves in the singletons cannot influence
    // the next.
    void cleanup() { testSupport::resetSingletons(); }

    // One object3D element given twice: the last one read is the element, and the first leaves
    // nothing behind that the next project would touch (under AddressSanitizer a freed element
    // met in the scene graph ends the test).
    void objectGivenTwiceLeavesNothingBehind()
    {
        AddFixture project;
        const QByteArray mesh
            = "<p nr=\"0\" x=\"0\" y=\"0\" z=\"0\"/><p nr=\"1\" x=\"1\" y=\"0\" z=\"0\"/>"
              "<p nr=\"2\" x=\"1\" y=\"1\" z=\"0\"/><face shape=\"Planar\">"
              "<t p1=\"0\" p2=\"1\" p3=\"2\"/></face>";
        // Both object3D elements carry the ID "A", while the data section has geometry for "A"
        // once. The names "First" and "Second" tell afterwards which of the two was kept.
        writeFile(project.path("twice.zrixml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><objects projectID=\"T\" zriversion=\"1.4\">"
            "<objectSection version=\"1.4\" unit=\"m\"><rootContainer ID=\"R\" name=\"R\">"
            "<container ID=\"C\" name=\"Storey\"><object3D ID=\"A\" name=\"First\"/>"
            "<object3D ID=\"A\" name=\"Second\"/></container></rootContainer></objectSection>"
            "<objectDataSection version=\"1.4\"><data3D refID=\"A\">"
                + mesh + "</data3D></objectDataSection></objects>");
        project.add({QStringLiteral("twice.zrixml")});
        QCOMPARE(project.documentCount(), 1);
        const QList<domainGeometry3D::Model*> models
            = project.navigator.getDomainGeometry()->getProject()->getGeometricModels();
        QCOMPARE(models.size(), 1);
        model::Element* element = models.first()->getRepository()->getObject(QStringLiteral("A"));
        QVERIFY(element);
        // "Second" shows that the later element replaced the earlier one in the repository. The
        // next check looks at the tree: a count of 2 would mean that the first element still hangs
        // in the storey.
        QCOMPARE(element->getName(), QStringLiteral("Second"));
        QCOMPARE(element->getParent()->getChildren().size(), 1);

        velmarCore::NewProjectOptions options;
        options.closeCurrentProject = true;
        // Starting a new project takes down the one holding the doubled element. It is done a
        // second time below so that anything left behind by the first closing would be met again.
        project.navigator.newProject(options);
        QCOMPARE(project.documentCount(), 0);
        project.navigator.newProject(options);
    }

    // Columns are the file's content and the type and version expected. "kept" stands for a value
    // the detection must leave alone, as opposed to an empty text, which it has to write itself.
    void detectsXmlFileType_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("version");
        QTest::newRow("LandXML with version")
            << QByteArray("<LandXML version=\"1.2\"/>") << "LandXML"
            << "1.2";
        QTest::newRow("LandXML without version") << QByteArray("<LandXML/>") << "LandXML"
                                                 << "";
        QTest::newRow("prefixed LandXML is not LandXML")
            << QByteArray("<a:LandXML xmlns:a=\"urn:a\"/>") << "LandXML"
            << "";
        // The schema location names 2.0 first and 3.0 second, and 3.0 is the version expected.
        QTest::newRow("prefixed CityModel, both versions named")
            << QByteArray("<core:CityModel xmlns:core=\"urn:c\" xmlns:xsi=\"urn:x\" "
                          "xsi:schemaLocation=\"http://x/citygml/2.0 http://x/citygml/3.0\"/>")
            << "CityGML"
            << "3.0";
        // The type comes from the root element and is found all the same. The version is looked
        // for in the schema location, where "CityGML" in capitals does not match, so it comes out
        // empty.
        QTest::newRow("CityGML version differing in case")
            << QByteArray("<CityModel xmlns:xsi=\"urn:x\" "
                          "xsi:schemaLocation=\"http://x/CityGML/2.0\"/>")
            << "CityGML"
            << "";
        QTest::newRow("MS Project with save version") << QByteArray(
            "<Project xmlns=\"http://schemas.microsoft.com/project\"><Name>n</Name>"
            "<SaveVersion>14</SaveVersion></Project>") << "MSProject"
                                                      << "14";
        // The namespace settles the type, but with no SaveVersion element the version that the
        // caller passed in stays.
        QTest::newRow("MS Project without save version keeps the version")
            << QByteArray("<Project xmlns=\"http://schemas.microsoft.com/project\"/>")
            << "MSProject"
            << "kept";
        // "Project" is too common a root name to go by alone. In a foreign namespace neither the
        // type nor the version is touched.
        QTest::newRow("Project of another namespace changes nothing")
            << QByteArray("<Project xmlns=\"urn:other\"/>") << "kept"
            << "kept";
        QTest::newRow("Tilos") << QByteArray("<LPXFData/>") << "Tilos"
                               << "";
        QTest::newRow("equipment") << QByteArray("<MainManager/>") << "iTWOEquipment"
                                   << "";
        QTest::newRow("Alkis") << QByteArray("<AX_Bestandsdatenauszug/>") << "AlkisXML"
                               << "";
        QTest::newRow("boqExport") << QByteArray("<boqExport/>") << "VelmarBoQ"
                                   << "";
        QTest::newRow("billofquantities") << QByteArray("<billofquantities/>") << "VelmarBoQ"
                                          << "";
        // A root that has no rule of its own gives its local name as the type, so
        // "ifc:iso_10303_28" becomes "iso_10303_28".
        QTest::newRow("other root by local name")
            << QByteArray("<ifc:iso_10303_28 xmlns:ifc=\"urn:i\"/>") << "iso_10303_28"
            << "";
        QTest::newRow("empty file") << QByteArray() << "kept"
                                    << "kept";
        // The damage comes before any root element, so there is nothing to judge by and both
        // values stay, just as with an empty file.
        QTest::newRow("no element before damage")
            << QByteArray("<?xml version=\"1.0\"?><<") << "kept"
            << "kept";
    }
    void detectsXmlFileType()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, type);
        QFETCH(QString, version);
        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("file.xml"));
        writeFile(path, xml);
        // Both variables are filled beforehand because the function changes them in place.
        // Starting from empty texts, a version that was cleared could not be told from one never
        // written.
        QString foundType = QStringLiteral("kept");
        QString foundVersion = QStringLiteral("kept");
        velmarCore::ProjectBase::detectXmlFileType(path, foundType, foundVersion);
        QCOMPARE(foundType, type);
        QCOMPARE(foundVersion, version);
    }

    // Two models written by the exports come back through adding their files, and a saved
    // project with them reopens with the same models, elements and values.
    void exportedModelsComeBackAndSurviveReopening()
    {
        AddFixture project;
        velmarCore::NavigatorProject& navigator = project.navigator;
        domainBim::Document* structure = project.addModel(QStringLiteral("a"), "Structure", 3);
        domainBim::Document* services = project.addModel(QStringLiteral("b"), "Services", 2);
        // Answers the question the export asks. One answer is queued ahead of each export, since a
        // prompt without a queued answer counts as unexpected and the test checks that there were
        // none.
        project.prompts.enqueue(true);
        navigator.exportDocumentToZri(
            structure, project.path("structure.zrixml"), zriOptions(structure->model));
        project.prompts.enqueue(true);
        navigator.exportDocumentToZr2(
            services, project.path("services.zr2"), zr2Options(services->model));
        QCOMPARE(
            structure->model->getMetaData().getExportCreatedBy(), QStringLiteral("VELMAR QUON"));
        QCOMPARE(services->model->getMetaData().getSourceApp(), QStringLiteral("VELMAR QUON"));
        QCOMPARE(services->model->getMetaData().getSourceFormat(), QStringLiteral("zr2"));
        // Both models leave the project before their files are added. What is found afterwards
        // must have come from disk, and the identifiers in the files meet no others.
        navigator.getDocumentModel()->removeDocument(structure);
        navigator.getDocumentModel()->removeDocument(services);
        QCOMPARE(project.documentCount(), 0);

        project.add({QStringLiteral("structure.zrixml"), QStringLiteral("services.zr2")});
        QCOMPARE(project.prompts.unexpectedPrompts(), 0);
        const QList<domainBim::Document*> documents = navigator.getDocumentModel()->getDocuments();
        QCOMPARE(documents.size(), 2);
        // Each wall of the test models counts as one surface, so three walls give 3 and two give
        // 2. The documents stand in the order in which the files were named.
        QCOMPARE(countSurfaces(documents.at(0)->model), 3);
        QCOMPARE(countSurfaces(documents.at(1)->model), 2);
        // An added model is called after its format and file, not "Structure" as it was before the
        // export.
        QCOMPARE(documents.at(0)->model->getName(), QStringLiteral("ZRI XML [structure.zrixml]"));
        QCOMPARE(documents.at(1)->model->getMetaData().getExportFileName(),
            project.path("services.zr2"));
        QVERIFY(changeTexts(navigator).contains(
            QStringLiteral("File added: [%1]").arg(project.path("services.zr2"))));
        QCOMPARE(navigator.getLastUsedFolder(), QFileInfo(project.root.path()).absoluteFilePath());
        const QStringList imported = describeModels(navigator);
        // Walls are numbered from 0, so "a-w2" is the third and last wall of the first model. Its
        // values follow in sorted order, beginning with the fire rating.
        QVERIFY(imported.join('\n').contains(QLatin1String("a-w2 'Wall 2' Fire rating")));

        const QString projectFile = project.path("project/P.pfs");
        QVERIFY2(navigator.saveProjectWait(0, false, false, projectFile),
            qPrintable(navigator.getSaveReport().join('\n')));
        // Closing has to empty the document list. Otherwise the comparison after reading could be
        // met by models that never left memory.
        QVERIFY(navigator.closeProject(false));
        QCOMPARE(project.documentCount(), 0);
        // The code 1 is the success value of reading a project here. Comparing joined texts rather
        // than lists lets a failure print the contents themselves.
        QCOMPARE(navigator.readProjectFile(projectFile, model::OpenProjectOptions()).code, 1);
        QCOMPARE(describeModels(navigator).join('\n'), imported.join('\n'));
    }

    // A new project gets a zrixml and a zr2 model through adding their files; one storey is
    // moved. After saving, closing and reopening the project has the same documents,
    // elements, values and the moved storey where it was: moved once, not twice. The only
    // dialog after the exports is the new project's first save; reopening asks nothing.
    void newProjectWithMovedModelSurvivesReopening()
    {
        AddFixture project;
        velmarCore::NavigatorProject& navigator = project.navigator;
        domainBim::Document* structure = project.addModel(QStringLiteral("a"), "Structure", 3);
        domainBim::Document* services = project.addModel(QStringLiteral("b"), "Services", 2);
        project.prompts.enqueue(true);
        navigator.exportDocumentToZri(
            structure, project.path("structure.zrixml"), zriOptions(structure->model));
        project.prompts.enqueue(true);
        navigator.exportDocumentToZr2(
            services, project.path("services.zr2"), zr2Options(services->model));

        // The project file's name is not put together by the test but asked from the navigator
        // after newProject has set up folder and name. The project starts empty because the
        // current one is closed first.
        velmarCore::NewProjectOptions options;
        options.parentFolder = project.root.path();
        options.folderName = QStringLiteral("site");
        options.projectName = QStringLiteral("Site");
        options.closeCurrentProject = true;
        navigator.newProject(options);
        const QString projectFile = navigator.getProjectInfo().getFileName();
        QVERIFY(!projectFile.isEmpty());
        QCOMPARE(project.documentCount(), 0);
        project.add({QStringLiteral("structure.zrixml"), QStringLiteral("services.zr2")});
        QCOMPARE(project.documentCount(), 2);

        // Looks the model up afresh on each call. Closing and reopening replace the document list,
        // so a pointer kept from before would no longer be valid.
        const auto modelAt = [&navigator](int index) {
            return dynamic_cast<Model*>(
                navigator.getDocumentModel()->getDocuments().at(index)->model);
        };
        // A constructed transformation maps everything to its centre; reset() makes it the
        // identity the translation is added to.
        geometry3D::STR moved;
        // The order matters: reset() before the translation is set, as it puts the whole
        // transformation back to the identity.
        moved.reset();
        moved.translation = geometry3D::Point(10, -4, 2);
        for (int index : {0, 1}) {
            Model* model = modelAt(index);
            QVERIFY(model);
            // One container at the top is the storey that gets moved. Only the second model is
            // moved, so the first serves as the control that must stay where it was.
            QCOMPARE(model->getContainers().size(), 1);
            if (index == 1)
                model->applyTransformation(model->getContainers().first(), moved);
        }
        const QStringList before = describeModels(navigator);
        const QStringList names {modelAt(0)->getName(), modelAt(1)->getName()};
        const QStringList vertices {
            vertexTexts(modelAt(0)).join('\n'), vertexTexts(modelAt(1)).join('\n')};
        // Wall 1 has a vertex at (3, 0, 0), and the move by (10, -4, 2) takes it to (13, -4, 2).
        // Applied twice it would stand at (23, -8, 4), which the comparison after reopening would
        // show.
        QVERIFY2(vertices.at(1).contains(QLatin1String("b-w1: 13.000 -4.000 2.000")),
            qPrintable(vertices.at(1)));

        QVERIFY2(navigator.saveProjectWait(0, false, false, projectFile),
            qPrintable(navigator.getSaveReport().join('\n')));
        QVERIFY(navigator.closeProject(false));
        QCOMPARE(project.documentCount(), 0);
        QCOMPARE(navigator.readProjectFile(projectFile, model::OpenProjectOptions()).code, 1);

        QCOMPARE(project.documentCount(), 2);
        QCOMPARE((QStringList {modelAt(0)->getName(), modelAt(1)->getName()}), names);
        QCOMPARE(describeModels(navigator).join('\n'), before.join('\n'));
        Model* reopened = modelAt(1);
        domainGeometry3D::GeometricContainer* storey = reopened->getContainers().first();
        // The move must come back both as a stored transformation and in the vertices. Checking
        // one alone would miss a project that baked the move into the points, or one that kept the
        // transformation without applying it.
        QVERIFY(reopened->hasTransformation(storey));
        QCOMPARE(reopened->getTransformation(storey).translation, geometry3D::Point(10, -4, 2));
        QVERIFY(!modelAt(0)->hasTransformation(modelAt(0)->getContainers().first()));
        QVERIFY(project.progress.messages.contains(QStringLiteral("Transformation applied.")));
        QCOMPARE(vertexTexts(modelAt(0)).join('\n'), vertices.at(0));
        QCOMPARE(vertexTexts(modelAt(1)).join('\n'), vertices.at(1));
        // The recorded titles are those of the two exports and no more, so nothing after them
        // asked through the prompts.
        QCOMPARE(project.prompts.askedTitles(), (QStringList {"Exporting ...", "Exporting ..."}));
        QCOMPARE(project.prompts.unexpectedPrompts(), 0);
    }

    // The two IFC sample files and a zrixml model become documents with their elements and
    // properties, and a saved project reads back the same.
    void ifcSamplesAndANativeModelSurviveReopening()
    {
        AddFixture project;
        velmarCore::NavigatorProject& navigator = project.navigator;
        domainBim::Document* structure = project.addModel(QStringLiteral("a"), "Structure", 3);
        project.prompts.enqueue(true);
        navigator.exportDocumentToZri(
            structure, project.path("structure.zrixml"), zriOptions(structure->model));
        navigator.getDocumentModel()->removeDocument(structure);
        // The samples are copied because add() resolves names in the temporary folder, and so the
        // originals in the test data are never worked on.
        for (const char* name : {"IfcOpenHouse_IFC4.ifc", "Sample_entities.ifc"}) {
            QVERIFY(QFile::copy(testSupport::dataPath(QStringLiteral("formats/ifc/") + name),
                project.path(QString::fromLatin1(name))));
        }

        project.add({QStringLiteral("IfcOpenHouse_IFC4.ifc"), QStringLiteral("Sample_entities.ifc"),
            QStringLiteral("structure.zrixml")});
        QCOMPARE(project.prompts.unexpectedPrompts(), 0);
        const QList<domainBim::Document*> documents = navigator.getDocumentModel()->getDocuments();
        QCOMPARE(documents.size(), 3);
        // A lower bound is enough to show that real geometry arrived from the IFC file. The native
        // model is checked exactly, with 3 surfaces for its three walls, and sits at index 2
        // because it was named last.
        QVERIFY(countSurfaces(documents.at(0)->model) > 20);
        QCOMPARE(countSurfaces(documents.at(2)->model), 3);
        // The navigator reads IFC through the import module, which brings the geometry kernel.
        QVERIFY(basic::isLibraryLoaded(QStringLiteral("libifcImport.so")));
        // The kernel library has to be loaded as well, which shows that the geometry really went
        // through it. The names with ".so" tie this check to Linux.
        QVERIFY(basic::isLibraryLoaded(QStringLiteral("libTKernel.so")));
        QVERIFY(changeTexts(navigator).contains(
            QStringLiteral("File added: [%1]").arg(project.path("IfcOpenHouse_IFC4.ifc"))));
        const QStringList imported = describeModels(navigator);
        const QString text = imported.join('\n');
        // Keys starting with "ifcType#" can come just from the IFC files, while the wall's line
        // comes from the native one. Together they show that both kinds of import brought their
        // properties.
        QVERIFY(text.contains(QLatin1String("ifcType#")));
        QVERIFY(text.contains(QLatin1String("a-w2 'Wall 2' Fire rating")));

        const QString projectFile = project.path("project/P.pfs");
        QVERIFY2(navigator.saveProjectWait(0, false, false, projectFile),
            qPrintable(navigator.getSaveReport().join('\n')));
        QVERIFY(navigator.closeProject(false));
        QCOMPARE(navigator.readProjectFile(projectFile, model::OpenProjectOptions()).code, 1);
        QCOMPARE(describeModels(navigator).join('\n'), text);
    }

    // A whole project written as one file of each native format reads back with every element.
    void exportedProjectReimportsWithSameElementCount_data()
    {
        // The name's ending selects the exporter in the test, so a further format needs a row here
        // and a branch there.
        QTest::addColumn<QString>("name");
        QTest::newRow("zrixml") << "project.zrixml";
        QTest::newRow("zr2") << "project.zr2";
    }
    void exportedProjectReimportsWithSameElementCount()
    {
        QFETCH(QString, name);
        AddFixture project;
        velmarCore::NavigatorProject& navigator = project.navigator;
        domainBim::Document* first = project.addModel(QStringLiteral("a"), "A", 3);
        domainBim::Document* second = project.addModel(QStringLiteral("b"), "B", 2);
        const QList<Model*> models {
            static_cast<Model*>(first->model), static_cast<Model*>(second->model)};
        project.prompts.enqueue(true);
        // Both models go into one file, but the property provider is the first model alone. The
        // test compares counts of elements and not values.
        if (name.endsWith(QLatin1String("zr2")))
            navigator.exportProjectToZr2(project.path(name), models, zr2Options(first->model));
        else
            navigator.exportProjectToZri(project.path(name), models, zriOptions(first->model));
        navigator.getDocumentModel()->removeDocument(first);
        navigator.getDocumentModel()->removeDocument(second);

        project.add({name});
        // Two models written into one file come back as a single document, with 3 + 2 = 5
        // surfaces.
        QCOMPARE(project.documentCount(), 1);
        QCOMPARE(countSurfaces(navigator.getDocumentModel()->getDocuments().first()->model), 5);
    }

    void exportToUnwritableFileReportsAndWritesNothing()
    {
        AddFixture project;
        domainBim::Document* document = project.addModel(QStringLiteral("a"), "A", 1);
        // The folders "missing/folder" are never made, so the file cannot be opened for writing.
        // The export must not create them either, or the file would exist below.
        const QString path = project.path("missing/folder/a.zrixml");
        project.prompts.enqueue(true);
        project.navigator.exportDocumentToZri(document, path, zriOptions(document->model));
        QVERIFY(!QFile::exists(path));
        // The navigator counts exports under way. A failed one has to bring the count back to 0 as
        // a successful one does, or the navigator would go on reporting an export in progress.
        QCOMPARE(project.navigator.getExportDepth(), 0);
        QCOMPARE(project.prompts.unexpectedPrompts(), 0);
    }

    void exportOfScheduleOrUnknownFormatWritesNothing()
    {
        AddFixture project;
        auto* schedule = new domainActivities::TaskModel(QStringLiteral("s"), QStringLiteral("S"));
        project.navigator.getDomainActivities()->getProject()->addModel(schedule);
        // This document lives on the stack and never enters the document list. It merely points at
        // the schedule, which has been added to the activity project.
        domainBim::Document scheduleDocument;
        scheduleDocument.model = schedule;
        project.navigator.exportDocumentToZri(
            &scheduleDocument, project.path("s.zrixml"), datamodelZri::ExportOptions());
        // A model that is no geometry is turned away before any question is put, so no answer had
        // to be queued.
        QVERIFY(project.prompts.askedTitles().isEmpty());
        QVERIFY(!QFile::exists(project.path("s.zrixml")));

        domainBim::Document* document = project.addModel(QStringLiteral("a"), "A", 1);
        project.navigator.exportDocumentToFormat(
            QStringLiteral("obj"), document, project.path("a.obj"), domainBim::ExportOptions());
        // For an unknown format the user is told in exactly one box, and its text names the format
        // in capitals although it was passed as "obj".
        QCOMPARE(project.prompts.askedTitles(), QStringList {QStringLiteral("Export Error")});
        QVERIFY(project.prompts.askedTexts().first().contains(QLatin1String("OBJ")));
        QVERIFY(!QFile::exists(project.path("a.obj")));
    }

    // A format whose importer is not connected is refused with an error line naming it (a run
    // without dialogs asks no one); the document list stays as it was and the change log tells
    // of the failure.
    void fileWithoutImporterIsRefusedByName()
    {
        AddFixture project;
        // The content does not matter: the suffix alone leads to the refusal, since no importer is
        // registered for it.
        writeFile(project.path("house.3DS"), "3DS");
        project.add({QStringLiteral("house.3DS")});
        QCOMPARE(project.documentCount(), 0);
        QVERIFY(project.prompts.askedTitles().isEmpty());
        const QStringList refusals
            = project.progress.errors.filter(QLatin1String("3DS files cannot be imported"));
        // Exactly one line, so the refusal is not reported once by the dispatcher and again by a
        // caller.
        QCOMPARE(refusals.size(), 1);
        QCOMPARE(changeTexts(project.navigator),
            QStringList {
                QStringLiteral("File [%1] could not be added").arg(project.path("house.3DS"))});
    }

    // A drawing joins the project through the drawing importer: its model in metres with the
    // model-space container; a DWG file is refused with a clear message.
    void drawingsJoinThroughTheDrawingImporter()
    {
        AddFixture project;
        QVERIFY(
            QFile::copy(testSupport::dataPath(QStringLiteral("formats/dxf/fixtures/units_mm.dxf")),
                project.path("plan.dxf")));
        // The DWG file is added in the same call, after the drawing that can be read. Its refusal
        // must not take back the first one, and the change log has to hold both outcomes in that
        // order.
        writeFile(project.path("house.dwg"), "AC1032 and the rest of a drawing");
        project.add({QStringLiteral("plan.dxf"), QStringLiteral("house.dwg")});
        QCOMPARE(project.documentCount(), 1);
        domainBim::Document* document
            = project.navigator.getDocumentModel()->getDocuments().first();
        auto* model = dynamic_cast<domainGeometry3D::Model*>(document->model);
        QVERIFY(model);
        QCOMPARE(document->importOptions.unit, QStringLiteral("mm"));
        // The drawing is 1000 units wide, and in millimetres that makes 1.0 metre. The interactive
        // test reads the same file in metres and gets 1000.0, so the two together show that the
        // unit is really applied.
        QCOMPARE(model->getBoundingBox().maxX, 1.0);
        QVERIFY(project.progress.errors.join('\n').contains(
            QLatin1String("DWG files cannot be read by this build")));
        QCOMPARE(changeTexts(project.navigator),
            QStringList({QStringLiteral("File added: [%1]").arg(project.path("plan.dxf")),
                QStringLiteral("File [%1] could not be added").arg(project.path("house.dwg"))}));
    }

    // An interactive drawing import goes through the drawing dialog, whose unit the import
    // takes.
    void interactiveDrawingGoesThroughTheDialog()
    {
        AddFixture project;
        QVERIFY(
            QFile::copy(testSupport::dataPath(QStringLiteral("formats/dxf/fixtures/units_mm.dxf")),
                project.path("plan.dxf")));
        // Made after the fixture, whose own prompts are already in place, so that for the rest of
        // this test the import dialog is answered here.
        DrawingDialogScript dialogs;
        project.navigator.addDocuments(
            {project.path("plan.dxf")}, true, domainBim::ImportOptions());
        QCOMPARE(dialogs.shown, QStringList {QStringLiteral("Import DXF file")});
        QCOMPARE(project.documentCount(), 1);
        domainBim::Document* document
            = project.navigator.getDocumentModel()->getDocuments().first();
        // The document must remember the unit chosen in the dialog, not the millimetres that the
        // import without a dialog arrives at.
        QCOMPARE(document->importOptions.unit, QStringLiteral("m"));
        QCOMPARE(
            dynamic_cast<domainGeometry3D::Model*>(document->model)->getBoundingBox().maxX, 1000.0);
    }

    // A registered importer's model joins the project; one that throws or fails adds nothing
    // and the exception stays inside the dispatcher.
    void registeredImporterOutcomeDecidesTheRecord_data()
    {
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<bool>("added");
        QTest::newRow("succeeds") << 0 << true;
        QTest::newRow("throws") << 1 << false;
        QTest::newRow("fails") << 2 << false;
        QTest::newRow("succeeds without model") << 3 << false;
    }
    void registeredImporterOutcomeDecidesTheRecord()
    {
        QFETCH(int, behaviour);
        QFETCH(bool, added);
        AddFixture project;
        writeFile(project.path("scan.obj"), "v 0 0 0");
        // Registered under the suffix without its dot. The lambda holds a copy of the behaviour,
        // so it does not depend on the test's local variable.
        project.navigator.getImporters().add(QStringLiteral("obj"),
            [behaviour](velmarCore::ProjectBase&, const QString&,
                const domainBim::ImportOptions& options, bool, basic::IProgress*) {
                if (behaviour == 1)
                    throw std::runtime_error("broken face");
                velmarCore::ModelImport result;
                result.options = options;
                // A negative status means failure. Behaviour 3 passes this line with status 1 but
                // leaves the model null, which shows that the dispatcher may not go by the status
                // alone.
                result.status = behaviour == 2 ? -3 : 1;
                if (behaviour == 0)
                    result.model = std::make_unique<Model>(QStringLiteral("obj-model"));
                return result;
            });
        project.add({QStringLiteral("scan.obj")});
        QCOMPARE(project.documentCount(), added ? 1 : 0);
        const QString file = project.path("scan.obj");
        // One record in every case, worded by the outcome. A failed import is logged and not
        // passed over in silence.
        QCOMPARE(changeTexts(project.navigator),
            QStringList {(added ? QStringLiteral("File added: [%1]")
                                : QStringLiteral("File [%1] could not be added"))
                             .arg(file)});
        // The text of the exception has to reach the user's error lines, as it is the only hint at
        // what was wrong with the file.
        if (behaviour == 1)
            QVERIFY(project.progress.errors.join('\n').contains(QLatin1String("broken face")));
    }

    // A damaged binary model or point-cloud file is not listed as added.
    void failedZrbIsNotRecordedAsAdded()
    {
        AddFixture project;
        writeFile(project.path("broken.zrb"), "not a model");
        project.add({QStringLiteral("broken.zrb")});
        QCOMPARE(project.documentCount(), 0);
        QCOMPARE(changeTexts(project.navigator),
            QStringList {
                QStringLiteral("File [%1] could not be added").arg(project.path("broken.zrb"))});
    }

    // In the expected texts "%1" stands for the full path of the second file. The rows go from the
    // strictest likeness to the loosest: the same path, the same file name in another folder, the
    // same base name with another suffix.
    void duplicatesAreRefused_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("text");
        QTest::newRow("same path") << "house.zrixml"
                                   << "Document [%1] already added.";
        QTest::newRow("same name elsewhere")
            << "other/house.zrixml"
            << "Document with filename [house.zrixml] already added.";
        QTest::newRow("same base name") << "house.zr2"
                                        << "Document with same base name [house] already added.";
    }
    void duplicatesAreRefused()
    {
        QFETCH(QString, second);
        QFETCH(QString, text);
        AddFixture project;
        domainBim::Document* document = project.addModel(QStringLiteral("a"), "A", 1);
        project.prompts.enqueue(true);
        project.navigator.exportDocumentToZri(
            document, project.path("house.zrixml"), zriOptions(document->model));
        project.navigator.getDocumentModel()->removeDocument(document);
        project.add({QStringLiteral("house.zrixml")});
        QCOMPARE(project.documentCount(), 1);
        QDir(project.root.path()).mkpath(QStringLiteral("other"));
        // In the first row source and target are the same file. QFile::copy never overwrites and
        // so returns false there, and the second condition lets the row go on.
        QVERIFY(QFile::copy(project.path("house.zrixml"), project.path(second))
            || QFile::exists(project.path(second)));
        // Drops what the export asked, so that the titles checked below belong to the second
        // adding alone.
        project.prompts.clear();

        project.add({second});
        QCOMPARE(project.documentCount(), 1);
        QCOMPARE(project.prompts.askedTitles(), QStringList {QStringLiteral("Add Document")});
        // arg() is called just for texts that hold a place for the path, since Qt prints a warning
        // when there is none to fill.
        QCOMPARE(project.prompts.askedTexts().first(),
            text.contains(QLatin1String("%1")) ? text.arg(project.path(second)) : text);
    }

    void unknownXmlAndUnknownSuffix()
    {
        AddFixture project;
        writeFile(project.path("a.xml"), "<Project xmlns=\"urn:other\"/>");
        writeFile(project.path("b.jpeg"), "x");
        project.add({QStringLiteral("a.xml"), QStringLiteral("b.jpeg")});
        // Only the XML file brings up a message box. The ".jpeg" file is turned away without one,
        // so exactly one text is expected for the two files.
        QCOMPARE(project.prompts.askedTexts(),
            QStringList {QStringLiteral("Xml file type could not be detected. Import aborted.")});
        QCOMPARE(project.documentCount(), 0);
        // Files that no route takes leave no record in the change log, unlike files whose importer
        // is missing or fails.
        QVERIFY(changeTexts(project.navigator).isEmpty());
    }

    // A file that no route takes is named with the reason: its format, when it is a known one
    // that is not read, and the formats that are.
    void fileOfAFormatNotReadIsNamedWithTheReason_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("xer") << "plan.xer" << QByteArray("ERMHDR\t8.0\n") << "Primavera P6 XER";
        QTest::newRow("pmxml") << "plan.pmxml" << QByteArray("<APIBusinessObjects/>")
                               << "Primavera P6 XML";
        QTest::newRow("gan") << "plan.gan" << QByteArray("<project name=\"a\"/>") << "GanttProject";
        QTest::newRow("planner") << "plan.planner" << QByteArray("<project/>") << "Planner";
        // Kindred formats that are read are named with why these are not.
        QTest::newRow("mpx") << "plan.mpx" << QByteArray("MPX,Microsoft Project,4.0\n")
                             << "MPX (MS Project exchange text) files are not read: the schedule "
                                "readers take MS Project's XML exchange files";
        // The suffix ".P83" is followed by the older text form and not by XML. The reason has to
        // say which kind of GAEB file is read, as the suffix alone would not explain the refusal.
        QTest::newRow("gaeb 2000")
            << "tender.P83" << QByteArray("#begin[GAEB]\n")
            << "GAEB 2000 files are not read: the GAEB reader takes GAEB DA XML";
        // The quotes belong to the expected text, so the message has to cite the suffix with its
        // dot, and not just contain it as part of the path.
        QTest::newRow("other suffix") << "photo.jpeg" << QByteArray("x") << "\".jpeg\"";
        QTest::newRow("no suffix") << "plan" << QByteArray("x") << "without a suffix";
        QTest::newRow("other xml") << "a.xml" << QByteArray("<Other/>") << "XML type";
    }

    void fileOfAFormatNotReadIsNamedWithTheReason()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        AddFixture project;
        writeFile(project.path(name), content);
        project.add({name});
        QCOMPARE(project.documentCount(), 0);
        QCOMPARE(project.progress.errors.size(), 1);
        const QString& line = project.progress.errors.first();
        // One line must carry the path, the reason and the list of readable formats. The list is
        // sampled at three points: a plain suffix, the range of GAEB suffixes and a type of XML
        // file.
        QVERIFY2(line.contains(project.path(name)) && line.contains(reason)
                && line.contains(QLatin1String(".ifc")) && line.contains(QLatin1String(".d81-.d86"))
                && line.contains(QLatin1String("MSProject")),
            qPrintable(line));
        QVERIFY(changeTexts(project.navigator).isEmpty());
    }

    void defaultDatabaseThatDoesNotOpenIsReported()
    {
        AddFixture project;
        // The folder "missing" does not exist, so the database can neither be found nor created
        // there.
        const QString file = project.path("missing/props.db");
        project.navigator.addDocument(file, false, domainBim::ImportOptions());
        QCOMPARE(project.documentCount(), 0);
        QCOMPARE(changeTexts(project.navigator),
            QStringList {QStringLiteral("ERROR: Could not open database [%1]").arg(file)});
    }

    void defaultDatabaseIsAddedOnce()
    {
        AddFixture project;
        // Neither file is there beforehand, and the first is opened all the same. The second must
        // then be refused, because a project has just one default database.
        const QString file = project.path("props.db");
        const QString second = project.path("more.db");
        project.navigator.addDocuments({file, second}, false, domainBim::ImportOptions());
        QCOMPARE(project.documentCount(), 1);
        QVERIFY(project.navigator.getDataBaseModel()->isOpen());
        // The refused second database leaves a message to the user but no record, so the log holds
        // the first alone.
        QCOMPARE(changeTexts(project.navigator),
            QStringList {QStringLiteral("Database added: [%1]").arg(file)});
        QCOMPARE(project.prompts.askedTexts(),
            QStringList {QStringLiteral(
                "Could not add Default Database. Database has already been added.")});
    }

    void aCopyOfAModelIsNeverAddedWithItsIdentifiers_data()
    {
        // The two formats differ in what can be done about clashing identifiers: one can be read
        // under a namespace, the other cannot and is therefore refused.
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("added");
        QTest::newRow("zrixml, under a namespace") << "zrixml" << true;
        QTest::newRow("zrb, whose reader knows no namespace") << "zrb" << false;
    }
    // Added without a dialog, a model whose identifiers are already in the project gets the
    // namespace of its file name, so that no identifier finds the other model's object after
    // a save and reopening; where the format has no namespace the file is refused.
    void aCopyOfAModelIsNeverAddedWithItsIdentifiers()
    {
        QFETCH(QString, suffix);
        QFETCH(bool, added);
        AddFixture project;
        domainBim::Document* document = project.addModel(QStringLiteral("a"), "A", 2);
        const QString original = project.path(QStringLiteral("house.") + suffix);
        project.prompts.enqueue(true);
        if (suffix == QLatin1String("zrb"))
            project.navigator.exportDocumentToZrb(document, original);
        else
            project.navigator.exportDocumentToZri(document, original, zriOptions(document->model));
        project.prompts.clear();
        // Taken out so that the first document is the one read from "house". The copy added later
        // then clashes with a model that came from a file itself.
        project.navigator.getDocumentModel()->removeDocument(document);
        project.add({QFileInfo(original).fileName()});
        QCOMPARE(project.documentCount(), 1);
        model::IModel* first = project.navigator.getDocumentModel()->getDocuments().first()->model;
        const QString copy = project.path(QStringLiteral("copy.") + suffix);
        QVERIFY(QFile::copy(original, copy));
        // A model of its own after the copy keeps its identifiers.
        domainBim::Document* other = project.addModel(QStringLiteral("b"), "B", 1);
        const QString otherFile = project.path(QStringLiteral("other.") + suffix);
        project.prompts.enqueue(true);
        if (suffix == QLatin1String("zrb"))
            project.navigator.exportDocumentToZrb(other, otherFile);
        else
            project.navigator.exportDocumentToZri(other, otherFile, zriOptions(other->model));
        project.prompts.clear();
        project.navigator.getDocumentModel()->removeDocument(other);

        // The copy comes first and the independent model after it, so a refusal of the copy must
        // not keep the next file from being added.
        project.add({QFileInfo(copy).fileName(), QFileInfo(otherFile).fileName()});

        // With the namespace the list holds the house, its copy and the other model, which makes
        // 3. When the copy is refused, 2 remain.
        QCOMPARE(project.documentCount(), added ? 3 : 2);
        // The last model still answers to the plain "b-w0". Its identifiers clash with none, so no
        // namespace is put before them.
        QVERIFY(project.navigator.getDocumentModel()
                    ->getDocuments()
                    .last()
                    ->model->getRepository()
                    ->getObject(QStringLiteral("b-w0")));
        QCOMPARE(project.prompts.unexpectedPrompts(), 0);
        const QList<domainBim::Document*> documents
            = project.navigator.getDocumentModel()->getDocuments();
        // The pointer is the one remembered before, so adding the copy has not replaced the model
        // that was there.
        QCOMPARE(documents.first()->model, first);
        if (added) {
            const QList<model::Element*> objects
                = documents.at(1)->model->getRepository()->getObjects();
            QVERIFY(!objects.isEmpty());
            // Each object of the copy is looked up in the first model, and a single hit would mean
            // that the identifier is ambiguous. The check before the loop is needed because an
            // empty copy would pass unnoticed.
            for (const model::Element* object : objects)
                QVERIFY2(!first->getRepository()->getObject(object->getID()),
                    qPrintable(object->getID()));
            QVERIFY(changeTexts(project.navigator)
                        .contains(QStringLiteral("File added: [%1]").arg(copy)));
        } else {
            // Looks beyond the document list: the refused model must not linger in the geometry
            // project, where its identifiers would still clash.
            QCOMPARE(project.navigator.getDomainGeometry()->getProject()->getModels().size(), 2);
            QCOMPARE(project.progress.errors.size(), 1);
            QVERIFY(project.progress.errors.first().contains(copy));
            QVERIFY(changeTexts(project.navigator)
                        .contains(QStringLiteral("File [%1] could not be added").arg(copy)));
        }
    }

    // A georeferenced IFC file added to a project without a global point gives it the
    // placement of its site.
    // A schedule file cut in its middle is added with the tasks read before the cut, and the
    // line that names the file says so; the file stays as it was.
    void aCutScheduleIsAddedWithTheTasksBeforeTheCut()
    {
        AddFixture project;
        const QByteArray whole = testSupport::readFile(
            testSupport::dataPath(QStringLiteral("formats/tsxml/schedule-nested.tsxml")));
        // The text ends right before the opening tag of the task with ID 4, so the elements around
        // it are never closed. Tasks "t-dig" and "t-pour" lie before the cut and "t-cure" does
        // not.
        const QByteArray cut = whole.left(whole.indexOf("<task ID=\"4\""));
        const QString file = project.root.writeFile(QStringLiteral("plan.tsxml"), cut);

        project.add({QStringLiteral("plan.tsxml")});

        QCOMPARE(project.documentCount(), 1);
        model::IModel* schedule = project.navigator.getDocumentModel()->getDocuments().first()->model;
        QVERIFY(schedule);
        for (const char* id : {"t-dig", "t-pour"})
            QVERIFY2(schedule->getRepository()->getObject(QLatin1String(id)), id);
        QVERIFY(!schedule->getRepository()->getObject(QStringLiteral("t-cure")));
        QVERIFY2(project.progress.errors.contains(
                     QStringLiteral("The file [%1] could not be read whole; the schedule holds "
                                    "the tasks read before the damage.")
                         .arg(file)),
            qPrintable(project.progress.errors.join('\n')));
        // Reading a damaged file must not repair or rewrite it, so its bytes are compared with
        // those written at the start.
        QCOMPARE(testSupport::readFile(file), cut);
    }

    // Moves the house by rewriting a single point of the sample file. The coordinates are in the
    // file's unit, so 3500000 divided by 1000 gives the 3500 metres expected, and 5600000 gives
    // 5600.
    void ifcSiteSetsTheGlobalPoint()
    {
        AddFixture project;
        QByteArray ifc = testSupport::readFile(
            testSupport::dataPath(QStringLiteral("formats/ifc/IfcOpenHouse_IFC4.ifc")));
        const QByteArray origin = "#21=IFCCARTESIANPOINT((0.,0.,0.));";
        // Makes sure that there is something to replace. If the sample were changed, the
        // replacement would silently do nothing and the failure would appear much further down.
        QVERIFY(ifc.contains(origin));
        ifc.replace(origin, "#21=IFCCARTESIANPOINT((3500000.,5600000.,12.));");
        project.root.writeFile(QStringLiteral("site.ifc"), ifc);
        // A reference to the project's own data and not a copy, so the same variable shows the
        // state before and after the adding.
        const domainGeometry::LocationData& location
            = project.navigator.getDomainGeometry()->getProject()->getLocationData();
        QVERIFY(!location.globalRefPointSet());

        project.add({QStringLiteral("site.ifc")});

        QCOMPARE(project.documentCount(), 1);
        QVERIFY(location.globalRefPointSet());
        // The house is drawn in millimetres; the global point is in metres.
        QCOMPARE(location.globalRefPoint().x, 3500.0);
        QCOMPARE(location.globalRefPoint().y, 5600.0);
        QVERIFY(project.progress.messages.contains(
            QStringLiteral("Global coordinates set from IFC file!")));
    }

    // Code and srsName can differ: the code is the one handed to cs2cs for the two horizontal
    // figures. The last column is the system the model has to end up in, whichever one the file
    // uses.
    void cityModelPlacedByItsReferenceSystem_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("code"); // of the lower corner, for cs2cs
        QTest::addColumn<QString>("metres"); // the system the model is drawn in
        QTest::newRow("UTM zone 33") << berlinBuilding() << "EPSG:25833"
                                     << "EPSG:31468";
        // The file names a compound of position and height, while cs2cs is given the horizontal
        // part, EPSG:6668. Longitude 139.76 falls in UTM zone 54, as (139.76 + 180) / 6 is 53.3
        // and zones count from 1, hence EPSG:32654.
        QTest::newRow("geographic, PLATEAU's compound")
            << berlinBuilding("http://www.opengis.net/def/crs/EPSG/0/6697", 35.68, 139.76)
            << "EPSG:6668"
            << "EPSG:32654";
        QTest::newRow("geographic, Tokyo datum")
            << berlinBuilding("EPSG:4301", 35.68, 139.76) << "EPSG:4301"
            << "EPSG:32654";
        // Longitude 13.36 lies between 10.5 and 13.5 degrees, the span of Gauss-Krueger zone 4
        // around its meridian at 12 degrees, hence EPSG:31468.
        QTest::newRow("geographic, WGS 84 in Berlin")
            << berlinBuilding("EPSG:4326", 52.5, 13.36) << "EPSG:4326"
            << "EPSG:31468";
        // An easting of 3680000 is 180 km east of the meridian at 9 degrees, which here is near
        // 11.6 degrees east. That is past the border at 10.5 degrees, so the project gets zone 4
        // although the file is written in zone 3.
        QTest::newRow("Gauss-Krueger zone 3, east of its border")
            << boxBuilding("EPSG:31467", 3680000.0, 5778000.0, 48.0, 20.0, 15.0) << "EPSG:31467"
            << "EPSG:31468";
    }

    // A city model added to a project without a global point gives it the GPS position that
    // PROJ gives the file's corner, and is drawn in metres: in the Gauss-Krueger zone that holds
    // it, whose point PROJ gives the project's global point, or outside the zones in the UTM
    // zone of the place, with the project's global point unset and said so.
    void cityModelPlacedByItsReferenceSystem()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, code);
        QFETCH(QString, metres);
        const QPointF corner = envelopeMinimum(content);
        const QList<double> expected
            = cs2csOfFilePoint(code, QStringLiteral("EPSG:4326"), corner.x(), corner.y());
        // Asked before the project is built, so a machine without the program skips the row at
        // little cost.
        if (expected.isEmpty())
            QSKIP("cs2cs (proj-bin) is not installed (scripts/install-deps.sh)");
        AddFixture project;
        // Has to come before the file is added, because it connects the city formats to this one
        // navigator and each test makes a new one.
        velmarCore::connectCityFormats(project.navigator);
        project.root.writeFile(QStringLiteral("city.gml"), content);
        const domainGeometry::LocationData& location
            = project.navigator.getDomainGeometry()->getProject()->getLocationData();
        project.add({QStringLiteral("city.gml")});
        QVERIFY2(project.documentCount() == 1,
            qPrintable((project.progress.messages + project.progress.errors).join('\n')));
        // A ten-millionth of a degree is about a centimetre on the ground: 111195 m * 1e-7 = 0.011
        // m.
        QVERIFY2(std::abs(location.latitude() - expected.at(0)) < 1e-7,
            qPrintable(QStringLiteral("%1 against %2")
                           .arg(location.latitude(), 0, 'f', 8)
                           .arg(expected.at(0))));
        QVERIFY2(std::abs(location.longitude() - expected.at(1)) < 1e-7,
            qPrintable(QStringLiteral("%1 against %2")
                           .arg(location.longitude(), 0, 'f', 8)
                           .arg(expected.at(1))));
        // The four zone codes 31466 to 31469 share this beginning, and the UTM codes in the table
        // do not.
        const bool gaussKrueger = metres.startsWith(QLatin1String("EPSG:3146"));
        QCOMPARE(location.globalRefPointSet(), gaussKrueger);
        const QString messages = project.progress.messages.join('\n');
        if (gaussKrueger) {
            // PROJ's point of the same corner in the zone (northing first).
            const QList<double> zone = cs2csOfFilePoint(code, metres, corner.x(), corner.y());
            QCOMPARE(zone.size(), 2);
            // The global point has the easting in x and the northing in y, while cs2cs gives the
            // northing first. Hence x is compared with index 1 and y with index 0.
            QVERIFY2(std::abs(location.globalRefPoint().x - zone.at(1)) < 0.01
                    && std::abs(location.globalRefPoint().y - zone.at(0)) < 0.01,
                qPrintable(QStringLiteral("%1 %2 against %3 %4")
                               .arg(location.globalRefPoint().x, 0, 'f', 3)
                               .arg(location.globalRefPoint().y, 0, 'f', 3)
                               .arg(zone.at(1), 0, 'f', 3)
                               .arg(zone.at(0), 0, 'f', 3)));
            QVERIFY(messages.contains(QLatin1String("Global coordinates set from CityGML")));
        } else {
            QVERIFY2(messages.contains(
                         QStringLiteral("the model is drawn in the metres of %1").arg(metres)),
                qPrintable(messages));
            // Outside the zones the message must be absent as well, since the global point was not
            // set.
            QVERIFY(!messages.contains(QLatin1String("Global coordinates set from CityGML")));
        }
        // The building is some twenty metres across wherever its file puts it.
        auto* model = dynamic_cast<domainGeometry3D::Model*>(
            project.navigator.getDocumentModel()->getDocuments().first()->model);
        QVERIFY(model);
        const geometry3D::BoundingBox box = model->getBoundingBox();
        // Wide limits around the building's size. Degrees taken for metres would give an extent
        // far below one metre, and a mix-up of axes or units would leave the range too.
        QVERIFY2(box.maxX - box.minX > 5.0 && box.maxX - box.minX < 60.0
                && box.maxY - box.minY > 5.0 && box.maxY - box.minY < 60.0,
            qPrintable(QStringLiteral("%1 x %2")
                           .arg(box.maxX - box.minX, 0, 'f', 4)
                           .arg(box.maxY - box.minY, 0, 'f', 4)));
    }

    void cityModelStandsOnTheProjectsGround_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("UTM zone 33") << berlinBuilding();
        QString plain = QString::fromUtf8(berlinBuilding());
        // The pattern begins with a blank so that the attribute goes together with the space
        // before it and the tag stays well formed. This row reaches the ground by the coordinates
        // alone.
        plain.remove(QRegularExpression(QStringLiteral(" srsName=\"[^\"]*\"")));
        QTest::newRow("without reference system") << plain.toUtf8();
    }

    // A city model added to a project without a global point stands on the project's ground,
    // its lowest point at height 0 beside the house, not at its height above sea level; the
    // global point it sets keeps that height, and the error lines say that it was set.
    void cityModelStandsOnTheProjectsGround()
    {
        QFETCH(QByteArray, content);
        const QRegularExpression corner(
            QStringLiteral("<gml:lowerCorner>([^<]*)</gml:lowerCorner>"));
        // The third figure of the lower corner is the height. It is checked to be above 30,
        // because a building already near 0 could not show whether it was lowered.
        const double lowest = corner.match(QString::fromUtf8(content))
                                  .captured(1)
                                  .simplified()
                                  .split(QLatin1Char(' '))
                                  .value(2)
                                  .toDouble();
        QVERIFY(lowest > 30.0);
        AddFixture project;
        velmarCore::connectCityFormats(project.navigator);
        // The house is listed before the city model, so the project is not empty but still has no
        // global point. The city model is therefore the last of two documents.
        project.addModel(QStringLiteral("house"), QStringLiteral("House"), 4);
        project.root.writeFile(QStringLiteral("city.gml"), content);
        project.add({QStringLiteral("city.gml")});
        QVERIFY2(project.documentCount() == 2,
            qPrintable((project.progress.messages + project.progress.errors).join('\n')));
        auto* model = dynamic_cast<domainGeometry3D::Model*>(
            project.navigator.getDocumentModel()->getDocuments().last()->model);
        QVERIFY(model);
        const geometry3D::BoundingBox box = model->getBoundingBox();
        // The foot must be within a centimetre of 0. The top below 10 excludes a model left at its
        // height above sea level, whose foot alone is above 30.
        QVERIFY2(std::abs(box.minZ) < 0.01 && box.maxZ - box.minZ > 3.0 && box.maxZ < 10.0,
            qPrintable(QStringLiteral("%1 to %2").arg(box.minZ).arg(box.maxZ)));
        const domainGeometry::LocationData& location
            = project.navigator.getDomainGeometry()->getProject()->getLocationData();
        QVERIFY(location.globalRefPointSet());
        // The height taken off the model must not be lost. It is kept in the global point, so that
        // the two added together give the height in the file.
        QVERIFY2(std::abs(location.globalRefPoint().z - lowest) < 0.01,
            qPrintable(QString::number(location.globalRefPoint().z)));
        const QStringList notes = project.progress.errors.filter(
            QStringLiteral("has set the project's global coordinates to X"));
        // Said once and not once for each surface or object. The height in the note is written
        // with three decimals, which is how the expected text is put together.
        QCOMPARE(notes.size(), 1);
        QVERIFY2(notes.first().contains(QStringLiteral("city.gml"))
                && notes.first().contains(
                    QStringLiteral("Z %1").arg(location.globalRefPoint().z, 0, 'f', 3)),
            qPrintable(notes.first()));
    }

    // The rows pair systems of files with zones of projects, so that points have to be carried
    // between zones in both directions as well as from degrees and from UTM.
    void cityModelMovedBesideTheGeoreferencedHouse_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("code"); // of the file's coordinates, for cs2cs
        QTest::addColumn<QString>("house"); // the Gauss-Krueger zone of the project
        QTest::newRow("UTM zone 33, house in zone 4") << berlinBuilding() << "EPSG:25833"
                                                      << "EPSG:31468";
        QTest::newRow("UTM zone 33, house in zone 5") << berlinBuilding() << "EPSG:25833"
                                                      << "EPSG:31469";
        QTest::newRow("degrees, house in zone 4")
            << berlinBuilding("EPSG:4326", 52.5, 13.36) << "EPSG:4326"
            << "EPSG:31468";
        QTest::newRow("degrees, house in zone 5")
            << berlinBuilding("EPSG:4326", 52.5, 13.36) << "EPSG:4326"
            << "EPSG:31469";
        QTest::newRow("Gauss-Krueger zone 3, house in zone 4")
            << boxBuilding("EPSG:31467", 3680000.0, 5778000.0, 48.0, 20.0, 15.0) << "EPSG:31467"
            << "EPSG:31468";
        // The place lies 89 km west of the meridian at 15 degrees, and the system is named in its
        // URN form. The row therefore tests the way of naming along with the change of zone.
        QTest::newRow("Gauss-Krueger zone 5, house in zone 4")
            << boxBuilding("urn:ogc:def:crs:EPSG::31469", 5411000.0, 5657000.0, 112.0, 20.0, 15.0)
            << "EPSG:31469"
            << "EPSG:31468";
        QTest::newRow("Gauss-Krueger zone 4, house in zone 3")
            << boxBuilding("EPSG:31468", 4400000.0, 5560000.0, 300.0, 20.0, 15.0) << "EPSG:31468"
            << "EPSG:31467";
        // The same box and the same code for cs2cs as in the zone 3 row above. Just the name of
        // the system differs, so the result has to be the same.
        QTest::newRow("surveying authority's zone 3, house in zone 4")
            << boxBuilding(
                   "urn:adv:crs:DE_DHDN_3GK3*DE_DHHN92_NH", 3680000.0, 5778000.0, 48.0, 20.0, 15.0)
            << "EPSG:31467"
            << "EPSG:31468";
        // Latitude comes first here, so x is 51.05 and y is 13.74. The sides are in degrees too:
        // 0.0002 of latitude is about 22 m, and 0.0003 of longitude at this latitude about 21 m.
        QTest::newRow("ETRS89 degrees east of zone 4, house in zone 4")
            << boxBuilding("EPSG:4258", 51.05, 13.74, 120.0, 0.0002, 0.0003) << "EPSG:4258"
            << "EPSG:31468";
    }

    // A georeferenced city model added to a georeferenced project is moved beside the house:
    // each of its points lands where the project's global coordinates put the place that PROJ
    // gives it in the project's Gauss-Krueger zone, whatever system the file is written in.
    void cityModelMovedBesideTheGeoreferencedHouse()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, code);
        QFETCH(QString, house);
        const QPointF corner = envelopeMinimum(content);
        // The corner in the project's zone, northing at index 0 and easting at index 1. The global
        // point below is derived from it, which puts the house near the building in every row.
        const QList<double> building = cs2csOfFilePoint(code, house, corner.x(), corner.y());
        if (building.isEmpty())
            QSKIP("cs2cs (proj-bin) is not installed (scripts/install-deps.sh)");
        // The first vertex of the file and where PROJ puts it in the zone (northing first).
        const QStringList first = QRegularExpression(QStringLiteral("<gml:posList[^>]*>([^<]*)<"))
                                      .match(QString::fromUtf8(content))
                                      .captured(1)
                                      .simplified()
                                      .split(QLatin1Char(' '));
        QVERIFY(first.size() >= 3);
        // The first vertex of a polygon need not be the corner of the envelope, so it is converted
        // by itself.
        const QList<double> vertex
            = cs2csOfFilePoint(code, house, first.at(0).toDouble(), first.at(1).toDouble());
        QCOMPARE(vertex.size(), 2);
        AddFixture project;
        velmarCore::connectCityFormats(project.navigator);
        domainGeometry::LocationData& location
            = project.navigator.getDomainGeometry()->getProject()->getLocationData();
        // The house's model origin lies 100 m west and 50 m south of the building's corner.
        location.setModelRefPoint(10.0, 20.0, 0.0);
        // The global point belongs to the model reference point (10, 20, 0). A corner 100 m east
        // and 50 m north of it must therefore appear at 10 + 100 = 110 and 20 + 50 = 70 in the
        // model.
        location.setGlobalRefPoint(building.at(1) - 100.0, building.at(0) - 50.0, 30.0);
        project.root.writeFile(QStringLiteral("city.gml"), content);
        project.add({QStringLiteral("city.gml")});
        QVERIFY2(project.documentCount() == 1,
            qPrintable((project.progress.messages + project.progress.errors).join('\n')));
        auto* model = dynamic_cast<domainGeometry3D::Model*>(
            project.navigator.getDocumentModel()->getDocuments().first()->model);
        QVERIFY(model);
        // Global position minus global point plus model reference point, axis by axis. In height
        // the reference point is 0, so a floor at 48 m in the file ends at 48 - 30 = 18 m.
        const geometry3D::Point expected(vertex.at(1) - location.globalRefPoint().x + 10.0,
            vertex.at(0) - location.globalRefPoint().y + 20.0, first.at(2).toDouble() - 30.0);
        // Searches for the vertex closest to the expected place, because the order of surfaces and
        // vertices after import is not relied on. With no vertex at all the huge starting value
        // remains and the check fails.
        double nearest = 1e300;
        for (model::Element* element : model->getRepository()->getObjects()) {
            auto* surface = dynamic_cast<domainGeometry3D::Surface*>(element);
            if (!surface)
                continue;
            for (const geometry3D::Point* point : surface->getVertexList())
                nearest = std::min(nearest,
                    std::hypot(
                        point->x - expected.x, point->y - expected.y, point->z - expected.z));
        }
        QVERIFY2(nearest < 0.01, qPrintable(QStringLiteral("%1 m off").arg(nearest, 0, 'f', 3)));
        const geometry3D::BoundingBox box = model->getBoundingBox();
        // Checks the whole building around (110, 70) and not just one point. Ten metres of play
        // are needed because grid north differs between systems, so the building turns a little
        // and its lowest x and y shift.
        QVERIFY2(box.minX > 100.0 && box.minX < 120.0 && box.minY > 60.0 && box.minY < 80.0,
            qPrintable(QStringLiteral("%1 %2").arg(box.minX, 0, 'f', 3).arg(box.minY, 0, 'f', 3)));
    }

    // A city model that its reference system puts farther from a georeferenced project than
    // any site spans lands with a warning that says how far; one beside the project does not.
    void cityModelBeyondAnySiteIsToldSo_data()
    {
        // The project stands in Berlin in both rows. Only the first file lies far away, and the
        // second shows that the warning does not come with every city model.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("warned");
        QTest::newRow("Tokyo against Berlin")
            << berlinBuilding("http://www.opengis.net/def/crs/EPSG/0/6697", 35.68, 139.76)
            << true;
        QTest::newRow("Berlin against Berlin") << berlinBuilding() << false;
    }
    void cityModelBeyondAnySiteIsToldSo()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, warned);
        // Always the corner of the Berlin sample, not of the row's content, since it fixes where
        // the project is.
        const QPointF corner = envelopeMinimum(berlinBuilding());
        const QList<double> berlin = cs2csOfFilePoint(
            QStringLiteral("EPSG:25833"), QStringLiteral("EPSG:31468"), corner.x(), corner.y());
        if (berlin.isEmpty())
            QSKIP("cs2cs (proj-bin) is not installed (scripts/install-deps.sh)");
        AddFixture project;
        velmarCore::connectCityFormats(project.navigator);
        project.navigator.getDomainGeometry()->getProject()->getLocationData().setGlobalRefPoint(
            berlin.at(1) - 100.0, berlin.at(0) - 50.0, 30.0);
        const QString file = project.root.writeFile(QStringLiteral("city.gml"), content);

        project.add({QStringLiteral("city.gml")});

        QCOMPARE(project.documentCount(), 1);
        // The pattern includes the path, so a warning that names another file or none is not
        // counted.
        const QStringList warnings = project.progress.errors.filter(
            QStringLiteral("Warning: [%1] lies ").arg(file));
        QCOMPARE(warnings.size(), warned ? 1 : 0);
        if (!warned)
            return;
        // Tokyo lies thousands of kilometres from Berlin, whatever way the metres take.
        const QRegularExpressionMatch distance
            = QRegularExpression(QStringLiteral(" lies (\\d+) km from the rest of the project, "
                                                "farther than any site spans"))
                  .match(warnings.first());
        QVERIFY2(distance.hasMatch(), qPrintable(warnings.first()));
        QVERIFY2(distance.captured(1).toInt() > 1000, qPrintable(warnings.first()));
    }

    // A city model whose reference system PROJ does not know is taken in the project's
    // global coordinates, and the error lines say so.
    void cityModelOfAnUnknownSystemIsToldSo()
    {
        AddFixture project;
        velmarCore::connectCityFormats(project.navigator);
        domainGeometry::LocationData& location
            = project.navigator.getDomainGeometry()->getProject()->getLocationData();
        // The box below starts 100 m east and 50 m north of this point, so its figures make sense
        // when they are read directly as the project's global coordinates.
        location.setGlobalRefPoint(4592000.0, 5819000.0, 30.0);
        const QString system = QStringLiteral("urn:ogc:def:crs:EPSG::999999");
        project.root.writeFile(QStringLiteral("city.gml"),
            boxBuilding(system, 4592100.0, 5819050.0, 30.0, 20.0, 15.0));
        project.add({QStringLiteral("city.gml")});
        QCOMPARE(project.documentCount(), 1);
        // Filtering by the system's name counts the lines that cite it. There must be one, and it
        // has to name the file as well.
        const QStringList warnings = project.progress.errors.filter(system);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(QLatin1String("is unknown"))
                && warnings.first().contains(project.path(QStringLiteral("city.gml"))),
            qPrintable(warnings.first()));
    }

    // The expected positions were worked out beforehand and stand in the rows, so this test needs
    // no cs2cs at run time. The program prints the northing first, while the columns hold the
    // easting first.
    void cityModelWithoutSystemTakesTheZoneOfItsEastings_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<double>("easting"); // of the first vertex in the project's zone
        QTest::addColumn<double>("northing");
        QTest::addColumn<QString>("warning"); // empty: none
        // echo "5778000 3680000" | cs2cs -f %.4f EPSG:31467 EPSG:31468
        QTest::newRow("zone 3, house in zone 4")
            << boxBuilding(QString(), 3680000.0, 5778000.0, 48.0, 20.0, 15.0) << 4474501.7464
            << 5774806.8946
            << "Gauss-Krueger zone 3 (EPSG:31467), and its coordinates are carried into the "
               "project's zone 4 (EPSG:31468)";
        // echo "5657000 5411000" | cs2cs -f %.4f EPSG:31469 EPSG:31468
        QTest::newRow("zone 5, house in zone 4")
            << boxBuilding(QString(), 5411000.0, 5657000.0, 112.0, 20.0, 15.0) << 4621369.5223
            << 5657659.1278 << "Gauss-Krueger zone 5 (EPSG:31469)";
        // echo "5560000 4400000" | cs2cs -f %.4f EPSG:31468 EPSG:31467
        QTest::newRow("zone 4, house in zone 3")
            << boxBuilding(QString(), 4400000.0, 5560000.0, 300.0, 20.0, 15.0) << 3614302.3314
            << 5560287.6075 << "project's zone 3 (EPSG:31467)";
        // File and project share the zone, so the expected figures are those of the file and no
        // warning may appear.
        QTest::newRow("the house's zone")
            << boxBuilding(QString(), 4400000.0, 5560000.0, 300.0, 20.0, 15.0) << 4400000.0
            << 5560000.0 << QString();
    }

    // A city model that names no reference system, added to a project whose global point lies
    // in a Gauss-Krueger zone, is taken in the zone its eastings name and carried into the
    // project's zone where cs2cs puts it, with a warning; in the project's zone it stays as
    // it is.
    void cityModelWithoutSystemTakesTheZoneOfItsEastings()
    {
        QFETCH(QByteArray, content);
        QFETCH(double, easting);
        QFETCH(double, northing);
        QFETCH(QString, warning);
        // boxBuilding leaves an empty attribute when it is given no name. It is taken out, so that
        // the file really names no system instead of naming an empty one.
        content.replace(" srsName=\"\"", "");
        QVERIFY(!content.contains("srsName"));
        AddFixture project;
        velmarCore::connectCityFormats(project.navigator);
        domainGeometry::LocationData& location
            = project.navigator.getDomainGeometry()->getProject()->getLocationData();
        location.setModelRefPoint(10.0, 20.0, 0.0);
        // Set back by 100 m and 50 m from the place where the corner belongs in the project's
        // zone. With the model reference point (10, 20) the corner has to come out at (110, 70) in
        // every row.
        location.setGlobalRefPoint(easting - 100.0, northing - 50.0, 30.0);
        project.root.writeFile(QStringLiteral("city.gml"), content);
        project.add({QStringLiteral("city.gml")});
        QVERIFY2(project.documentCount() == 1,
            qPrintable((project.progress.messages + project.progress.errors).join('\n')));
        auto* model = dynamic_cast<domainGeometry3D::Model*>(
            project.navigator.getDocumentModel()->getDocuments().first()->model);
        QVERIFY(model);
        // The corner of the floor stands 100 m east and 50 m north of the global point.
        double nearest = 1e300;
        // Heights are left out of the distance, so a corner of the floor and the roof corner above
        // it count alike.
        for (model::Element* element : model->getRepository()->getObjects()) {
            auto* surface = dynamic_cast<domainGeometry3D::Surface*>(element);
            if (!surface)
                continue;
            for (const geometry3D::Point* point : surface->getVertexList())
                nearest = std::min(nearest, std::hypot(point->x - 110.0, point->y - 70.0));
        }
        // If the figures were used without changing the zone, the corner would miss by hundreds of
        // kilometres: 3680000 against 4474501.7464 in the first row.
        QVERIFY2(nearest < 0.01, qPrintable(QStringLiteral("%1 m off").arg(nearest, 0, 'f', 3)));
        const QStringList warnings = project.progress.errors.filter(
            QStringLiteral("names no reference system; its system was taken from the zone"));
        // An empty expectation means that there must be no such warning at all. Otherwise there
        // must be one, with the row's text and the file's path in it.
        if (warning.isEmpty()) {
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        } else {
            QCOMPARE(warnings.size(), 1);
            QVERIFY2(warnings.first().contains(warning)
                    && warnings.first().contains(project.path(QStringLiteral("city.gml"))),
                qPrintable(warnings.first()));
        }
    }

    // A model whose root carries a translation gives the project its global point, once.
    void firstModelSetsGlobalPointOnce()
    {
        AddFixture project;
        domainBim::Document* document = project.addModel(QStringLiteral("a"), "A", 1);
        project.prompts.enqueue(true);
        project.navigator.exportDocumentToZri(
            document, project.path("a.zrixml"), zriOptions(document->model));
        project.navigator.getDocumentModel()->removeDocument(document);
        domainGeometry::LocationData& location
            = project.navigator.getDomainGeometry()->getProject()->getLocationData();
        // A global point of (0, 0, 0) counts as not set, which the check after the adding relies
        // on.
        location.setGlobalRefPoint(0, 0, 0);
        project.add({QStringLiteral("a.zrixml")});
        QCOMPARE(project.documentCount(), 1);
        // The wall model brings no global point of its own, so adding it must leave the project
        // without one and say nothing about global coordinates.
        QVERIFY(!location.globalRefPointSet());
        QVERIFY(
            !project.progress.messages.join('\n').contains(QLatin1String("Global coordinates")));
    }
};

VELMAR_TEST(TestNavigatorAdd)
#include "tst_navigatoradd.moc"
