/*
 * Checks how viewpoints are written to XML and read back, for the exchange file and for the
 * project's own viewpoint file. One fixture project is filled and exported and a second one
 * imports the result, while a golden file pins down the project file's layout. The remaining tests
 * feed small hand-written documents to the reader, to show which files are refused and how
 * incomplete or unknown entries are treated. In each format the viewpoint list comes first, and
 * later sections attach their data to a viewpoint through its refID.
 */
#include "bcffixture.h"

#include <xqtgl/measuredimension.h>
#include <xqtgl/viewpointdata.h>
#include <xqtgl/viewpointmeasureitems.h>

#include <xqtglData/viewpointstatus.h>

#include <geometry/line.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>

using testSupport::BcfProject;
using testSupport::sorted;
using testSupport::ViewpointFixture;

namespace {

// A viewpoint file of the given sections for the viewpoint "v" ("vid").
QByteArray document(const QByteArray& sections)
{
    // The sections go in behind the viewpoint list, so that "vid" is known when they refer to it.
    // With no sections the result is still a complete, valid file.
    return QByteArrayLiteral("<?xml version=\"1.0\"?>\n<vpList>\n<viewpointlist>"
                             "<vpt ID=\"vid\" name=\"v\"/></viewpointlist>\n")
        + sections + QByteArrayLiteral("\n</vpList>\n");
}

void readDocument(velmarCore::ViewPointModel& model, const QByteArray& content)
{
    // Reads from memory, so the checks on file name and suffix made by importViewpoints play no
    // part here.
    QXmlStreamReader reader(content);
    model.readViewpointFile(reader);
}

// A viewpoint "full" with objects, every kind of measure item and two status entries, and a
// viewpoint "bare" with an empty record.
void fillViewpoints(ViewpointFixture& project)
{
    xqtgl::xQGLView* full = project.add(QStringLiteral("full"));
    full->saveSel = true;
    xqtgl::ViewpointData* data = full->getViewpointData(true);
    for (const char* id : {"e1", "e2"})
        data->addVisible(project.element(QString::fromLatin1(id)));
    data->addSelected(project.element(QStringLiteral("e3")));
    for (const char* to : {"ann", "bob"}) {
        xqtgl::ViewpointStatus entry;
        entry.assignedTo = QString::fromLatin1(to);
        entry.verbalStatus = QStringLiteral("open");
        entry.bcfStatus = 2;
        // The text is chosen to break careless writing: "]]>" would end a CDATA section early, the
        // line break must survive, and & and < are markup characters.
        entry.comment = QStringLiteral("a ]]> b\nline & <tag>");
        entry.assigned = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
        data->addStatus(entry, false);
    }
    xqtgl::MeasureItemLists& items = full->getMeasureItems(true)->items();
    // This coordinate needs nine significant digits. Six digits would give 5.43212e+06, and single
    // precision would round it to 5432123.5.
    items.appendPoint(geometry3D::Point(5432123.45, 1.5, -2));
    items.appendLine(geometry3D::Line(geometry3D::Point(0, 0, 0), geometry3D::Point(1, 0, 0)));
    geometry3D::Polygon square;
    square.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // Triangles hold indexes into the points, so these two share the diagonal from corner 0 to
    // corner 2 and together cover the square.
    square.triangles = {{0, 1, 2}, {0, 2, 3}};
    items.appendPolygon(square);
    geometry3D::Mesh face;
    face.setPointsAndTriangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    items.appendFace(face);
    items.appendDimension(
        xqtgl::MeasureDimension(geometry3D::Point(0, 0, 0), geometry3D::Point(0, 0, 2.5)));
    // Passing true creates the record if there is none. Nothing is put in it, because an empty
    // record means something other than no record and has to survive the round trip.
    project.add(QStringLiteral("bare"))->getViewpointData(true);
}

} // namespace

class TestViewpointFile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after each test function and each of its data rows, so
    // nothing held in the singletons passes from one to the next, or on to another test class.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void exchangeFileRoundTrip()
    {
        ViewpointFixture source;
        fillViewpoints(source);
        const QString file = source.folder.filePath(QStringLiteral("out.vpxml"));
        QVERIFY(source.model().exportViewpoints(file, source.model().getViewpoints()));
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        // The empty record is written as an element without content. Leaving it out would make the
        // viewpoint come back with no record at all.
        QVERIFY(text.contains("<vptVE refID=\"bare-id\"></vptVE>"));
        QVERIFY(text.contains("<p x=\"5432123.45\" y=\"1.5\" z=\"-2\"/>"));
        // The exchange file carries no saving stamp, unlike the project file below.
        QVERIFY(!text.contains("saved="));

        // The target is a project of its own with objects of the same identifiers, so the lists in
        // the file can be matched to them.
        ViewpointFixture target;
        testSupport::RecordingProgress progress;
        target.navigator.setProgress(&progress);
        basic::ErrorCode result;
        target.model().importViewpoints(result, file);
        // The progress object is declared after the target and so destroyed before it; it has to
        // be taken out of the navigator first.
        target.navigator.removeProgress(&progress);
        // Code 1 stands for success; the refused files further down give negative codes.
        QCOMPARE(result.code, 1);
        QCOMPARE(
            progress.messages.last(), QStringLiteral("Viewpoint imported from file %1.").arg(file));
        QCOMPARE(target.model().rowCount(), 2);
        // Imported viewpoints are not yet part of the project's saved file, so the model must
        // count as changed.
        QVERIFY(target.model().isModified());
        xqtgl::xQGLView* full = target.model().getViewpointById(QStringLiteral("full-id"));
        QVERIFY(full);
        const xqtgl::ViewpointData* data = full->getViewpointData();
        // The identifiers are kept in a set without a fixed order, hence the sorting before the
        // comparison.
        QCOMPARE(sorted(data->visible), QStringList({"e1", "e2"}));
        QCOMPARE(sorted(data->selected), QStringList({"e3"}));
        QCOMPARE(data->statuses.size(), 2);
        QCOMPARE(data->statuses.last()->assignedTo, QStringLiteral("bob"));
        QCOMPARE(data->statuses.last()->comment, QStringLiteral("a ]]> b\nline & <tag>"));
        QCOMPARE(data->statuses.last()->bcfStatus, 2);
        const xqtgl::MeasureItemLists& items = full->getMeasureItems()->items();
        // QCOMPARE allows doubles a relative difference of about 1e-12, so a coordinate shortened
        // in the file would still fail here.
        QCOMPARE(items.points().first().x, 5432123.45);
        QCOMPARE(items.lines().size(), 1);
        QCOMPARE(items.polygons().first().points.size(), 4);
        QVERIFY(!items.polygons().first().triangles.isEmpty());
        QCOMPARE(items.faceCount(), 1);
        QCOMPARE(items.dimensions().first().point2().z, 2.5);
        const xqtgl::xQGLView* bare = target.model().getViewpointById(QStringLiteral("bare-id"));
        QVERIFY(bare->getViewpointData());
        QVERIFY(bare->getViewpointData()->visible.isEmpty());
        // Reading creates measure items only where the file has some; this viewpoint must not be
        // given an empty list.
        QVERIFY(!bare->getMeasureItems());

        // Imported again, the viewpoints come as copies with new identifiers that carry
        // everything; the ones there stay as they are.
        target.model().importViewpoints(result, file);
        QCOMPARE(target.model().rowCount(), 4);
        // The copies are added behind the first two viewpoints, so row 2 is the copy of "full".
        xqtgl::xQGLView* copy = target.model().getViewpoints().at(2);
        QVERIFY(copy->id != QStringLiteral("full-id"));
        QCOMPARE(copy->name, QStringLiteral("full"));
        QCOMPARE(sorted(copy->getViewpointData()->selected), QStringList({"e3"}));
        QCOMPARE(copy->getViewpointData()->statuses.size(), 2);
        QCOMPARE(copy->getMeasureItems()->items().faceCount(), 1);
        // Both data and full still point to the first import. Had the second import matched its
        // sections by the identifier in the file, the two statuses would have become four and the
        // one face two, and the copies would have stayed empty.
        QCOMPARE(data->statuses.size(), 2);
        QCOMPARE(full->getMeasureItems()->items().faceCount(), 1);
    }

    // The project viewpoint file of five objects and three viewpoints, byte for byte: the
    // file is what other versions of the program read. Only the saving stamp varies.
    void projectViewpointFileGolden()
    {
        BcfProject project;
        xqtgl::xQGLView* full = project.add(QStringLiteral("full"));
        full->saveSel = true;
        full->setAnnotation(QStringLiteral("north & south"));
        xqtgl::xQGLCamera camera;
        camera.setEye(geometry3D::Point(12.5, -4, 3));
        camera.setPointOfInterest(geometry3D::Point(0, 0, 1));
        full->setCamera(camera);
        full->setClipPlane(geometry3D::Plane(geometry3D::Point(0, 0, 1), 2.5), 4);
        full->setClipPlaneActive(true, 4);
        xqtgl::ViewpointData* data = full->getViewpointData(true);
        for (const char* id : {"e1", "e2", "e4"})
            data->addVisible(project.element(QString::fromLatin1(id)));
        data->addSelected(project.element(QStringLiteral("e5")));
        xqtgl::ViewpointStatus entry;
        // Identifier and time are fixed values, because the file is compared as a whole and must
        // come out the same on each run.
        entry.id = QStringLiteral("s1");
        entry.verbalStatus = QStringLiteral("open");
        entry.bcfStatus = 3;
        entry.assigned = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
        entry.assignedBy = QStringLiteral("ann");
        entry.assignedTo = QStringLiteral("bob");
        entry.comment = QStringLiteral("look");
        data->addStatus(entry, false);
        full->getMeasureItems(true)->items().appendPoint(geometry3D::Point(5432109.0, 1.5, -2));
        // Three levels of content are covered: "full" has everything, "bare" a record with one
        // object, and "plain" no record at all.
        project.add(QStringLiteral("bare"))
            ->getViewpointData(true)
            ->addVisible(project.element(QStringLiteral("e3")));
        project.add(QStringLiteral("plain"));

        const QString path = project.folder.filePath(QStringLiteral("P.vp.xml"));
        int status = 0;
        project.navigator.writeViewpointsFile(status, path);
        QCOMPARE(status, 1);
        QString written = QString::fromUtf8(testSupport::fileContent(path));
        // The pattern runs to the next quotation mark, so it takes in the whole value whatever its
        // length. The golden file has to hold the word STAMP in the same place.
        written.replace(QRegularExpression(QStringLiteral(" saved=\"[^\"]*\"")),
            QStringLiteral(" saved=\"STAMP\""));
        const QString golden = QString::fromUtf8(
            testSupport::readFile(testSupport::dataPath(QStringLiteral("viewpoints/P.vp.xml"))));
        QCOMPARE(written, golden);
    }

    void importRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QByteArray valid = document(QByteArray());
        // Empty content makes the test below skip writing the file, so the import meets a path
        // that does not exist.
        QTest::newRow("missing") << QStringLiteral("none.vpxml") << QByteArray() << -1
                                 << QStringLiteral("Could not open file [%1]");
        // The content is valid; the suffix alone gets the file refused.
        QTest::newRow("xml suffix")
            << QStringLiteral("a.xml") << valid << -1 << QStringLiteral("Wrong file format");
        // A suffix beginning with "bcf" in any letter case goes to the BCF import.
        QTest::newRow("bcf in capitals")
            << QStringLiteral("a.BCFZIP") << valid << -1
            << QStringLiteral("BCF Import: Could not extract archive [%1]");
        // The last 12 characters are the closing vpList tag (9) and the three line breaks around
        // it. The viewpoint list is therefore complete, but the root element is never closed.
        QTest::newRow("damaged") << QStringLiteral("a.vpxml") << valid.left(valid.size() - 12) << -2
                                 << QStringLiteral("Could not read file [%1]: ");
        // The XML is well formed, but "x" is no number for the camera. Code -2 thus covers
        // unreadable values as well as broken markup, while -1 is for files that are not read at
        // all.
        QTest::newRow("damaged camera")
            << QStringLiteral("a.vpxml")
            << document(QByteArray())
                   .replace("name=\"v\"/>", "name=\"v\"><camera far=\"x\"/></vpt>")
            << -2 << QStringLiteral("Could not read file [%1]: ");
        QTest::newRow("vpxml in capitals") << QStringLiteral("a.VPXML") << valid << 1 << QString();
    }
    void importRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, code);
        QFETCH(QString, message);
        ViewpointFixture project;
        const QString path = project.folder.filePath(name);
        if (!content.isEmpty())
            project.folder.writeFile(name, content);
        basic::ErrorCode result;
        project.model().importViewpoints(result, path);
        QCOMPARE(result.code, code);
        // Only the beginning is compared, since the reader's own description of the damage follows
        // the colon. The path is filled in only where there is a %1, because QString::arg prints a
        // warning when the marker is missing.
        QVERIFY2(result.text.startsWith(
                     message.contains(QLatin1String("%1")) ? message.arg(path) : message),
            qPrintable(result.text));
        // A damaged file gives the viewpoints read whole before the damage: the one of the
        // file cut after its list, not the one whose camera is spoilt.
        const bool kept = code > 0 || QTest::currentDataTag() == QLatin1String("damaged");
        // Success keeps the one viewpoint, and so does the file cut after its list. A file that is
        // missing, of the wrong kind or damaged inside the viewpoint leaves the model empty.
        QCOMPARE(project.model().rowCount(), kept ? 1 : 0);
    }

    void measureItemsAsRead()
    {
        ViewpointFixture project;
        readDocument(project.model(),
            document(
                "<miList><vpMeasureItems refID=\"vid\">"
                "<poly><p x=\"0\" y=\"0\" z=\"0\"/><p x=\"1\" y=\"0\" z=\"0\"/>"
                "<p x=\"1\" y=\"1\" z=\"0\"/><p x=\"0.00005\" y=\"0\" z=\"0\"/></poly>"
                "<poly><p x=\"0\" y=\"0\" z=\"0\"/><p x=\"1\" y=\"0\" z=\"0\"/>"
                "<p x=\"1\" y=\"1\" z=\"0\"/><p x=\"0.0002\" y=\"0\" z=\"0\"/></poly>"
                "<l><p x=\"0\" y=\"0\" z=\"0\"/><p x=\"2\" y=\"0\" z=\"0\"/>"
                "<p x=\"9\" y=\"9\" z=\"9\"/></l>"
                "<l><p x=\"0\" y=\"0\" z=\"0\"/></l>"
                "<face><p x=\"0\" y=\"0\" z=\"0\"/><p x=\"1\" y=\"0\" z=\"0\"/></face>"
                "<face><p x=\"0\" y=\"0\" z=\"0\"/><p x=\"1\" y=\"0\" z=\"0\"/>"
                "<p x=\"0\" y=\"1\" z=\"0\"/><t p1=\"0\" p2=\"1\" p3=\"2\"/>"
                "<t p1=\"0\" p2=\"1\" p3=\"7\"/></face>"
                "<p x=\"nan\" y=\"0\" z=\"0\"/><p x=\"1\" y=\"2\"/><p x=\"1\" y=\"2\" z=\"3\"/>"
                "</vpMeasureItems>"
                "<vpMeasureItems refID=\"unknown\"><p x=\"1\" y=\"2\" z=\"3\"/>"
                "</vpMeasureItems></miList>"));
        const xqtgl::xQGLView* viewpoint = project.model().getViewpointById(QStringLiteral("vid"));
        QVERIFY(viewpoint);
        const xqtgl::MeasureItemLists& items = viewpoint->getMeasureItems()->items();
        QCOMPARE(items.polygons().size(), 2);
        // The fourth point lies 0.00005 from the first. That is near enough to count as the
        // closing point, so it is dropped, three corners remain and the polygon gets its
        // triangles.
        QCOMPARE(items.polygons().at(0).points.size(), 3);
        QVERIFY(!items.polygons().at(0).triangles.isEmpty());
        // Here the gap is 0.0002, which is too wide to close the outline. The point stays as a
        // fourth corner, and no triangles are made.
        QCOMPARE(items.polygons().at(1).points.size(), 4);
        QVERIFY(items.polygons().at(1).triangles.isEmpty());
        // The line with a single point is dropped. The other one uses its first two points and
        // ignores the third.
        QCOMPARE(items.lines().size(), 1);
        QCOMPARE(items.lines().first().p2.x, 2.0);
        // The first face has two points and no triangle and is left out.
        QCOMPARE(items.faceCount(), 1);
        // The second triangle refers to point 7 of a face with three points. Only that triangle is
        // dropped; the face and its valid triangle remain.
        QCOMPARE(items.face(0).triangles.size(), 1);
        // Points without three finite coordinates are passed over.
        QCOMPARE(items.points().size(), 1);
    }

    void objectsAndStatusesAsRead()
    {
        ViewpointFixture project;
        readDocument(project.model(),
            document("<IDMapping><ID k=\"1\" v=\"e1\"/><ID k=\"2\" v=\"gone\"/></IDMapping>"
                     "<vptVEList><vptVE refID=\"vid\">1 2  e3</vptVE>"
                     "<vptVE refID=\"unknown\">1</vptVE></vptVEList>"
                     "<vptSEList><vptSE refID=\"vid\">e2</vptSE></vptSEList>"
                     "<vpDataList><vpData refID=\"vid\">"
                     "<vpStatus guid=\"g\" s=\"open\" bcfS=\"x\" a=\"2024-01-02T03:04:05\" "
                     "aTo=\"ann\"><![CDATA[c]]></vpStatus>"
                     "<vpStatus guid=\"g\"/></vpData></vpDataList>"));
        const xqtgl::xQGLView* viewpoint = project.model().getViewpointById(QStringLiteral("vid"));
        const xqtgl::ViewpointData* data = viewpoint->getViewpointData();
        // Entries are first looked up in the ID mapping. 1 leads to e1; 2 leads to "gone", which
        // is no object of the project and is left out; e3 has no mapping and is taken as the
        // identifier itself. The double blank yields no empty entry, and the list for "unknown"
        // has no effect.
        QCOMPARE(sorted(data->visible), QStringList({"e1", "e3"}));
        QCOMPARE(sorted(data->selected), QStringList({"e2"}));
        // Both entries carry the guid "g" and both are kept: reading does not merge statuses with
        // the same identifier.
        QCOMPARE(data->statuses.size(), 2);
        const xqtgl::ViewpointStatus* first = data->statuses.first();
        QCOMPARE(first->id, QStringLiteral("g"));
        // A status that is not a number becomes 0 and does not make the file count as damaged.
        QCOMPARE(first->bcfStatus, 0);
        QCOMPARE(first->comment, QStringLiteral("c"));
        QCOMPARE(first->assignedTo, QStringLiteral("ann"));
        // Missing attributes are empty, not the defaults of a new entry.
        QCOMPARE(first->assignedBy, QString());
        // The second entry has no time, so its date stays invalid instead of becoming the time of
        // reading.
        QVERIFY(!data->statuses.last()->assigned.isValid());
    }
};

VELMAR_TEST(TestViewpointFile)
#include "tst_viewpointfile.moc"
