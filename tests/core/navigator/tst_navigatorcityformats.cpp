/*
 * Checks that CityGML, LandXML and GeoJSON files become geometry models of a navigator project,
 * and that georeferenced ones give the project its global reference point. A test writes a small
 * file into the CityProject folder, adds it in batch or interactive mode, and then looks at the
 * single model, the project's location data, the progress lines and the prompts. Many tests run
 * the same steps in both modes, because the modes differ in what the user is told and not in the
 * resulting model. Dialog answers have to be queued before the add that uses them.
 */
#include <navigator/cityformats.h>
#include <navigator/navigatorproject.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/locationdata.h>
#include <domainGeometry3D/surface.h>

#include <model/repository.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

namespace {

// Builds a navigator with only the city formats connected and undoes this in the destructor, which
// also runs when a failed check leaves the test early.
struct CityProject
{
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;

    CityProject()
    {
        velmarCore::connectCityFormats(navigator);
        navigator.setProgress(&progress);
    }
    ~CityProject()
    {
        // Closing comes before detaching the progress, which the navigator may still report to
        // while it closes.
        navigator.closeProject(false);
        navigator.removeProgress(&progress);
    }
    // Gives null when the project holds no document, more than one, or one whose model is not a
    // geometry model. A test that verifies the result has thereby also checked that exactly one
    // document joined.
    domainGeometry3D::Model* onlyModel() const
    {
        const QList<domainBim::Document*> documents = navigator.getDocumentModel()->getDocuments();
        return documents.size() == 1
            ? dynamic_cast<domainGeometry3D::Model*>(documents.first()->model)
            : nullptr;
    }
};

// One building in metres, its envelope 458000 5438000 100 to 458010 5438010 110.
const QByteArray oneBuilding
    = "<core:CityModel xmlns:core=\"http://www.opengis.net/citygml/2.0\" "
      "xmlns:bldg=\"http://www.opengis.net/citygml/building/2.0\" "
      "xmlns:gml=\"http://www.opengis.net/gml\"><gml:boundedBy><gml:Envelope>"
      "<gml:lowerCorner>458000 5438000 100</gml:lowerCorner>"
      "<gml:upperCorner>458010 5438010 110</gml:upperCorner></gml:Envelope></gml:boundedBy>"
      "<core:cityObjectMember><bldg:Building gml:id=\"B\"><bldg:lod1Solid><gml:Solid>"
      "<gml:exterior><gml:CompositeSurface><gml:surfaceMember><gml:Polygon><gml:exterior>"
      "<gml:LinearRing><gml:posList srsDimension=\"3\">458000 5438000 100 458010 5438000 "
      "100 458010 5438010 100 458000 5438000 100</gml:posList></gml:LinearRing>"
      "</gml:exterior></gml:Polygon></gml:surfaceMember></gml:CompositeSurface>"
      "</gml:exterior></gml:Solid></bldg:lod1Solid></bldg:Building></core:cityObjectMember>"
      "</core:CityModel>";

// Counts the repository objects that are surfaces and passes over all other elements. The model
// must not be null, so callers verify it first.
int surfaceCount(const domainGeometry3D::Model* model)
{
    int count = 0;
    for (model::Element* element : model->getRepository()->getObjects())
        count += dynamic_cast<domainGeometry3D::Surface*>(element) ? 1 : 0;
    return count;
}

} // namespace

// CityGML and LandXML files added to the project: the model, and the global point taken from
// the envelope or the first point of a georeferenced file.
class TestNavigatorCityFormats : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each data row, so a global point or model held by a singleton cannot reach the
    // next row.
    void cleanup() { testSupport::resetSingletons(); }

    // A city model is known by its suffix or, under another suffix, by its content.
    void cityModelJoinsWithItsEnvelopeAsGlobalPoint_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("gml") << "city.gml";
        QTest::newRow("citygml") << "city.citygml";
        // The suffix xml is shared with the LandXML file of the terrain test, so here the content
        // has to tell the two apart.
        QTest::newRow("xml") << "city.xml";
    }

    void cityModelJoinsWithItsEnvelopeAsGlobalPoint()
    {
        QFETCH(QString, name);
        CityProject project;
        const QString path = project.root.writeFile(name, oneBuilding);
        project.navigator.addDocuments({path}, false, domainBim::ImportOptions());
        domainGeometry3D::Model* model = project.onlyModel();
        QVERIFY(model);
        // The building holds one polygon, whose ring repeats its first point to close itself,
        // hence one surface.
        QCOMPARE(surfaceCount(model), 1);
        QVERIFY(project.progress.messages.contains(QStringLiteral("Model imported (CityGML).")));
        const domainGeometry::LocationData& place
            = project.navigator.getDomainGeometry()->getProject()->getLocationData();
        QVERIFY(place.globalRefPointSet());
        // Both values are the lower corner of the envelope; the upper corner would give 458010 and
        // 5438010.
        QCOMPARE(place.globalRefPoint().x, 458000.0);
        QCOMPARE(place.globalRefPoint().y, 5438000.0);
    }

    // The project's global point taken from the Move that the city model's dialog proposed is
    // told in a message box with the point, besides the error line; a batch add shows no box.
    void globalPointFromTheMoveIsToldInABox_data()
    {
        QTest::addColumn<bool>("interactive");
        QTest::newRow("dialog") << true;
        QTest::newRow("batch") << false;
    }
    void globalPointFromTheMoveIsToldInABox()
    {
        QFETCH(bool, interactive);
        CityProject project;
        const QString path = project.root.writeFile("city.gml", oneBuilding);
        // The batch run gets no answer because it must not ask at all, which the empty title list
        // below confirms.
        if (interactive)
            project.prompts.enqueue(QVariantMap {{QStringLiteral("pushButtonOpen"), true}});
        project.navigator.addDocuments({path}, interactive, domainBim::ImportOptions());
        QVERIFY(project.onlyModel());
        const domainGeometry::LocationData& place
            = project.navigator.getDomainGeometry()->getProject()->getLocationData();
        QVERIFY(place.globalRefPointSet());
        QCOMPARE(place.globalRefPoint().x, 458000.0);
        // Picks the note by a fragment of its text, since other error lines may stand beside it.
        // It is expected in both modes; only the box depends on the mode.
        const QStringList notes
            = project.progress.errors.filter(QStringLiteral("has set the project's global"));
        QCOMPARE(notes.size(), 1);
        // The point is told with three decimals, and its Z is the envelope's lower height of 100.
        QVERIFY2(notes.first().contains(QStringLiteral("X 458000.000, Y 5438000.000, Z 100.000")),
            qPrintable(notes.first()));
        if (interactive) {
            // The order matters: the import dialog comes first and the box follows once the model
            // has been placed.
            QCOMPARE(project.prompts.askedTitles(),
                QStringList(
                    {QStringLiteral("Import CityGML file"), QStringLiteral("Global Coordinates")}));
            // The box shows the very text of the progress line, so the two cannot drift apart
            // unnoticed.
            QCOMPARE(project.prompts.askedTexts().last(), notes.first());
        } else {
            QVERIFY(project.prompts.askedTitles().isEmpty());
        }
    }

    // A model added within another is told in a box to the person who added it, besides the
    // status line; a batch add tells the status line only.
    void aModelWithinAnotherIsToldInABox_data()
    {
        QTest::addColumn<bool>("interactive");
        QTest::newRow("dialog") << true;
        QTest::newRow("batch") << false;
    }
    void aModelWithinAnotherIsToldInABox()
    {
        QFETCH(bool, interactive);
        CityProject project;
        // Both files hold the same building, so the second model's extent equals the first's.
        // Equal bounds therefore count as lying inside.
        const QString first = project.root.writeFile("first.gml", oneBuilding);
        const QString second = project.root.writeFile("second.gml", oneBuilding);
        const QVariantMap open {{QStringLiteral("pushButtonOpen"), true}};
        if (interactive)
            project.prompts.enqueue(open);
        project.navigator.addDocuments({first}, interactive, domainBim::ImportOptions());
        // One answer serves one import dialog, so the second add needs its own.
        if (interactive)
            project.prompts.enqueue(open);
        project.navigator.addDocuments({second}, interactive, domainBim::ImportOptions());
        const QStringList told = project.progress.messages.filter(QStringLiteral("lies inside"));
        // The first model has no other to lie in, so two adds give one such line.
        QCOMPARE(told.size(), 1);
        if (interactive) {
            // Only the last prompt is compared, because the import dialogs are in the list as
            // well.
            QCOMPARE(project.prompts.askedTitles().last(), QStringLiteral("Model Placement"));
            QCOMPARE(project.prompts.askedTexts().last(), told.first());
        } else {
            QVERIFY(project.prompts.askedTitles().isEmpty());
        }
    }

    // A LandXML point is written as northing, easting, height. The first point, "5600000 350000
    // 1", must therefore arrive as x 350000 and y 5600000; a reader that kept the file's order
    // would swap them. The single triangle of the three points makes one surface.
    void terrainJoinsAsSurface()
    {
        CityProject project;
        const QString path = project.root.writeFile("site.xml",
            "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" version=\"1.2\"><Units>"
            "<Metric linearUnit=\"meter\"/></Units><Surfaces><Surface name=\"G\"><Definition>"
            "<Pnts><P id=\"1\">5600000 350000 1</P><P id=\"2\">5600000 350010 1</P>"
            "<P id=\"3\">5600010 350000 2</P></Pnts><Faces><F>1 2 3</F></Faces></Definition>"
            "</Surface></Surfaces></LandXML>");
        project.navigator.addDocuments({path}, false, domainBim::ImportOptions());
        domainGeometry3D::Model* model = project.onlyModel();
        QVERIFY(model);
        QCOMPARE(surfaceCount(model), 1);
        const domainGeometry::LocationData& place
            = project.navigator.getDomainGeometry()->getProject()->getLocationData();
        QCOMPARE(place.globalRefPoint().x, 350000.0);
        QCOMPARE(place.globalRefPoint().y, 5600000.0);
    }

    // GIS data join as a model: batch and, with Open pressed, through the dialog.
    void gisDataJoinAsModel_data()
    {
        QTest::addColumn<bool>("interactive");
        QTest::newRow("batch") << false;
        QTest::newRow("dialog") << true;
    }
    void gisDataJoinAsModel()
    {
        QFETCH(bool, interactive);
        CityProject project;
        // The ring repeats [0, 0] to close, so the parcel has three distinct corners and makes one
        // surface.
        const QString path = project.root.writeFile("parcels.geojson",
            "{\"type\": \"Feature\", \"properties\": {\"name\": \"P\"}, \"geometry\": "
            "{\"type\": \"Polygon\", \"coordinates\": [[[0, 0], [10, 0], [10, 10], [0, 0]]]}}");
        if (interactive)
            project.prompts.enqueue(QVariantMap {{QStringLiteral("pushButtonOpen"), true}});
        project.navigator.addDocuments({path}, interactive, domainBim::ImportOptions());
        domainGeometry3D::Model* model = project.onlyModel();
        QVERIFY(model);
        QCOMPARE(surfaceCount(model), 1);
        // GIS data are reported under the name ShapeXML, whatever the suffix of the file.
        QVERIFY(project.progress.messages.contains(QStringLiteral("Model imported (ShapeXML).")));
        // The whole list is compared, so for these coordinates near the origin no box about global
        // coordinates may follow the import dialog.
        QCOMPARE(project.prompts.askedTitles(),
            interactive ? QStringList({QStringLiteral("Import GIS data file")}) : QStringList());
    }
};

// The class is declared in a source file, so the moc output has to be included below for its
// Q_OBJECT code to be built.
VELMAR_TEST(TestNavigatorCityFormats)

#include "tst_navigatorcityformats.moc"
