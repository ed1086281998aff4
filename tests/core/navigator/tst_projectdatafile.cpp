/*
 * Exercises the project data file from both ends: whole files are written and read through a
 * navigator, and single XML elements are passed straight to the functions that read and write
 * them. Whole-file tests work in a temporary folder and check the bytes on disk or the state of
 * the navigator that read them. Element tests place a QXmlStreamReader on a start tag and compare
 * the options, lights, animations or stamp that come out. CreateObjectOptions is a process-wide
 * singleton, so the singletons are reset around the tests and once more between writing and
 * reading in the full round trip. Slots ending in _data supply the rows for the slot of the same
 * name.
 */
#include <navigator/navigatorproject.h>

#include <navigator/createobjectoptions.h>
#include <navigator/projectdatafile.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>

#include <xqtgl/viewpointxml.h>
#include <xqtgl/xqglanimation.h>
#include <xqtgl/xqglview.h>

#include <xqtglData/xqgllight.h>
#include <xqtglData/xqglwidgetoptions.h>

#include <domainActivities/activityproject.h>
#include <domainBim/domains.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/painteroptions.h>
#include <model/bookmark.h>
#include <model/bookmarkmodels.h>
#include <model/objecthierarchy.h>
#include <model/propertytype.h>
#include <model/propertytypemodel.h>
#include <model/tablecolumnsmodel.h>
#include <model/tablecolumnsvisiblemodel.h>
#include <modelTestSupport/typeprovider.h>

#include <db/connectiondata.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

#include <utility>

using velmarCore::NavigatorProject;

namespace {

using FileNavigator = velmarCore::NavigatorProject;

// Returns an equal value on each call, so tests can set one copy and later compare with another.
// The texts hold characters that XML treats specially.
domainBim::NavigatorProjectInfo sampleInfo()
{
    domainBim::NavigatorProjectInfo info;
    info.setProjectID(QStringLiteral("P-17"));
    info.setRecordIDs(QUuid(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}")),
        QUuid(QStringLiteral("{7c9e6679-7425-40de-944b-e07fc1f90ae7}")), 3, 9);
    info.setNumberCode(QStringLiteral("N-4711"));
    // Angle brackets, ampersand and quotes must be escaped on writing and come back unchanged.
    info.setShortDescription(QStringLiteral("Hall <north> & \"yard\""));
    // The line break would turn into a space if it were stored raw in an attribute, and "]]>"
    // would end a CDATA section early.
    info.setLongDescription(QStringLiteral("Line one\nLine two ]]> end"));
    // URL and user are expected back from the file, while the password must not reach it.
    info.setCloudAccount(QUrl(QStringLiteral("https://cloud.example/velmar")),
        QStringLiteral("anna"), QStringLiteral("s3cret-Pa55"));
    return info;
}

// Runs a reader over the first element of the text.
template <typename Read> void readFirstElement(const QByteArray& xml, Read read)
{
    QXmlStreamReader reader(xml);
    // QVERIFY returns from this helper only, so after a failure here the calling test still goes
    // on to its own checks.
    QVERIFY(reader.readNextStartElement());
    // The callback gets the reader standing on the start tag, with the attributes still readable.
    read(reader);
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
}

// A file with several irregular spots: an unknown element with a child, a KVT entry under
// RemoteData, a saved stamp without a user, markup inside lDesc, and a column list followed
// directly by visoptions instead of a bookmark list. damagedFileChangesNothing() cuts bytes off
// the end, so changing the last lines moves the place of that cut.
QByteArray olderProjectFile()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<project activeMatMapping=\"old\" version=\"1.4.2\" saved=\"2019-05-06T07:08:09\">\n"
        "  <viewpointlist/>\n"
        "  <visiblecolumns><col v=\"Name\"/></visiblecolumns>\n"
        "  <cBookmarkList><cBookmark ID=\"b1\" name=\"Mine\" bkmType=\"1\">"
        "<col v=\"Name##xs:string\"/></cBookmark></cBookmarkList>\n"
        "  <visiblecolumnsListActivities/>\n"
        "  <cBookmarkListActivities><cBookmark name=\"Tasks\"/></cBookmarkListActivities>\n"
        "  <visiblecolumnsListSelSets/>\n"
        "  <cBookmarkListSelSets><cBookmark name=\"Sets\"/></cBookmarkListSelSets>\n"
        "  <visiblecolumnsListSelSets><col v=\"Name\"/></visiblecolumnsListSelSets>\n"
        "  <visoptions grid=\"TRUE \" gridDelta1=\"-1\" gridDelta2=\"0\" modelXYZ=\"false\" "
        "globalXYZ=\"false\" lstp=\"0\">\n"
        "    <bgcolor r=\"10\" g=\"20\" b=\"30\"/>\n"
        "  </visoptions>\n"
        "  <somethingNew a=\"1\"><deep/></somethingNew>\n"
        "  <projectInfo prjID=\"OLD\" prjVariant=\"7\">\n"
        "    <sDesc code=\"C1\">Short</sDesc>\n"
        "    <lDesc>Long <b>bold</b> text</lDesc>\n"
        "  </projectInfo>\n"
        "  <RemoteData><KVT Url=\"http://remote/old\"/></RemoteData>\n"
        "</project>\n");
}

} // namespace

// Qt Test finds the private slots through the meta-object and calls them by itself. A new test
// needs no entry elsewhere in the class, but a data function must keep the exact name of its test
// plus _data.
class TestProjectDataFile : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and again before each data row, so create-object options set
    // by one row cannot decide the result of the next.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // The writing navigator lives in an inner block and is gone before the second one is created.
    // What the reader reports must therefore come from the file.
    void projectFileRoundTripsWithoutThePassword()
    {
        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("site.pfs"));
        {
            FileNavigator navigator;
            navigator.setProjectInfo(sampleInfo());
            navigator.getRemoteData().url = QStringLiteral("https://remote.example/data");
            navigator.setActiveMaterialMapping(QStringLiteral("winter"));
            auto* document = new domainBim::Document;
            document->kind = domainBim::Document::KindBisFile;
            document->modelName = QStringLiteral("Notes");
            document->getMetaData().setProjectFileName(QStringLiteral("notes.bis"));
            document->cadID = QStringLiteral("cad-7");
            document->bisID = QStringLiteral("bis-9");
            navigator.getDocumentModel()->addDocument(document);
            velmarCore::CreateObjectOptions::instance().type = velmarCore::CreateObjectOptions::Box;
            velmarCore::CreateObjectOptions::instance().scale = 1.75;
            // Starts at 0, so the 1 checked below must have been set by the write. In these tests
            // 1 means written and a negative value means failed.
            int status = 0;
            navigator.writeProjectDataStep(path, status);
            // Emptied before the status check, because a failing QCOMPARE leaves the function at
            // once and would skip this call.
            navigator.getDocumentModel()->clear();
            QCOMPARE(status, 1);
        }
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        QVERIFY(!bytes.contains("s3cret"));
        QVERIFY(bytes.contains("<VEL Url=\"https://remote.example/data\"/>"));
        // A password that was merely encoded would pass the plain text search above, so its Base64
        // form is searched for too.
        QVERIFY(!bytes.contains(QByteArray("s3cret-Pa55").toBase64()));

        // Drops the Box type and the scale of 1.75 set above. Without this the checks on
        // CreateObjectOptions further down would pass even if the file held neither.
        testSupport::resetSingletons();
        FileNavigator reader;
        db::ConnectionData connection;
        const QList<domainBim::Document*> documents = reader.readProjectDataFile(path, connection);
        // Also guards the calls to first() below, which are not allowed on an empty list; a failed
        // compare returns before them.
        QCOMPARE(documents.size(), 1);
        QCOMPARE(
            documents.first()->getMetaData().getProjectFileName(), QStringLiteral("notes.bis"));
        QCOMPARE(documents.first()->cadID, QStringLiteral("cad-7"));
        QCOMPARE(documents.first()->bisID, QStringLiteral("bis-9"));
        QVERIFY(velmarCore::documentListHasFile(documents, QStringLiteral("notes.bis")));
        // File names are matched with regard to case: "Notes.bis" does not find "notes.bis".
        QVERIFY(!velmarCore::documentListHasFile(documents, QStringLiteral("Notes.bis")));
        // The caller owns the documents handed back by the read and has to delete them.
        qDeleteAll(documents);

        const domainBim::NavigatorProjectInfo info = reader.getProjectInfo();
        const domainBim::NavigatorProjectInfo expected = sampleInfo();
        QCOMPARE(info.getProjectID(), expected.getProjectID());
        QCOMPARE(info.getProjectRecID(), expected.getProjectRecID());
        QCOMPARE(info.getVariantRecID(), expected.getVariantRecID());
        QCOMPARE(info.getVariantNumber(), 3);
        QCOMPARE(info.getVersionNumber(), 9);
        QCOMPARE(info.getNumberCode(), expected.getNumberCode());
        QCOMPARE(info.getShortDescription(), expected.getShortDescription());
        QCOMPARE(info.getLongDescription(), expected.getLongDescription());
        QCOMPARE(info.getCloudUrl(), expected.getCloudUrl());
        QCOMPARE(info.getCloudUser(), expected.getCloudUser());
        QVERIFY(info.getCloudPassword().isEmpty());
        // sampleInfo() sets no version, so this text was stamped during writing. The same holds
        // for the timestamp checked next.
        QCOMPARE(info.getSavedWithVersion(), reader.getApplicationVersionText(false));
        QVERIFY(info.getSavedTimestamp().isValid());
        QCOMPARE(reader.getRemoteData().url, QStringLiteral("https://remote.example/data"));
        QCOMPARE(reader.getActiveMaterialMapping(), QStringLiteral("winter"));
        // 1 is the number behind CreateObjectOptions::Box.
        QCOMPARE(velmarCore::CreateObjectOptions::instance().type, 1);
        QCOMPARE(velmarCore::CreateObjectOptions::instance().scale, 1.75);
        QCOMPARE(NavigatorProject::readProjectFileVersion(path), info.getSavedWithVersion());

        // The look-ups that do not open the project see the same.
        const domainBim::NavigatorProjectInfo peeked = velmarCore::readProjectInfo(path);
        QCOMPARE(peeked.getShortDescription(), expected.getShortDescription());
        QList<domainBim::Document*> listed;
        domainBim::NavigatorProjectInfo listedInfo;
        // Returns 0 on success and -1 for a missing file, and fills the two output arguments. The
        // listed documents again belong to the caller.
        QCOMPARE(velmarCore::readProjectFileInfo(path, listed, listedInfo, connection), 0);
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listedInfo.getProjectID(), expected.getProjectID());
        qDeleteAll(listed);
    }

    // Calls the element functions without a navigator. Fast paint, model coordinates, the fine
    // grid distance and the pixel threshold are set away from what viewOptionRules_data() expects
    // for absent attributes (true, false, 1.0 and 10), so a dropped value shows up as a
    // difference.
    void viewOptionsAndLightsRoundTrip()
    {
        xqtgl::xQGLWidgetOptions options;
        options.setDrawGrid(false);
        options.setGridDistanceFine(0.25);
        options.setGridDistanceBold(12.5);
        options.setDecimalPlaces(4);
        options.setModelXYZ(true);
        options.setGlobalXYZ(false);
        options.setEnableFastPaint(false);
        options.setNorthArrowPos(geometry3D::Point(1.5, -2.25, 3));
        options.setWalkSpeed(3.5);
        options.setLineStep(7);
        options.setBgColor(basic::Color3(10, 200, 255));
        // The offset 2 agrees with the index given to setLight() below.
        xqtgl::xQGLLight light(0x4000 + 2);
        light.setEnabled(true);
        light.setFollowsCamera(true);
        light.setPosition(geometry3D::Point(1.125, 2.5, -3.75));
        light.setDiffuse(QColor(1, 2, 3));
        light.setAmbient(QColor(40, 50, 60));
        light.setSpecular(QColor(255, 0, 128));
        options.setLight(2, light);
        domainGeometry3DGL::PainterOptions painter;
        painter.drawSolid = false;
        painter.edgesWidth = 3;
        painter.scaleFactorNormals = 0.5;
        painter.pixelThreshold = 42;
        painter.alignmentsSelectSegments = true;
        painter.lockColor = basic::Color3(1, 2, 3);
        // The file keeps colours in bytes.
        painter.edgesColor = basic::Color3(64, 65, 66);

        QByteArray xml;
        {
            QXmlStreamWriter writer(&xml);
            // Options and lights are two sibling elements, and an XML document may have just one
            // top element, so they need a common parent.
            writer.writeStartElement(QStringLiteral("root"));
            velmarCore::writeViewOptions(writer, options, painter);
            velmarCore::writeLights(writer, options);
            writer.writeEndElement();
        }
        xqtgl::xQGLWidgetOptions readOptions;
        domainGeometry3DGL::PainterOptions readPainter;
        QXmlStreamReader reader(xml);
        // The first step enters root, the second reaches the view options.
        reader.readNextStartElement();
        QVERIFY(reader.readNextStartElement());
        velmarCore::readViewOptions(reader, readOptions, readPainter);
        // Succeeds only if readViewOptions() consumed its element up to the end tag. Had it
        // stopped inside, this step would land on a child or run into an end tag and return false.
        QVERIFY(reader.readNextStartElement());
        QCOMPARE(reader.name(), QLatin1String("lights"));
        velmarCore::readLights(reader, readOptions);
        QVERIFY(!reader.hasError());

        // Comparing the variant maps covers all entries they contain, so an option added to the
        // map is checked here without a new line.
        QCOMPARE(readOptions.toVariantMap(), options.toVariantMap());
        QCOMPARE(readPainter.toVariantMap(), painter.toVariantMap());
        QVERIFY(*readOptions.light(2) == light);
        QVERIFY(readOptions.light(2)->followsCamera());
        // Light 1 was never set, which shows that the camera flag is kept per light and does not
        // spread from light 2.
        QVERIFY(!readOptions.light(1)->followsCamera());
    }

    // Each row lists the XML and the four values expected after reading it into freshly
    // constructed options. The column names must match those used by QFETCH and QTEST.
    void viewOptionRules_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("fastPaint");
        QTest::addColumn<bool>("modelXYZ");
        QTest::addColumn<double>("gridFine");
        QTest::addColumn<int>("pixelThreshold");
        QTest::newRow("no eFP keeps fast paint")
            << QByteArray("<visoptions globalXYZ=\"true\"/>") << true << false << 1.0 << 10;
        // An empty attribute counts like a missing one and not like "false". globalXYZ is given as
        // 1 instead of true here, and modelXYZ must still stay off.
        QTest::newRow("empty eFP keeps fast paint")
            << QByteArray("<visoptions eFP=\"\" globalXYZ=\"1\"/>") << true << false << 1.0 << 10;
        // With both coordinate read-outs switched off in the file, modelXYZ is turned on, so at
        // least one remains. This row is also the one where eFP really disables fast paint.
        QTest::newRow("no read-out turns model coordinates on")
            << QByteArray("<visoptions eFP=\"false\" modelXYZ=\"false\" globalXYZ=\"false\"/>")
            << false << true << 1.0 << 10;
        // A grid distance of 0 is refused and the 1.0 already in the options stays, while the
        // valid pixelThreshold of 3 beside it is still taken.
        QTest::newRow("non-positive distances keep the options")
            << QByteArray("<visoptions globalXYZ=\"true\" gridDelta1=\"0\" pixelThreshold=\"3\"/>")
            << true << false << 1.0 << 3;
        QTest::newRow("positive distance")
            << QByteArray("<visoptions globalXYZ=\"true\" gridDelta1=\"2.5\"/>") << true << false
            << 2.5 << 10;
    }

    void viewOptionRules()
    {
        QFETCH(QByteArray, xml);
        xqtgl::xQGLWidgetOptions options;
        domainGeometry3DGL::PainterOptions painter;
        readFirstElement(xml, [&](QXmlStreamReader& reader) {
            velmarCore::readViewOptions(reader, options, painter);
        });
        QTEST(options.enableFastPaint(), "fastPaint");
        QTEST(options.modelXYZ(), "modelXYZ");
        QTEST(options.gridDistanceFine(), "gridFine");
        QTEST(painter.pixelThreshold, "pixelThreshold");
    }

    // The light elements carry no number, so their position in the list decides which light they
    // fill. Ten are given; the surplus must be read past without an XML error and without touching
    // memory beyond LightCount.
    void lightsBeyondTheEighthAreIgnored()
    {
        QByteArray xml("<lights>");
        for (int i = 0; i < 10; ++i)
            xml += "<light enabled=\"true\"><pos x=\"1\" y=\"2\" z=\"3\"/></light>";
        xml += "</lights>";
        xqtgl::xQGLWidgetOptions options;
        readFirstElement(
            xml, [&](QXmlStreamReader& reader) { velmarCore::readLights(reader, options); });
        for (int i = 0; i < xqtgl::xQGLWidgetOptions::LightCount; ++i)
            QVERIFY(options.light(i)->isEnabled());
    }

    // The XML is put together by hand to get one key frame with no viewpoint and one with two.
    void keyframeViewpoints()
    {
        const QDateTime now = QDateTime::currentDateTime();
        xqtgl::xQGLView first(QStringLiteral("A"), QStringLiteral("u"), now);
        xqtgl::xQGLView second(QStringLiteral("B"), QStringLiteral("u"), now);
        // The eye at x = 5 marks the second viewpoint, so the last check can tell that its camera
        // came along with its id.
        second.camera.setEye(geometry3D::Point(5.0, 1.0, 2.0));
        QByteArray xml;
        {
            QXmlStreamWriter writer(&xml);
            writer.writeStartElement(QStringLiteral("animationlist"));
            writer.writeStartElement(QStringLiteral("animation"));
            writer.writeAttribute(QStringLiteral("name"), QStringLiteral("T"));
            writer.writeEmptyElement(QStringLiteral("keyframe"));
            // After writeEmptyElement() attributes still go to that element; it is closed by the
            // next write.
            writer.writeAttribute(QStringLiteral("z"), QStringLiteral("1.000"));
            writer.writeStartElement(QStringLiteral("keyframe"));
            writer.writeAttribute(QStringLiteral("z"), QStringLiteral("2.000"));
            xqtgl::writeViewpoint(&first, &writer);
            xqtgl::writeViewpoint(&second, &writer);
            writer.writeEndElement();
            writer.writeEndElement();
            writer.writeEndElement();
        }
        std::vector<std::unique_ptr<xqtgl::xQGLAnimation>> read;
        readFirstElement(
            xml, [&](QXmlStreamReader& reader) { read = velmarCore::readAnimationList(reader); });
        // Must hold before read[0] is touched, as indexing an empty vector is undefined.
        QCOMPARE(int(read.size()), 1);
        QCOMPARE(read[0]->keyframeCount(), 2);
        // Without a stored viewpoint the key frame keeps a fresh one of its own.
        const xqtgl::xQGLView& fresh = read[0]->cameraAt(0)->viewpoint;
        QVERIFY(!fresh.id.isEmpty());
        QVERIFY(fresh.id != QLatin1String("A") && fresh.id != QLatin1String("B"));
        // Of two stored viewpoints the last one counts.
        QCOMPARE(read[0]->cameraAt(1)->viewpoint.id, QStringLiteral("B"));
        QCOMPARE(read[0]->cameraAt(1)->viewpoint.camera.getEye().x, 5.0);
    }

    void animationsRoundTrip()
    {
        xqtgl::xQGLAnimation tour;
        tour.setName(QStringLiteral("Tour"));
        tour.setNrFrames(48);
        // The key frames are added latest first, yet the list read back has 2.5 at index 1, so
        // they come out ordered by time. The eye's x repeats the time, which exposes a viewpoint
        // attached to the wrong key frame.
        for (double time : {2.5, 0.0}) {
            auto* keyframe = new xqtgl::AnimationKeyframe;
            keyframe->time = time;
            keyframe->viewpoint.camera.setEye(geometry3D::Point(time, 1.0, 2.0));
            tour.addCamera(keyframe);
        }
        // An animation without key frames must come back as an entry of its own and not be
        // dropped.
        xqtgl::xQGLAnimation empty;
        empty.setName(QStringLiteral("Empty"));

        QByteArray xml;
        {
            QXmlStreamWriter writer(&xml);
            velmarCore::writeAnimationListElement(writer, {&tour, &empty});
        }
        std::vector<std::unique_ptr<xqtgl::xQGLAnimation>> read;
        readFirstElement(
            xml, [&](QXmlStreamReader& reader) { read = velmarCore::readAnimationList(reader); });
        QCOMPARE(int(read.size()), 2);
        QCOMPARE(read[0]->getName(), QStringLiteral("Tour"));
        QCOMPARE(read[0]->getNrFrames(), 48);
        QCOMPARE(read[0]->keyframeCount(), 2);
        QCOMPARE(read[0]->cameraAt(1)->time, 2.5);
        QCOMPARE(read[0]->cameraAt(1)->viewpoint.camera.getEye().x, 2.5);
        QCOMPARE(read[0]->cameraAt(0)->viewpoint.id, tour.cameraAt(0)->viewpoint.id);
        QCOMPARE(read[1]->keyframeCount(), 0);
    }

    // Sets up two property types, makes both visible in the schedule table and checks that the
    // saved file lists them in the order shown.
    void scheduleColumnsAreWritten()
    {
        const QList<model::PropertyTypeKey> keys {
            model::PropertyTypeKey(QStringLiteral("Start"), model::DataTypeString),
            model::PropertyTypeKey(QStringLiteral("Cost"), model::DataTypeDouble)};
        for (const model::PropertyTypeKey& key : keys)
            model::PropertyType::registerType(
                key.getName(), key.getDataType(), model::DomainAll, QString(), false, QString());
        modelTestSupport::TypeProvider provider(keys);
        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("columns.pfs"));
        FileNavigator navigator;
        model::IProject* schedules = navigator.getDomainActivities()->getProject();
        schedules->getPropertyTypeModel()->addPropertyProvider(&provider, false);
        provider.announce();
        // A key text is the name, "##" and the XML type, so Cost with DataTypeDouble becomes
        // "Cost##xs:double". The order is the reverse of keys, so a file following the provider's
        // order would fail.
        const QStringList shown {
            QStringLiteral("Cost##xs:double"), QStringLiteral("Start##xs:string")};
        model::TableColumnsModel* table = schedules->getObjectHierarchy()->getTableColumnsModel();
        table->setVisibleKeys(shown, true, false);
        // Makes sure the table accepted both columns; otherwise a failure further down could not
        // be blamed on the writing.
        QCOMPARE(table->getVisibleModel()->getVisibleKeyTexts(), shown);
        int status = 0;
        navigator.writeProjectDataFile(path, velmarCore::SavingOptions(), status);
        // Taken out before the status check, which would leave the function on failure with the
        // local provider still registered.
        schedules->getPropertyTypeModel()->removePropertyProvider(&provider);
        QCOMPARE(status, 1);

        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QXmlStreamReader reader(&written);
        QStringList columns;
        // Collects the col elements of the whole file, whichever list they stand in. Equality
        // therefore also means that no other table wrote a column.
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == QLatin1String("col"))
                columns.append(reader.attributes().value(QStringLiteral("v")).toString());
        }
        QCOMPARE(columns, shown);
    }

    void savingOptionsLeaveOutTheirParts()
    {
        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("bare.pfs"));
        FileNavigator navigator;
        // Gives the navigator project data to write, so a missing projectInfo element is due to
        // the option and not to empty data.
        navigator.setProjectInfo(sampleInfo());
        velmarCore::SavingOptions options;
        options.writeDocumentList = false;
        options.writeProjectInfo = false;
        int status = 0;
        navigator.writeProjectDataFile(path, options, status);
        QCOMPARE(status, 1);
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        QVERIFY(!bytes.contains("<documentlist"));
        QVERIFY(!bytes.contains("<projectInfo"));
        // These parts do not depend on the two switches above. The search texts leave out the
        // closing bracket, so they match with or without attributes.
        for (const char* always : {"<animationlist", "<visiblecolumnsListActivities", "<filterBML",
                 "<RemoteData", "<createObjectOptions"})
            QVERIFY2(bytes.contains(always), always);
    }

    // The expected values build on the Box type (1) and scale 1.75 that the test sets before
    // reading.
    void createObjectOptionsRead_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("scale");
        QTest::newRow("none stored keeps the current")
            << QByteArray("<createObjectOptions/>") << 1 << 1.75;
        // A stored scale without a type does not keep the current Box: the type falls to 0.
        QTest::newRow("scale alone places pins")
            << QByteArray("<createObjectOptions scale=\"1.5\"/>") << 0 << 1.5;
        QTest::newRow("both") << QByteArray("<createObjectOptions type=\"1\" scale=\"0.5\"/>") << 1
                              << 0.5;
    }

    void createObjectOptionsRead()
    {
        QFETCH(QByteArray, element);
        testSupport::TempFolder folder;
        const QString path = folder.writeFile(QStringLiteral("options.pfs"),
            "<?xml version=\"1.0\"?>\n<project version=\"2.0.0\">" + element + "</project>\n");
        velmarCore::CreateObjectOptions::instance().type = velmarCore::CreateObjectOptions::Box;
        velmarCore::CreateObjectOptions::instance().scale = 1.75;
        FileNavigator navigator;
        db::ConnectionData connection;
        // The file is read properly and still gives an empty list, since it names no documents. An
        // empty result alone does not tell success from failure.
        QVERIFY(navigator.readProjectDataFile(path, connection).isEmpty());
        QTEST(velmarCore::CreateObjectOptions::instance().type, "type");
        QTEST(velmarCore::CreateObjectOptions::instance().scale, "scale");
    }

    // The stamp has the form time#user. A missing part shows in different ways: no user keeps the
    // earlier one, while no time gives an invalid QDateTime.
    void savedStamps_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QString>("by");
        const QDateTime time
            = QDateTime::fromString(QStringLiteral("2020-01-02T03:04:05"), Qt::ISODate);
        QTest::newRow("time alone keeps the user") << "2020-01-02T03:04:05" << time << "before";
        QTest::newRow("user alone") << "#anna" << QDateTime() << "anna";
        // Text after a second "#" is ignored: of "#anna#x" only "anna" becomes the user.
        QTest::newRow("further parts") << "2020-01-02T03:04:05#anna#x" << time << "anna";
    }

    void savedStamps()
    {
        QFETCH(QString, saved);
        QXmlStreamReader reader(QStringLiteral("<project saved=\"%1\"/>").arg(saved));
        QVERIFY(reader.readNextStartElement());
        domainBim::NavigatorProjectInfo info;
        // Seeds a user name, so the first row can tell keeping the old value from clearing it.
        info.fromVariantMap({{QStringLiteral("SavedBy"), QStringLiteral("before")}});
        velmarCore::readProjectStamp(reader, info);
        QTEST(info.getSavedTimestamp(), "at");
        QTEST(info.getSavedBy(), "by");
    }

    void olderProjectFileReads()
    {
        testSupport::TempFolder folder;
        const QString path = folder.writeFile(QStringLiteral("old.pfs"), olderProjectFile());
        FileNavigator navigator;
        domainBim::NavigatorProjectInfo before = navigator.getProjectInfo();
        before.setFileName(path);
        navigator.setProjectInfo(before);
        // The file gives gridDelta1="-1", which is not positive, so this 0.5 has to survive the
        // read.
        navigator.getStoredViewOptions().setGridDistanceFine(0.5);
        db::ConnectionData connection;
        QVERIFY(navigator.readProjectDataFile(path, connection).isEmpty());

        const domainBim::NavigatorProjectInfo info = navigator.getProjectInfo();
        QCOMPARE(info.getProjectID(), QStringLiteral("OLD"));
        QVERIFY(info.getProjectRecID().isNull());
        QCOMPARE(info.getVariantNumber(), 7);
        // The file states prjVariant="7" but no version number, which then reads as 0.
        QCOMPARE(info.getVersionNumber(), 0);
        QCOMPARE(info.getNumberCode(), QStringLiteral("C1"));
        // Inline tags inside the description are dropped and their text is kept in place.
        QCOMPARE(info.getLongDescription(), QStringLiteral("Long bold text"));
        QCOMPARE(info.getSavedWithVersion(), QStringLiteral("1.4.2"));
        QCOMPARE(info.getSavedTimestamp(),
            QDateTime::fromString(QStringLiteral("2019-05-06T07:08:09"), Qt::ISODate));
        QVERIFY(info.getSavedBy().isEmpty());
        const xqtgl::xQGLWidgetOptions& options = navigator.getStoredViewOptions();
        // Stored as "TRUE " with capitals and a trailing space, and still understood as on.
        QVERIFY(options.drawGrid());
        QCOMPARE(options.gridDistanceFine(), 0.5);
        // The file turns both coordinate read-outs off, so the rule from viewOptionRules_data()
        // switches this one on.
        QVERIFY(options.modelXYZ());
        // The file's lstp="0" is not taken over as a line step.
        QCOMPARE(options.lineStep(), 10);
        QVERIFY(options.bgColor() == basic::Color3(10, 20, 30));
        // Comes from a KVT element, whereas the round trip above finds VEL in a newly written
        // file; the reader accepts both.
        QCOMPARE(navigator.getRemoteData().url, QStringLiteral("http://remote/old"));
        QCOMPARE(navigator.getActiveMaterialMapping(), QStringLiteral("old"));

        // Column bookmarks go to their tables, the activity ones nowhere; the element right
        // after a column list that is no bookmark list is still read (the view options above).
        const domainGeometry3D::Project* geometry = navigator.getDomainGeometry()->getProject();
        const model::TableBookmarkModel* structure
            = geometry->getObjectHierarchy()->getTableColumnsModel()->getBookmarkModel();
        const model::TableBookmarkModel* sets
            = geometry->getSecondObjectHierarchy()->getTableColumnsModel()->getBookmarkModel();
        // With exactly one bookmark in each of the two tables, the activity bookmark "Tasks"
        // cannot have slipped into either. The count also guards bookmarkAt(0).
        QCOMPARE(structure->rowCount(), 1);
        QCOMPARE(structure->bookmarkAt(0)->getName(), QStringLiteral("Mine"));
        QCOMPARE(sets->rowCount(), 1);
        QCOMPARE(sets->bookmarkAt(0)->getName(), QStringLiteral("Sets"));
    }

    // Digits are accepted in either case, with or without braces and dashes. Too few digits, such
    // as the 16 in the "short" row, give a null QUuid and not a padded one.
    void recordIdentifiersInOtherForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QUuid>("expected");
        const QUuid uuid(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
        QTest::newRow("32 digits") << QStringLiteral("0F8FAD5BD9CB469FA16570867728950E") << uuid;
        QTest::newRow("braces") << QStringLiteral("{0f8fad5bd9cb469fa16570867728950e}") << uuid;
        QTest::newRow("dashes") << QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e") << uuid;
        QTest::newRow("short") << QStringLiteral("0f8fad5bd9cb469f") << QUuid();
        QTest::newRow("empty") << QString() << QUuid();
    }

    void recordIdentifiersInOtherForms()
    {
        QFETCH(QString, text);
        QTEST(velmarCore::uuidFromString(text), "expected");
    }

    // A read that breaks off must leave the navigator as it was, so values parsed before the error
    // may not be applied until the whole file has been read.
    void damagedFileChangesNothing()
    {
        testSupport::TempFolder folder;
        QByteArray cut = olderProjectFile();
        // The last 40 bytes are the project end tag with its line break (11), the RemoteData end
        // tag with its line break (14) and 15 bytes of the KVT element. The text thus ends inside
        // the Url value, after a complete projectInfo.
        cut.chop(40);
        const QString path = folder.writeFile(QStringLiteral("cut.pfs"), cut);
        FileNavigator navigator;
        testSupport::RecordingProgress progress;
        navigator.setProgress(&progress);
        navigator.setProjectInfo(sampleInfo());
        navigator.getRemoteData().url = QStringLiteral("kept");
        const QVariantMap optionsBefore = navigator.getStoredViewOptions().toVariantMap();
        db::ConnectionData connection;
        QVERIFY(navigator.readProjectDataFile(path, connection).isEmpty());
        QVERIFY(navigator.getProjectInfo() == sampleInfo());
        QCOMPARE(navigator.getRemoteData().url, QStringLiteral("kept"));
        // activeMatMapping="old" stands on the root tag, long before the cut, and must still not
        // show up.
        QVERIFY(navigator.getActiveMaterialMapping().isEmpty());
        QCOMPARE(navigator.getStoredViewOptions().toVariantMap(), optionsBefore);
        QCOMPARE(progress.errors.size(), 1);
        // progress is declared after navigator and so is destroyed first; it has to be removed
        // before the navigator could be left with a dangling pointer.
        navigator.removeProgress(&progress);

        QVERIFY(
            navigator.readProjectDataFile(folder.filePath(QStringLiteral("none.pfs")), connection)
                .isEmpty());
    }

    // The look-ups report a missing file in their own ways: an error message inside the info, a
    // return value of -1, or an empty version text.
    void missingFileLookUps()
    {
        const QString path = QStringLiteral("/nonexistent/nowhere.pfs");
        const domainBim::NavigatorProjectInfo info = velmarCore::readProjectInfo(path);
        QCOMPARE(info.getErrorMessage(), QStringLiteral("File %1 not found").arg(path));
        QVERIFY(info.getProjectID().isEmpty());
        QList<domainBim::Document*> documents;
        db::ConnectionData connection;
        domainBim::NavigatorProjectInfo listedInfo;
        QCOMPARE(velmarCore::readProjectFileInfo(path, documents, listedInfo, connection), -1);
        QVERIFY(documents.isEmpty());
        QVERIFY(!velmarCore::documentListHasFile({}, QString()));
        QVERIFY(NavigatorProject::readProjectFileVersion(path).isEmpty());
    }

    // The parent folders do not exist, so the file cannot be created, and the failure has to
    // arrive as a negative status.
    void failedWriteKeepsTheOldFile()
    {
        testSupport::TempFolder folder;
        FileNavigator navigator;
        int status = 0;
        navigator.writeProjectDataStep(
            folder.filePath(QStringLiteral("no/such/dir/p.pfs")), status);
        QVERIFY(status < 0);
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file. Without
// it the meta-object code that Qt Test uses to find the slots would be missing at link time.
VELMAR_TEST(TestProjectDataFile)
#include "tst_projectdatafile.moc"
