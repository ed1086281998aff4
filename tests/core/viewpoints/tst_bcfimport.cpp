/*
 * Checks the import of BCF archives from the zip file on disk to the viewpoint in the project, and
 * back out again. Small builders make the archive's entries in memory; a test writes them into a
 * project's folder, imports them through its model and looks up the view by the topic's GUID.
 * Several tests then export that view, unpack the new archive and compare its files, and some
 * first write the project's viewpoint file and read it into a second project, so that saving is
 * covered too. A result code of 1 means success, and -1 an import that brought nothing in.
 * clipPlaneSlots alone works without an archive.
 */
#include "bcffixture.h"

#include <viewpoints/bcf.h>

#include <xqtgl/viewpointdata.h>
#include <xqtgl/viewpointmeasureitems.h>

#include <xqtglData/viewpointstatus.h>

#include <basic/englishplurals.h>
#include <basic/identifiers.h>
#include <basic/zip.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

using testSupport::BcfProject;
using testSupport::sorted;
using testSupport::ZipEntries;

namespace {

// Serves both as the topic's folder name in the archive and as the id the view is looked up by.
// The markup literals spell the same GUID out again, so a change here has to be made there too. It
// sorts before topicB, which the expected lists in damagedArchives_data rely on.
const QString topicA = QStringLiteral("a1b2c3d4-0000-4000-8000-000000000001");
const QString topicB = QStringLiteral("a1b2c3d4-0000-4000-8000-000000000002");

// QVERIFY and QCOMPARE return from the function they stand in, so a mismatch ends this helper and
// marks the test as failed, but the calling test goes on. The tolerance of 1e-9 leaves room for
// the rounding of numbers that were shifted by the reference point and written as text.
void compareCameras(const xqtgl::xQGLCamera& actual, const xqtgl::xQGLCamera& expected)
{
    QVERIFY(actual.getEye().distance(expected.getEye()) < 1e-9);
    QVERIFY(actual.getPointOfInterest().distance(expected.getPointOfInterest()) < 1e-9);
    QVERIFY(std::abs(actual.getAngle() - expected.getAngle()) < 1e-9);
    QVERIFY(std::abs(actual.getOrthoHeight() - expected.getOrthoHeight()) < 1e-9);
    QCOMPARE(actual.getProjection(), expected.getProjection());
}

// One flat colour makes a picture recognisable by a single pixel, and PNG keeps that colour
// exactly. The same colour gives the same bytes within a run, so tests can also compare a file
// with a second call of this function.
QByteArray pngBytes(Qt::GlobalColor colour = Qt::red)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    // The buffer writes straight into bytes through the pointer, so bytes is declared first and
    // outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The version file at the root of a 2.1 archive. The tests for BCF 1.0 leave it out, and the
// import then reads the archive by the 1.0 rules.
const QByteArray version21 = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Version VersionId=\"2.1\"><DetailedVersion>2.1</DetailedVersion></Version>\n");

// A 2.1 topic as another program writes it: an orthogonal camera, an exceptions list, lines,
// bitmaps and colourings that are passed over, comments that name their viewpoint and two
// viewpoints, of which the one sorting last is read.
ZipEntries otherProgramArchive(const QString& e1Guid, const QString& e3Guid)
{
    // Several details here are what archiveOfAnotherProgram checks: the CRLF inside the first
    // comment's text must come in as one line feed, that comment's date carries a fraction and an
    // offset which must both be dropped, and only the topic, not a comment, names an assignee. The
    // snapshot belongs to the entry of the first viewpoint; the second entry has none.
    const QByteArray markup = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<Markup xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\r\n"
        "  <Header><File IfcProject=\"0abc\" isExternal=\"true\"><Filename>a.ifc</Filename>"
        "</File></Header>\r\n"
        "  <Topic Guid=\"a1b2c3d4-0000-4000-8000-000000000001\" TopicType=\"Issue\""
        " TopicStatus=\"Open\">\r\n"
        "    <Title>Pipe clash</Title>\r\n"
        "    <Labels>MEP</Labels>\r\n"
        "    <CreationDate>2019-04-01T09:30:00+02:00</CreationDate>\r\n"
        "    <CreationAuthor>max@example.org</CreationAuthor>\r\n"
        "    <AssignedTo>eve@example.org</AssignedTo>\r\n"
        "    <Description>Pipe runs through the beam</Description>\r\n"
        "  </Topic>\r\n"
        "  <Comment Guid=\"b0000001-0000-4000-8000-000000000000\">\r\n"
        "    <Date>2019-04-01T10:00:00.123+02:00</Date>\r\n"
        "    <Author>max@example.org</Author>\r\n"
        "    <Comment>Please move\r\nthe pipe</Comment>\r\n"
        "    <Viewpoint Guid=\"c0000001-0000-4000-8000-000000000000\"/>\r\n"
        "  </Comment>\r\n"
        "  <Comment Guid=\"b0000002-0000-4000-8000-000000000000\">\r\n"
        "    <Date>2019-04-02T11:00:00</Date>\r\n"
        "    <Author>eve@example.org</Author>\r\n"
        "    <Comment>Done</Comment>\r\n"
        "    <Viewpoint Guid=\"c0000002-0000-4000-8000-000000000000\"/>\r\n"
        "  </Comment>\r\n"
        "  <Viewpoints Guid=\"c0000001-0000-4000-8000-000000000000\">"
        "<Viewpoint>viewpoint.bcfv</Viewpoint><Snapshot>snapshot.png</Snapshot></Viewpoints>\r\n"
        "  <Viewpoints Guid=\"c0000002-0000-4000-8000-000000000000\">"
        "<Viewpoint>viewpoint2.bcfv</Viewpoint></Viewpoints>\r\n"
        "</Markup>\r\n");
    // The viewpoint that is not read. Its perspective camera would show at once if it were taken,
    // as the tests expect an orthographic one.
    // otherViewpointsBeyondAnySiteKeepOnlyTheirSnapshots_data searches for pieces of this text, so
    // the eye, the field of view and the end tag must stay spelled alike in both places.
    const QByteArray first = QByteArrayLiteral(
        "<?xml version=\"1.0\"?><VisualizationInfo Guid=\"c0000001-0000-4000-8000-000000000000\">"
        "<PerspectiveCamera><CameraViewPoint><X>1</X><Y>1</Y><Z>1</Z></CameraViewPoint>"
        "<CameraDirection><X>1</X><Y>0</Y><Z>0</Z></CameraDirection>"
        "<CameraUpVector><X>0</X><Y>0</Y><Z>1</Z></CameraUpVector>"
        "<FieldOfView>60</FieldOfView></PerspectiveCamera></VisualizationInfo>");
    // The viewpoint that is read. With the default visibility false the exceptions are the
    // components shown: @e1, @e3 and a GUID that matches no element. @e3 is also the selected one
    // and @e1 the coloured one. Of the four clipping planes the first, third and fourth fall into
    // slot 5 and the second into slot 1, so the fourth must end up in slot 5.
    const QByteArray second = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<VisualizationInfo Guid=\"c0000002-0000-4000-8000-000000000000\">\n"
        "  <Components>\n"
        "    <ViewSetupHints SpacesVisible=\"false\" OpeningsVisible=\"false\"/>\n"
        "    <Selection><Component IfcGuid=\"@e3\"/></Selection>\n"
        "    <Visibility DefaultVisibility=\"false\"><Exceptions>\n"
        "      <Component "
        "IfcGuid=\"@e1\"><OriginatingSystem>Other</OriginatingSystem></Component>\n"
        "      <Component IfcGuid=\"@e3\"/>\n"
        "      <Component IfcGuid=\"0000000000000000000000\"/>\n"
        "    </Exceptions></Visibility>\n"
        "    <Coloring><Color Color=\"FF00FF00\"><Component IfcGuid=\"@e1\"/></Color></Coloring>\n"
        "  </Components>\n"
        "  <OrthogonalCamera>\n"
        "    <CameraViewPoint><X>1012.5</X><Y>2004</Y><Z>30</Z></CameraViewPoint>\n"
        "    <CameraDirection><X>0</X><Y>0</Y><Z>-1</Z></CameraDirection>\n"
        "    <CameraUpVector><X>0</X><Y>1</Y><Z>0</Z></CameraUpVector>\n"
        "    <ViewToWorldScale>40</ViewToWorldScale>\n"
        "  </OrthogonalCamera>\n"
        "  <Lines><Line><StartPoint><X>0</X><Y>0</Y><Z>0</Z></StartPoint>"
        "<EndPoint><X>1</X><Y>1</Y><Z>1</Z></EndPoint></Line></Lines>\n"
        "  <ClippingPlanes>\n"
        "    <ClippingPlane><Location><X>1001</X><Y>2000</Y><Z>0</Z></Location>"
        "<Direction><X>0.6</X><Y>0</Y><Z>0.8</Z></Direction></ClippingPlane>\n"
        "    <ClippingPlane><Location><X>1001</X><Y>2000</Y><Z>0</Z></Location>"
        "<Direction><X>1</X><Y>0</Y><Z>0</Z></Direction></ClippingPlane>\n"
        "    <ClippingPlane><Location><X>1000</X><Y>2000</Y><Z>3</Z></Location>"
        "<Direction><X>0</X><Y>0</Y><Z>1</Z></Direction></ClippingPlane>\n"
        "    <ClippingPlane><Location><X>1000</X><Y>2000</Y><Z>4</Z></Location>"
        "<Direction><X>0</X><Y>0</Y><Z>1</Z></Direction></ClippingPlane>\n"
        "  </ClippingPlanes>\n"
        "  <Bitmap><Bitmap>PNG</Bitmap><Reference>b.png</Reference><Location><X>0</X><Y>0</Y>"
        "<Z>0</Z></Location><Normal><X>0</X><Y>0</Y><Z>1</Z></Normal><Up><X>0</X><Y>1</Y>"
        "<Z>0</Z></Up><Height>1</Height></Bitmap>\n"
        "</VisualizationInfo>\n");
    // The placeholders are filled in a copy. Passing the GUIDs of real elements gives components
    // the project can resolve, while passing GUIDs no element has gives components it must keep as
    // unresolved.
    QByteArray secondWithIds = second;
    secondWithIds.replace("@e1", e1Guid.toLatin1()).replace("@e3", e3Guid.toLatin1());
    const QString folder = topicA + QLatin1Char('/');
    // Which viewpoint is read follows from the file names: "viewpoint.bcfv" and "viewpoint2.bcfv"
    // first differ at '.' against '2', and '.' has the lower character code, so viewpoint2.bcfv
    // sorts last. An entry added by a test has to sort before it to leave that choice alone.
    return {{QStringLiteral("bcf.version"), version21}, {folder + "markup.bcf", markup},
        {folder + "viewpoint.bcfv", first}, {folder + "viewpoint2.bcfv", secondWithIds},
        {folder + "snapshot.png", pngBytes()}};
}

// A topic whose visualisation takes its numbers from the values, each under its key: "eye" the
// eye's X, "direction" the direction's Y, "up" the up vector's Z, "scale" the view-to-world
// scale, "plane" the X of the first clipping plane's location.
ZipEntries farTopicArchive(int version, const QMap<QString, QString>& values)
{
    // The defaults describe a sound topic, so a test names just the number it wants to spoil. A
    // scale of 80 is expected back as an ortho height of 80 from a 2.1 archive and of 20 from a
    // 1.0 archive.
    QMap<QString, QString> numbers {
        {"eye", "1"}, {"direction", "1"}, {"up", "1"}, {"scale", "80"}, {"plane", "5"}};
    // insert replaces the default under the same key. A key that is not among the defaults would
    // have no effect, as the template below reads just these five.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        numbers.insert(it.key(), it.value());
    const QByteArray markup = QByteArrayLiteral(
        "<?xml version=\"1.0\"?><Markup><Topic Guid=\"a1b2c3d4-0000-4000-8000-000000000001\">"
        "<Title>Far</Title></Topic><Comment Guid=\"b1\"><Comment>look</Comment></Comment>"
        "</Markup>");
    // The component's IfcGuid is no real one, so the element can be found through its
    // AuthoringToolId alone. The first clipping plane, along X, takes the variable number and
    // belongs to slot 1; the second, at Z 4, is fixed and belongs to slot 5, so it shows whether a
    // bad neighbour takes it along. The one call of arg with five texts fills the places in a
    // single pass, so a value is not searched for place markers itself.
    const QString visualization
        = QStringLiteral(
            "<?xml version=\"1.0\"?><VisualizationInfo><Components><Selection>"
            "<Component IfcGuid=\"x\"><AuthoringToolId>e2</AuthoringToolId></Component>"
            "</Selection></Components><OrthogonalCamera>"
            "<CameraViewPoint><X>%1</X><Y>2</Y><Z>3</Z></CameraViewPoint>"
            "<CameraDirection><X>0</X><Y>%2</Y><Z>0</Z></CameraDirection>"
            "<CameraUpVector><X>0</X><Y>0</Y><Z>%3</Z></CameraUpVector>"
            "<ViewToWorldScale>%4</ViewToWorldScale></OrthogonalCamera><ClippingPlanes>"
            "<ClippingPlane><Location><X>%5</X><Y>0</Y><Z>0</Z></Location>"
            "<Direction><X>1</X><Y>0</Y><Z>0</Z></Direction></ClippingPlane>"
            "<ClippingPlane><Location><X>0</X><Y>0</Y><Z>4</Z></Location>"
            "<Direction><X>0</X><Y>0</Y><Z>1</Z></Direction></ClippingPlane>"
            "</ClippingPlanes></VisualizationInfo>")
              .arg(numbers.value("eye"), numbers.value("direction"), numbers.value("up"),
                  numbers.value("scale"), numbers.value("plane"));
    ZipEntries entries {
        {topicA + "/markup.bcf", markup}, {topicA + "/viewpoint.bcfv", visualization.toUtf8()}};
    // A 1.0 archive is marked by having no version file at all, so for version 10 the entries stay
    // as they are.
    if (version == 21)
        entries.prepend({QStringLiteral("bcf.version"), version21});
    return entries;
}

// The visualisation files of the topic exported again, one after the other.
QByteArray exportedVisualizations(BcfProject& project, xqtgl::xQGLView* view, const QString& name)
{
    // Joins the files' contents into one text, enough for a search for numbers that must not be
    // there. An empty result means that the export failed or that it wrote no visualisation; the
    // caller decides whether that is allowed.
    basic::ErrorCode result;
    const QString archive = project.folder.filePath(name + QStringLiteral(".bcf"));
    project.model().exportBcfTopics(result, {view}, archive, 21);
    if (result.code != 1)
        return QByteArray();
    // The folder has the archive's name without its suffix. A test that exports twice from one
    // project needs two names, or the files of both exports would end up in one folder.
    const QString out = project.folder.filePath(name);
    QByteArray content;
    for (const QString& file : basic::extractZip(archive, out, nullptr)) {
        if (file.endsWith(QLatin1String(".bcfv")))
            content += testSupport::fileContent(file);
    }
    return content;
}

// The folder of topic A in the archive the view is exported to again, unpacked into the
// project's folder under name; empty when the export fails or writes nothing.
QString exportedTopicFolder(BcfProject& project, xqtgl::xQGLView* view, const QString& name)
{
    // The path returned ends in a slash, so callers append a file name directly. Like
    // exportedVisualizations it needs a new name for another export from the same project.
    basic::ErrorCode result;
    const QString archive = project.folder.filePath(name + QStringLiteral(".bcf"));
    project.model().exportBcfTopics(result, {view}, archive, 21);
    const QString out = project.folder.filePath(name);
    // The order of the two conditions matters: the archive is unpacked when the export succeeded,
    // and not otherwise.
    if (result.code != 1 || basic::extractZip(archive, out, nullptr).isEmpty())
        return QString();
    return out + QLatin1Char('/') + topicA + QLatin1Char('/');
}

} // namespace

// QtTest stores the values of a data table as QVariant, so the point type used as a column in
// clipPlaneSlots_data has to be known to the meta-type system. The macro must stand at global
// scope, hence after the unnamed namespace.
Q_DECLARE_METATYPE(geometry3D::Point)

class TestBcfImport : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before and cleanup after each test function, and for a test with data
    // around each row. Resetting the singletons on both sides keeps a row from seeing what an
    // earlier one left behind, also when that one failed halfway.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // The versions are written without the dot, as exportBcfTopics takes them: 21 stands for BCF
    // 2.1. roundTrip uses the number again to decide which losses a format is allowed.
    void roundTrip_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("BCF 1.0") << 10 << "bcfzip";
        QTest::newRow("BCF 2.0") << 20 << "bcfzip";
        QTest::newRow("BCF 2.1") << 21 << "bcf";
    }

    // Exported from one project and imported into a fresh one, a viewpoint keeps its camera,
    // clip planes, objects and comments.
    void roundTrip()
    {
        QFETCH(int, version);
        QFETCH(QString, suffix);
        BcfProject source;
        // The source and the target get the same reference point, so the shift made by the export
        // is undone by the import and the local coordinates can be compared directly. With
        // different points the camera and the plane would come back moved.
        source.location().setGlobalRefPoint(500, -200, 10);
        xqtgl::xQGLView* viewpoint = source.add(QStringLiteral("Stair"), topicA);
        viewpoint->setAnnotation(QStringLiteral("Handrail missing"));
        xqtgl::xQGLCamera camera;
        camera.setProjection(1);
        camera.setOrthoHeight(12.5);
        camera.setEye(geometry3D::Point(4.5, -2.25, 9));
        camera.setPointOfInterest(geometry3D::Point(1, 2, 0.5));
        viewpoint->setCamera(camera);
        // The import chooses a plane's slot from its direction, not from a stored number. The
        // normal -X belongs to slot 1, as clipPlaneSlots shows, so the plane has to be put into
        // that slot here to be found there again.
        viewpoint->setClipPlane(geometry3D::Plane(geometry3D::Point(-1, 0, 0), 1.5), 1);
        viewpoint->setClipPlaneActive(true, 1);
        viewpoint->saveSel = true;
        xqtgl::ViewpointData* data = viewpoint->getViewpointData(true);
        // e3 is left out on purpose: it is an element the fixture knows too, so an import that
        // simply showed everything would fail the comparison of the visible ones.
        for (const char* id : {"e1", "e2", "e4"})
            data->addVisible(source.element(QString::fromLatin1(id)));
        data->addSelected(source.element(QStringLiteral("e4")));
        // Both comments share date and author and differ in their text, so a swap of the two would
        // be noticed. The status 2 differs from the 0 that a 2.1 import yields, which makes the
        // loss of the status in that version visible.
        for (const char* comment : {"one", "two"}) {
            xqtgl::ViewpointStatus status;
            status.comment = QString::fromLatin1(comment);
            status.bcfStatus = 2;
            status.assigned = QDateTime(QDate(2023, 7, 8), QTime(9, 10, 11));
            status.assignedBy = QStringLiteral("ann");
            data->addStatus(status, false);
        }
        const QString archive = source.folder.filePath(QStringLiteral("out.") + suffix);
        basic::ErrorCode result;
        source.model().exportBcfTopics(result, {viewpoint}, archive, version);
        QCOMPARE(result.code, 1);

        // A second project, so that whatever is found in it must have come through the archive.
        // The source stays in scope, as the comparisons below still read its viewpoint and data.
        BcfProject target;
        target.location().setGlobalRefPoint(500, -200, 10);
        target.model().importViewpoints(result, archive);
        QCOMPARE(result.code, 1);
        QCOMPARE(target.model().rowCount(), 1);
        const xqtgl::xQGLView* imported = target.model().getViewpointById(topicA);
        QVERIFY(imported);
        QCOMPARE(imported->name, QStringLiteral("Stair"));
        compareCameras(imported->camera, viewpoint->camera);
        // A 1.0 visualisation brings no clipping planes, so for that version the slot may be
        // inactive and the plane itself is not compared.
        QVERIFY(imported->isClipPlaneActive(1) || version == 10);
        if (version != 10) {
            const geometry3D::Plane plane = imported->getClipPlane(1);
            QVERIFY(plane.normal.distance(geometry3D::Point(-1, 0, 0)) < 1e-9);
            QVERIFY(std::abs(plane.d - 1.5) < 1e-9);
        }
        const xqtgl::ViewpointData* importedData = imported->getViewpointData();
        QVERIFY(importedData);
        // The order of the object lists is no part of what is promised, so they are compared
        // sorted.
        QCOMPARE(sorted(importedData->visible), QStringList({"e1", "e2", "e4"}));
        // BCF 1.0 visualisations carry no components, so no selection.
        QCOMPARE(
            sorted(importedData->selected), version == 10 ? QStringList() : QStringList({"e4"}));
        // The size is checked first because a mismatch leaves the test here, before at(i) below
        // could reach past the end of the shorter list.
        QCOMPARE(importedData->statuses.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const xqtgl::ViewpointStatus* expected = data->statuses.at(i);
            const xqtgl::ViewpointStatus* actual = importedData->statuses.at(i);
            QCOMPARE(actual->id, expected->id);
            QCOMPARE(actual->assigned, expected->assigned);
            QCOMPARE(actual->assignedBy, expected->assignedBy);
            // In the 1.0 round trip both comments come back with the viewpoint's annotation,
            // "Handrail missing", in place of their own texts "one" and "two".
            QCOMPARE(
                actual->comment, version == 10 ? viewpoint->getAnnotation() : expected->comment);
            // Comments in BCF 2.1 carry no status, so the imported ones have 0. The older versions
            // keep the 2 set above.
            QCOMPARE(actual->bcfStatus, version == 21 ? 0 : 2);
        }

        // The same archive again updates the viewpoint: no second viewpoint, no second comment.
        target.model().importViewpoints(result, archive);
        QCOMPARE(result.code, 1);
        QCOMPARE(target.model().rowCount(), 1);
        // The pointer was taken before the second import and is read again here, so the test also
        // relies on the view being updated in place and not replaced by a new one.
        QCOMPARE(imported->getViewpointData()->statuses.size(), 2);
    }

    // A BCF 2.1 archive of another program comes in with its camera, components and comments.
    void archiveOfAnotherProgram()
    {
        // Declared before the project, which holds a pointer to it through its navigator: locals
        // are destroyed in reverse order, so the progress outlives its user.
        testSupport::RecordingProgress progress;
        BcfProject project;
        // Archive coordinates are site coordinates and the import subtracts this point: the camera
        // at (1012.5, 2004, 30) has to come in at (12.5, 4, 30).
        project.location().setGlobalRefPoint(1000, 2000, 0);
        project.navigator.setProgress(&progress);
        const QString archive = project.folder.filePath(QStringLiteral("other.bcf"));
        // The other program knows the elements by the GlobalIds it was given, without their
        // authoring identifiers.
        testSupport::writeZip(archive,
            otherProgramArchive(velmarCore::toBcfIfcGuid(QStringLiteral("e1"), false, true),
                velmarCore::toBcfIfcGuid(QStringLiteral("e3"), false, true)));
        basic::ErrorCode result;
        project.model().importViewpoints(result, archive);
        QCOMPARE(result.code, 1);
        const xqtgl::xQGLView* view = project.model().getViewpointById(topicA);
        QVERIFY(view);
        QCOMPARE(view->name, QStringLiteral("Pipe clash"));
        QCOMPARE(view->getAnnotation(), QStringLiteral("Pipe runs through the beam"));
        // The creator's name gets a suffix that marks the import, while the authors of the
        // comments, checked further down, stay as they were written.
        QCOMPARE(view->createdBy, QStringLiteral("max@example.org (BCF Import)"));
        // The GUID of the second viewpoint proves directly which of the two files was read.
        QCOMPARE(view->getBcfVpID(), QStringLiteral("c0000002-0000-4000-8000-000000000000"));
        QVERIFY(view->camera.isOrthographic());
        QVERIFY(view->camera.getEye().distance(geometry3D::Point(12.5, 4, 30)) < 1e-9);
        // A BCF camera has a direction but no target point, so the import puts one 1000 units
        // along the direction: from Z 30 looking down this is 30 - 1000 = -970.
        QVERIFY(
            view->camera.getPointOfInterest().distance(geometry3D::Point(12.5, 4, -970)) < 1e-3);
        // In BCF 2.1 the view-to-world scale is taken over as the ortho height unchanged. The 1.0
        // rule differs, see bcf10OfAnotherProgram.
        QCOMPARE(view->camera.getOrthoHeight(), 40.0);
        // Of the planes for one slot the one written last wins.
        QVERIFY(view->isClipPlaneActive(5));
        // The last plane lies at Z 4, and the reference point has Z 0, so d is -4. Had the third
        // plane won, at Z 3, d would be -3.
        QVERIFY(std::abs(view->getClipPlane(5).d - -4.0) < 1e-9);
        QVERIFY(view->isClipPlaneActive(1));
        // The plane's X of 1001 less the reference point's 1000 leaves 1, so d is -1.
        QVERIFY(std::abs(view->getClipPlane(1).d - -1.0) < 1e-9);
        // The slots left over must stay inactive, which shows that the slanted first plane went to
        // one of the two slots checked above and did not open one of its own.
        for (int slot : {0, 2, 3, 4})
            QVERIFY(!view->isClipPlaneActive(slot));
        // The snapshot is that of the other viewpoint, whose entry names it: the viewpoint read
        // has none.
        QVERIFY(view->getThumbnail().isNull());
        const xqtgl::ViewpointData* data = view->getViewpointData();
        // The default visibility is false, so the exceptions that were found are what the view
        // shows. The colouring of e1 adds nothing to this list.
        QCOMPARE(sorted(data->visible), QStringList({"e1", "e3"}));
        QCOMPARE(sorted(data->selected), QStringList({"e3"}));
        // The exception the project has no object for is kept, so that the page can say so.
        QCOMPARE(sorted(data->unresolved), QStringList({"0000000000000000000000"}));
        QVERIFY(view->saveSel);
        QCOMPARE(data->statuses.size(), 2);
        const xqtgl::ViewpointStatus* first = data->statuses.at(0);
        // The comment that stands second in the markup comes first. For 2.1 the order is the
        // reverse of the document's, also when comments have no dates, as commentsKeepTheirBlanks
        // shows.
        QCOMPARE(first->id, QStringLiteral("b0000002-0000-4000-8000-000000000000"));
        QCOMPARE(first->comment, QStringLiteral("Done"));
        const xqtgl::ViewpointStatus* second = data->statuses.at(1);
        // An XML reader turns a CRLF in text into one line feed, so this is how the text has to
        // arrive.
        QCOMPARE(second->comment, QStringLiteral("Please move\nthe pipe"));
        // The markup says 10:00:00.123+02:00. The time of day is kept as written, while the
        // fraction and the offset are dropped.
        QCOMPARE(second->assigned, QDateTime(QDate(2019, 4, 1), QTime(10, 0, 0)));
        QCOMPARE(second->assignedBy, QStringLiteral("max@example.org"));
        // The comment itself names no assignee; the value comes from the topic's AssignedTo.
        QCOMPARE(second->assignedTo, QStringLiteral("eve@example.org"));
    }

    // A topic of another program goes out again with what the project cannot show: its other
    // viewpoints with their snapshots as they came, and the selected, exception and coloured
    // components of objects the project does not hold.
    void aRoundTripKeepsWhatTheProjectDoesNotHold()
    {
        BcfProject project;
        // Has the 22 characters of an IFC GlobalId but belongs to no element of the project. It
        // takes the place of @e3, so it is selected and an exception at once, while the GUID of
        // ones takes the place of @e1 and is an exception and coloured.
        const QString selected = QStringLiteral("3333333333333333333333");
        ZipEntries entries
            = otherProgramArchive(QStringLiteral("1111111111111111111111"), selected);
        const QByteArray third = QByteArrayLiteral(
            "<?xml version=\"1.0\"?><VisualizationInfo "
            "Guid=\"c0000003-0000-4000-8000-000000000000\">"
            "<PerspectiveCamera><CameraViewPoint><X>5</X><Y>5</Y><Z>5</Z></CameraViewPoint>"
            "<CameraDirection><X>-1</X><Y>0</Y><Z>0</Z></CameraDirection>"
            "<CameraUpVector><X>0</X><Y>0</Y><Z>1</Z></CameraUpVector>"
            "<FieldOfView>60</FieldOfView></PerspectiveCamera></VisualizationInfo>");
        QByteArray first;
        // Adds a third viewpoint's entry at the end of the markup and keeps the first viewpoint's
        // bytes for the comparison after the export. The slash in the second name ties the match
        // to the whole file name.
        for (auto& entry : entries) {
            if (entry.first.endsWith(QLatin1String("markup.bcf")))
                entry.second.replace("</Markup>",
                    "  <Viewpoints Guid=\"c0000003-0000-4000-8000-000000000000\">"
                    "<Viewpoint>third.bcfv</Viewpoint><Snapshot>third.png</Snapshot>"
                    "</Viewpoints>\r\n</Markup>");
            if (entry.first.endsWith(QLatin1String("/viewpoint.bcfv")))
                first = entry.second;
        }
        const QString folder = topicA + QLatin1Char('/');
        // "third.bcfv" sorts before both other viewpoint files, so viewpoint2.bcfv remains the one
        // that is read.
        entries.append({folder + "third.bcfv", third});
        entries.append({folder + "third.png", pngBytes()});
        const QString archive = project.folder.filePath(QStringLiteral("other.bcf"));
        testSupport::writeZip(archive, entries);
        basic::ErrorCode result;
        project.model().importViewpoints(result, archive);
        QCOMPARE(result.code, 1);
        xqtgl::xQGLView* view = project.model().getViewpointById(topicA);
        QVERIFY(view);

        const QString topic = exportedTopicFolder(project, view, QStringLiteral("out"));
        QVERIFY(!topic.isEmpty());
        const QString markup = QString::fromUtf8(testSupport::fileContent(topic + "markup.bcf"));
        // Three entries: the viewpoint that was read and written anew, the first one and the third
        // one. A missing one, or one written twice, changes the count.
        QCOMPARE(markup.count(QStringLiteral("<Viewpoints")), 3);
        QVERIFY2(markup.contains(QStringLiteral("<Viewpoint>third.bcfv</Viewpoint>")),
            qPrintable(markup));
        // Compared byte for byte: a viewpoint the project does not show must be passed on as it
        // came, not parsed and written again.
        QCOMPARE(testSupport::fileContent(topic + "third.bcfv"), third);
        QCOMPARE(testSupport::fileContent(topic + "third.png"), pngBytes());
        // The first viewpoint's names are the export's own: it keeps its content under its GUID.
        QCOMPARE(
            testSupport::fileContent(topic + "c0000001-0000-4000-8000-000000000000.bcfv"), first);
        QCOMPARE(testSupport::fileContent(topic + "c0000001-0000-4000-8000-000000000000.png"),
            pngBytes());

        // The export gives the name viewpoint.bcfv to the view it writes itself. In the archive
        // that came in, this name belonged to the first viewpoint, so finding the components of
        // viewpoint2.bcfv here also shows that the two were not mixed up.
        const QString read = QString::fromUtf8(testSupport::fileContent(topic + "viewpoint.bcfv"));
        // The three positions cut the text into sections, so that a GUID found in one section is
        // not counted for another. indexOf gives -1 for a missing tag; as the selection must be at
        // 0 or later and the others must follow in this order, the check below also covers that
        // all three exist.
        const int selection = read.indexOf(QStringLiteral("<Selection>"));
        const int visibility = read.indexOf(QStringLiteral("<Visibility"));
        const int coloring = read.indexOf(QStringLiteral("<Coloring>"));
        QVERIFY2(
            selection >= 0 && visibility > selection && coloring > visibility, qPrintable(read));
        // The selected GUID is among the exceptions too, so a search of the whole file would find
        // it even if the selection had been lost.
        QVERIFY(read.mid(selection, visibility - selection).contains(selected));
        const QString exceptions = read.mid(visibility, coloring - visibility);
        QVERIFY2(
            exceptions.contains(QStringLiteral("DefaultVisibility=\"false\"")), qPrintable(read));
        for (const QString& guid : {QStringLiteral("1111111111111111111111"), selected,
                 QStringLiteral("0000000000000000000000")})
            QVERIFY2(exceptions.contains(guid), qPrintable(guid));
        // A child element of an exception that the project has no use for must come out again
        // along with the component.
        QVERIFY(
            exceptions.contains(QStringLiteral("<OriginatingSystem>Other</OriginatingSystem>")));
        const QString colours = read.mid(coloring);
        QVERIFY2(colours.contains(QStringLiteral("<Color Color=\"FF00FF00\">"))
                && colours.contains(QStringLiteral("1111111111111111111111")),
            qPrintable(read));

        // Read back, the topic gives the same.
        BcfProject again;
        // The archive lies in the folder of the first project, written there by
        // exportedTopicFolder, so that project has to be in scope still.
        again.model().importViewpoints(result, project.folder.filePath(QStringLiteral("out.bcf")));
        QCOMPARE(result.code, 1);
        const xqtgl::xQGLView* back = again.model().getViewpointById(topicA);
        QVERIFY(back);
        // The list joins what could not be resolved from the selection, the exceptions and the
        // colouring, with no doubles: the selected GUID occurs in two of these places and is
        // listed once.
        QCOMPARE(sorted(back->getViewpointData()->unresolved),
            QStringList({"0000000000000000000000", "1111111111111111111111", selected}));
    }

    // A topic as the format's reference archive holds it: three viewpoints, each with its
    // snapshot, and a picture that one of them shows as a bitmap. The topic's viewpoint shows
    // the snapshot its markup entry names, the export writes that one as the topic's snapshot
    // beside the other two, and the colouring keeps every component through the project.
    void theTopicsSnapshotIsTheOneItsMarkupNames()
    {
        BcfProject project;
        // The entries stand in a different order than their Index values 2, 0 and 1. The fc40
        // viewpoint has Index 0 and its file name also sorts last, so it is the topic's viewpoint;
        // its entry is neither the first nor the last in the markup.
        const QString markup = QStringLiteral(
            "<?xml version=\"1.0\"?><Markup><Topic Guid=\"%1\"><Title>Maximum Content</Title>"
            "</Topic>"
            "<Viewpoints Guid=\"4ab7514b-b216-4d56-98d2-45cf8500ff5a\">"
            "<Viewpoint>Viewpoint_4ab7.bcfv</Viewpoint><Snapshot>Snapshot_4ab7.png</Snapshot>"
            "<Index>2</Index></Viewpoints>"
            "<Viewpoints Guid=\"fc4019d7-365e-47f3-b6d0-b39fc48f15fc\">"
            "<Viewpoint>Viewpoint_fc40.bcfv</Viewpoint><Snapshot>Snapshot_fc40.png</Snapshot>"
            "<Index>0</Index></Viewpoints>"
            "<Viewpoints Guid=\"9a4a1878-ecbd-4916-83a8-dad82e560231\">"
            "<Viewpoint>Viewpoint_9a4a.bcfv</Viewpoint><Snapshot>Snapshot_9a4a.png</Snapshot>"
            "<Index>1</Index></Viewpoints></Markup>")
                                   .arg(topicA);
        // The direction is slightly longer than 1, as its squares add up to about 1.00004, and the
        // up vector is slightly shorter. An export that wrote normalised vectors would change the
        // digits and fail the text comparison below.
        const QByteArray camera = QByteArrayLiteral(
            "<CameraViewPoint><X>12.345</X><Y>-3.21</Y><Z>1.7</Z></CameraViewPoint>"
            "<CameraDirection><X>0.6745</X><Y>-0.7382</Y><Z>-0.0123</Z></CameraDirection>"
            "<CameraUpVector><X>0.0083</X><Y>-0.0091</Y><Z>0.9999</Z></CameraUpVector>");
        const QByteArray plainCamera
            = QByteArrayLiteral("<CameraViewPoint><X>1</X><Y>2</Y><Z>3</Z></CameraViewPoint>"
                                "<CameraDirection><X>0</X><Y>1</Y><Z>0</Z></CameraDirection>"
                                "<CameraUpVector><X>0</X><Y>0</Y><Z>1</Z></CameraUpVector>");
        // Empty numbers stand for the plain camera, so that the special digits of camera occur in
        // the topic's viewpoint alone and a match in the joined export text can come from nowhere
        // else.
        const auto visualization = [&plainCamera](const QString& guid, const QByteArray& components,
                                       const QByteArray& numbers) {
            return QByteArrayLiteral("<?xml version=\"1.0\"?><VisualizationInfo Guid=\"")
                + guid.toLatin1() + "\"><Components>" + components
                + "</Components><PerspectiveCamera>" + (numbers.isEmpty() ? plainCamera : numbers)
                + "<FieldOfView>60</FieldOfView></PerspectiveCamera></VisualizationInfo>";
        };
        // The camera numbers of the topic's viewpoint come back as they came.
        const auto hasTheCameraRead = [&camera](QString visualizations) {
            // The export may indent its XML, while the text searched for contains no white space.
            // Removing it from one side is therefore enough; the parameter is a copy, so the
            // caller's text stays whole.
            visualizations.remove(QRegularExpression(QStringLiteral("\\s")));
            return visualizations.contains(QString::fromLatin1(camera));
        };
        // Two colours with two components each, none of which is an element of the project. A
        // reader that kept one component per colour, or just the last colour, would lose some of
        // the four GUIDs looked for below.
        const QByteArray coloring = QByteArrayLiteral(
            "<Coloring><Color Color=\"FFFF0000\"><Component IfcGuid=\"1000000000000000000001\"/>"
            "<Component IfcGuid=\"1000000000000000000002\"/></Color>"
            "<Color Color=\"FF0000FF\"><Component IfcGuid=\"1000000000000000000003\"/>"
            "<Component IfcGuid=\"1000000000000000000004\"/></Color></Coloring>");
        const QString folder = topicA + QLatin1Char('/');
        // Each picture has its own colour, so the tests can tell by one pixel which file they
        // have: yellow, cyan and green for the three snapshots and blue for the picture no markup
        // entry names as a snapshot.
        const ZipEntries entries {{QStringLiteral("bcf.version"), version21},
            {folder + "markup.bcf", markup.toUtf8()},
            {folder + "Viewpoint_4ab7.bcfv",
                visualization(QStringLiteral("4ab7514b-b216-4d56-98d2-45cf8500ff5a"), {}, {})},
            {folder + "Viewpoint_9a4a.bcfv",
                visualization(QStringLiteral("9a4a1878-ecbd-4916-83a8-dad82e560231"), {}, {})},
            {folder + "Viewpoint_fc40.bcfv",
                visualization(
                    QStringLiteral("fc4019d7-365e-47f3-b6d0-b39fc48f15fc"), coloring, camera)},
            {folder + "Snapshot_4ab7.png", pngBytes(Qt::yellow)},
            {folder + "Snapshot_9a4a.png", pngBytes(Qt::cyan)},
            {folder + "Snapshot_fc40.png", pngBytes(Qt::green)},
            {folder + "tux.png", pngBytes(Qt::blue)}};
        const QString archive = project.folder.filePath(QStringLiteral("maximum.bcf"));
        testSupport::writeZip(archive, entries);
        basic::ErrorCode result;
        project.model().importViewpoints(result, archive);
        QCOMPARE(result.code, 1);
        // The message counts topics and viewpoints apart: the archive holds three viewpoints, but
        // they make one view in the project.
        QVERIFY2(result.message().contains(
                     QStringLiteral("1 topic with 3 viewpoints imported: 1 added, 0 already")),
            qPrintable(result.message()));
        xqtgl::xQGLView* view = project.model().getViewpointById(topicA);
        QVERIFY(view);
        // Green is the snapshot of the fc40 entry. Another colour would mean that the picture was
        // chosen by something other than the entry of the viewpoint that was read.
        QCOMPARE(view->getLargeThumbnail().toImage().pixelColor(0, 0), QColor(Qt::green));

        // Reduces an export to what the two openings are compared by: the sorted colours of its
        // pictures and the joined text of its visualisations. File names are left out on purpose,
        // as the export may choose its own.
        const auto exported = [](BcfProject& from, const QString& name) {
            const QString topic
                = exportedTopicFolder(from, from.model().getViewpointById(topicA), name);
            QStringList colours;
            for (const QString& file : QDir(topic).entryList({QStringLiteral("*.png")}))
                colours << QImage(topic + file).pixelColor(0, 0).name();
            colours.sort();
            QString visualizations;
            for (const QString& file : QDir(topic).entryList({QStringLiteral("*.bcfv")}))
                visualizations += QString::fromUtf8(testSupport::fileContent(topic + file));
            return qMakePair(colours, visualizations);
        };
        // Blue is missing here: the picture that is no snapshot must not be written out as one.
        // Comparing the whole lists also catches a snapshot that is written twice.
        const QStringList snapshots
            = {QColor(Qt::green).name(), QColor(Qt::cyan).name(), QColor(Qt::yellow).name()};
        QStringList expected = snapshots;
        expected.sort();
        const auto direct = exported(project, QStringLiteral("direct"));
        QCOMPARE(direct.first, expected);
        QVERIFY2(hasTheCameraRead(direct.second), qPrintable(direct.second));
        for (const char* guid : {"1000000000000000000001", "1000000000000000000002",
                 "1000000000000000000003", "1000000000000000000004"})
            QVERIFY2(direct.second.contains(QLatin1String(guid)), guid);

        // The second half repeats the export after a detour through the project's viewpoint file.
        // The reopened project starts without the archive, so whatever it exports must have been
        // in that file.
        int status = 0;
        const QString file = project.folder.filePath(QStringLiteral("P.vp.xml"));
        project.navigator.writeViewpointsFile(status, file);
        QCOMPARE(status, 1);
        BcfProject reopened;
        reopened.navigator.readViewpoints(file);
        const auto again = exported(reopened, QStringLiteral("again"));
        QCOMPARE(again.first, expected);
        QVERIFY2(hasTheCameraRead(again.second), qPrintable(again.second));
        for (const char* guid : {"1000000000000000000001", "1000000000000000000002",
                 "1000000000000000000003", "1000000000000000000004"})
            QVERIFY2(again.second.contains(QLatin1String(guid)), guid);
    }

    // The snapshots a markup names are files of its topic's folder: a name that climbs out of it
    // or an absolute one shows no picture from outside, neither as the topic's own snapshot nor
    // among the other viewpoints' snapshots the export writes again; a plain name shows its own.
    void snapshotNamesStayInTheTopicFolder_data()
    {
        // An empty colour means that no picture is shown. The text <folder> stands for the
        // project's folder, whose path is known when the test runs and not yet when the table is
        // built.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("climbing out") << "../outside.png" << QString();
        QTest::newRow("absolute") << "<folder>/outside.png" << QString();
        QTest::newRow("plain") << "own.png" << QColor(Qt::green).name();
    }
    void snapshotNamesStayInTheTopicFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        BcfProject project;
        name.replace(QLatin1String("<folder>"), project.folder.path());
        // The target of the absolute name really exists and is red. Without it the row would pass
        // simply because there was nothing to load.
        QVERIFY(QImage::fromData(pngBytes(Qt::red)).save(project.folder.filePath("outside.png")));
        // Both entries name the same snapshot: c1 is the viewpoint that is read and tests the
        // topic's own picture, c2 the other one, whose snapshot the export passes on. The name is
        // escaped because a path put into XML may hold characters such as an ampersand.
        const QString markup
            = QStringLiteral("<?xml version=\"1.0\"?><Markup><Topic Guid=\"%1\"><Title>T</Title>"
                             "</Topic><Viewpoints Guid=\"c1\"><Viewpoint>viewpoint.bcfv</Viewpoint>"
                             "<Snapshot>%2</Snapshot></Viewpoints><Viewpoints Guid=\"c2\">"
                             "<Viewpoint>other.bcfv</Viewpoint><Snapshot>%2</Snapshot></Viewpoints>"
                             "</Markup>")
                  .arg(topicA, name.toHtmlEscaped());
        const QByteArray visualization = QByteArrayLiteral(
            "<?xml version=\"1.0\"?><VisualizationInfo><PerspectiveCamera>"
            "<CameraViewPoint><X>1</X><Y>2</Y><Z>3</Z></CameraViewPoint>"
            "<CameraDirection><X>0</X><Y>1</Y><Z>0</Z></CameraDirection>"
            "<CameraUpVector><X>0</X><Y>0</Y><Z>1</Z></CameraUpVector>"
            "<FieldOfView>60</FieldOfView></PerspectiveCamera></VisualizationInfo>");
        const QString folder = topicA + QLatin1Char('/');
        const QString archive = project.folder.filePath(QStringLiteral("in/a.bcf"));
        QVERIFY(QDir().mkpath(project.folder.filePath(QStringLiteral("in"))));
        // The archive also holds a red outside.png beside the topic's folder, exactly where
        // "../outside.png" leads once the archive is unpacked. So the climbing name, too, has a
        // real file it would show if it were followed.
        testSupport::writeZip(archive,
            {{QStringLiteral("bcf.version"), version21}, {"outside.png", pngBytes(Qt::red)},
                {folder + "markup.bcf", markup.toUtf8()},
                {folder + "viewpoint.bcfv", visualization}, {folder + "other.bcfv", visualization},
                {folder + "own.png", pngBytes(Qt::green)}});
        basic::ErrorCode result;
        project.model().importViewpoints(result, archive);
        QCOMPARE(result.code, 1);
        xqtgl::xQGLView* view = project.model().getViewpointById(topicA);
        QVERIFY(view);
        const QImage thumbnail = view->getLargeThumbnail().toImage();
        // A view without a picture gives a null image, which has no pixel to read, so it is turned
        // into the empty text the table uses.
        QCOMPARE(thumbnail.isNull() ? QString() : thumbnail.pixelColor(0, 0).name(), shown);

        const QString topic = exportedTopicFolder(project, view, QStringLiteral("again"));
        QVERIFY(!topic.isEmpty());
        // The search starts one level above the topic's folder, at the root of the unpacked
        // export, to notice a picture written beside the topic as well. It must not start higher
        // up: the project's folder holds the red picture this test saved itself.
        for (QDirIterator file(QDir(topic).absoluteFilePath(QStringLiteral("..")),
                 {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
             file.hasNext();) {
            const QString path = file.next();
            QVERIFY2(QImage(path).pixelColor(0, 0) != QColor(Qt::red), qPrintable(path));
        }
    }

    // What a topic brought beside its viewpoint is kept with the project: written to the
    // project's viewpoint file and read by another opening, the topic exports the same files as
    // right after its import, the other viewpoints and snapshots, the components the project
    // does not hold, their default visibility and the colouring included.
    void theTopicsExtrasAreKeptWithTheProject()
    {
        BcfProject project;
        // Neither GUID belongs to an element, so all components of the read viewpoint become
        // extras that the project file has to carry.
        ZipEntries entries = otherProgramArchive(
            QStringLiteral("1111111111111111111111"), QStringLiteral("3333333333333333333333"));
        // An entry may bring only a snapshot.
        for (auto& entry : entries) {
            if (entry.first.endsWith(QLatin1String("markup.bcf")))
                entry.second.replace("</Markup>",
                    "  <Viewpoints Guid=\"c0000004-0000-4000-8000-000000000000\">"
                    "<Snapshot>fourth.png</Snapshot></Viewpoints>\r\n</Markup>");
        }
        entries.append({topicA + QStringLiteral("/fourth.png"), pngBytes()});
        const QString archive = project.folder.filePath(QStringLiteral("other.bcf"));
        testSupport::writeZip(archive, entries);
        basic::ErrorCode result;
        project.model().importViewpoints(result, archive);
        QCOMPARE(result.code, 1);
        // Gives the exported topic as a map from file name to content. The result code is written
        // to the outer variable, so it has to be checked after each call and before the next one
        // overwrites it.
        const auto exportedTopic = [&result](BcfProject& from, const QString& name) {
            xqtgl::xQGLView* view = from.model().getViewpointById(topicA);
            const QString exported = from.folder.filePath(name + QStringLiteral(".bcf"));
            from.model().exportBcfTopics(result, {view}, exported, 21);
            const QString out = from.folder.filePath(name);
            basic::extractZip(exported, out, nullptr);
            QMap<QString, QByteArray> files;
            QDir topic(out + QLatin1Char('/') + topicA);
            for (const QString& file : topic.entryList(QDir::Files, QDir::Name))
                files.insert(file, testSupport::fileContent(topic.filePath(file)));
            return files;
        };
        const QMap<QString, QByteArray> direct = exportedTopic(project, QStringLiteral("direct"));
        QCOMPARE(result.code, 1);
        // Makes sure that the first export has the default visibility at all. The comparison below
        // would be satisfied as well if both exports had lost it.
        QVERIFY2(QString::fromUtf8(direct.value(QStringLiteral("viewpoint.bcfv")))
                     .contains(QStringLiteral("DefaultVisibility=\"false\"")),
            qPrintable(direct.keys().join(' ')));

        int status = 0;
        const QString file = project.folder.filePath(QStringLiteral("P.vp.xml"));
        project.navigator.writeViewpointsFile(status, file);
        QCOMPARE(status, 1);
        BcfProject reopened;
        reopened.navigator.readViewpoints(file);
        const QMap<QString, QByteArray> again = exportedTopic(reopened, QStringLiteral("again"));
        QCOMPARE(result.code, 1);
        // The same file names first, so that a file missing from either side is reported; the loop
        // below runs over the files of the first export alone.
        QCOMPARE(again.keys(), direct.keys());
        const QString markupName = QStringLiteral("markup.bcf");
        // The markup is left out of the byte comparison, and its viewpoint entries are compared
        // below instead.
        for (auto it = direct.cbegin(); it != direct.cend(); ++it) {
            if (it.key() != markupName)
                QVERIFY2(again.value(it.key()) == it.value(), qPrintable(it.key()));
        }
        // The markup names the same viewpoints with their snapshots.
        const auto viewpointEntries = [](const QByteArray& markup) {
            QStringList entries;
            // The match is as short as possible, so that neighbouring entries are not joined into
            // one, and the dot also matches line breaks because an entry may span several lines.
            QRegularExpressionMatchIterator found
                = QRegularExpression(QStringLiteral("<Viewpoints[^>]*>.*?</Viewpoints>"),
                    QRegularExpression::DotMatchesEverythingOption)
                      .globalMatch(QString::fromUtf8(markup));
            while (found.hasNext())
                entries << found.next().captured();
            return entries;
        };
        const QStringList listed = viewpointEntries(direct.value(markupName));
        // The read viewpoint, the first one, and the entry that has a snapshot but no viewpoint
        // file. The count and the check for fourth.png make sure that the comparison with the
        // reopened project is not one of two equally incomplete lists.
        QCOMPARE(listed.size(), 3);
        QVERIFY(direct.contains(QStringLiteral("fourth.png")));
        QCOMPARE(viewpointEntries(again.value(markupName)), listed);
    }

    // A topic's creation date keeps the zone it came with through the project's viewpoint file:
    // the reopened project exports the same time of day and offset, not the time in UTC.
    void creationDateKeepsItsZoneThroughTheProject()
    {
        // The topic was created at 09:30 with the offset +02:00, which is 07:30 in UTC. A project
        // file that kept just the moment would give 07:30 back, so the complete text with its
        // offset is looked for at the end.
        BcfProject project;
        const QString archive = project.folder.filePath(QStringLiteral("other.bcf"));
        testSupport::writeZip(archive,
            otherProgramArchive(QStringLiteral("1111111111111111111111"),
                QStringLiteral("3333333333333333333333")));
        basic::ErrorCode result;
        project.model().importViewpoints(result, archive);
        QCOMPARE(result.code, 1);
        int status = 0;
        const QString file = project.folder.filePath(QStringLiteral("P.vp.xml"));
        project.navigator.writeViewpointsFile(status, file);
        QCOMPARE(status, 1);

        BcfProject reopened;
        reopened.navigator.readViewpoints(file);
        xqtgl::xQGLView* view = reopened.model().getViewpointById(topicA);
        QVERIFY(view);
        const QString topic = exportedTopicFolder(reopened, view, QStringLiteral("again"));
        QVERIFY(!topic.isEmpty());
        const QString markup
            = QString::fromUtf8(testSupport::fileContent(topic + QStringLiteral("markup.bcf")));
        QVERIFY2(markup.contains(
                     QStringLiteral("<CreationDate>2019-04-01T09:30:00+02:00</CreationDate>")),
            qPrintable(markup));
    }

    // A topic without a visualisation comes with its comments, and shows and hides nothing.
    void topicWithoutViewpointBringsItsComments()
    {
        BcfProject project;
        ZipEntries entries;
        // Drops both visualisations but keeps the markup, whose entries then name files the
        // archive does not have, and the snapshot. The GUIDs may be empty, as they would go into a
        // dropped file.
        for (const auto& entry : otherProgramArchive(QString(), QString())) {
            if (!entry.first.endsWith(QLatin1String(".bcfv")))
                entries.append(entry);
        }
        const QString archive = project.folder.filePath(QStringLiteral("comments.bcf"));
        testSupport::writeZip(archive, entries);
        basic::ErrorCode result;
        project.model().importViewpoints(result, archive);
        QCOMPARE(result.code, 1);
        const xqtgl::xQGLView* view = project.model().getViewpointById(topicA);
        QVERIFY(view);
        QCOMPARE(view->name, QStringLiteral("Pipe clash"));
        QCOMPARE(view->getViewpointData()->statuses.size(), 2);
        // With no visualisation there is nothing to show, hide or select, so both flags must stay
        // off; switched on with empty lists, they would describe a view in which nothing is
        // visible or selected.
        QVERIFY(!view->saveVis);
        QVERIFY(!view->saveSel);
    }

    // Comment texts come as their authors wrote them, blanks at either end included, also in
    // a topic that names a related topic the archive lacks.
    void commentsKeepTheirBlanks()
    {
        BcfProject project;
        // The comments cover a blank at the end, blanks at the start, a CRLF, an entity, a CDATA
        // section and a comment element without a text. The related topic is not in the archive,
        // which must not stop the import.
        const QByteArray markup = QByteArrayLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Markup>\n"
            "  <Topic Guid=\"a1b2c3d4-0000-4000-8000-000000000001\"><Title>T</Title>"
            "<RelatedTopic Guid=\"c3572ffe-0000-4000-8000-000000000009\"/></Topic>\n"
            "  <Comment Guid=\"b1\"><Comment>#[c3572ffe-0000-4000-8000-000000000009] </Comment>"
            "</Comment>\n"
            "  <Comment Guid=\"b2\"><Comment>  indented\r\nand &amp; <![CDATA[<kept>]]> "
            "</Comment></Comment>\n"
            "  <Comment Guid=\"b3\"><Author>al</Author></Comment>\n"
            "</Markup>\n");
        const QString archive = project.folder.filePath(QStringLiteral("related.bcf"));
        testSupport::writeZip(archive,
            {{QStringLiteral("bcf.version"), version21},
                {topicA + QStringLiteral("/markup.bcf"), markup}});
        basic::ErrorCode result;
        project.model().importViewpoints(result, archive);
        QCOMPARE(result.code, 1);
        const xqtgl::xQGLView* view = project.model().getViewpointById(topicA);
        QVERIFY(view);
        QStringList comments;
        // Joining id and text with an equals sign makes a lost blank at the start visible in the
        // output of a failing test.
        for (const xqtgl::ViewpointStatus* status : view->getViewpointData()->statuses)
            comments << status->id + QLatin1Char('=') + status->comment;
        // The order is the reverse of the document's. In b2 the CRLF has become one line feed, the
        // entity a plain ampersand and the CDATA section its literal text, while the blanks at
        // both ends remain; b3 is listed although it has no text.
        QCOMPARE(comments,
            QStringList({"b3=", "b2=  indented\nand & <kept> ",
                "b1=#[c3572ffe-0000-4000-8000-000000000009] "}));
    }

    // A BCF 1.0 topic of another program: its camera by the 1.0 rules, its components only
    // through their authoring identifiers, its comments in document order.
    void bcf10OfAnotherProgram()
    {
        BcfProject project;
        const QByteArray markup = QByteArrayLiteral(
            "<?xml version=\"1.0\"?><Markup><Header><File IfcProject=\"P1\"/></Header>"
            "<Topic Guid=\"a1b2c3d4-0000-4000-8000-000000000001\"><ReferenceLink>http://x/1"
            "</ReferenceLink><Title>Old issue</Title></Topic>"
            "<Comment Guid=\"b1\"><VerbalStatus>Open</VerbalStatus><Status>Error</Status>"
            "<Date>2015-06-01T10:00:00.5</Date><Author>al</Author><Comment>fix</Comment>"
            "<Topic Guid=\"a1b2c3d4-0000-4000-8000-000000000001\"/></Comment>"
            "<Comment Guid=\"b2\"><Status>warning</Status><Comment>later</Comment></Comment>"
            "</Markup>");
        // The first component has an unusable IfcGuid but an authoring identifier, the second the
        // reverse: its IfcGuid even spells the id of an element, yet it must not be matched by it.
        // The camera has no up vector, and the import has to manage without one.
        const QByteArray visualization = QByteArrayLiteral(
            "<?xml version=\"1.0\"?><VisualizationInfo><Components>"
            "<Component IfcGuid=\"x\"><AuthoringToolId>e2</AuthoringToolId></Component>"
            "<Component IfcGuid=\"e3\"/></Components>"
            "<OrthogonalCamera><CameraViewPoint><X>1</X><Y>2</Y><Z>3</Z></CameraViewPoint>"
            "<CameraDirection><X>0</X><Y>1</Y><Z>0</Z></CameraDirection>"
            "<ViewToWorldScale>40</ViewToWorldScale></OrthogonalCamera></VisualizationInfo>");
        const QString archive = project.folder.filePath(QStringLiteral("old.bcfzip"));
        // There is no bcf.version entry, which makes this a 1.0 archive.
        testSupport::writeZip(archive,
            {{topicA + "/markup.bcf", markup}, {topicA + "/viewpoint.bcfv", visualization}});
        basic::ErrorCode result;
        project.model().importViewpoints(result, archive);
        QCOMPARE(result.code, 1);
        const xqtgl::xQGLView* view = project.model().getViewpointById(topicA);
        QVERIFY(view);
        QCOMPARE(view->name, QStringLiteral("Old issue"));
        // The header's project and the reference link have no field of their own in a view and are
        // appended to the annotation. The markup names no spatial structure element, so its line
        // has a label and no value.
        QVERIFY(view->getAnnotation().endsWith(
            QStringLiteral("\nIfcProject: P1\nIfcSpatialStructureElement: \nhttp://x/1\n(BCF)")));
        QVERIFY(view->camera.isOrthographic());
        // By the 1.0 rule the ortho height is a quarter of the scale: 40 / 4 = 10. A 2.1 archive
        // with the same scale gives 40.
        QCOMPARE(view->camera.getOrthoHeight(), 10.0);
        // The target lies 1000 units from the eye along the direction, here along Y: 2 + 1000 =
        // 1002.
        QVERIFY(view->camera.getPointOfInterest().distance(geometry3D::Point(1, 1002, 3)) < 1e-9);
        const xqtgl::ViewpointData* data = view->getViewpointData();
        // e2 came through its authoring identifier; e3, which had an IfcGuid and nothing else, is
        // not in the list.
        QCOMPARE(sorted(data->selected), QStringList({"e2"}));
        QCOMPARE(data->statuses.size(), 2);
        QCOMPARE(data->statuses.at(0)->verbalStatus, QStringLiteral("Open"));
        // "Error" gives 1 and "warning", written in lower case, gives 0. As 1.0 comments keep the
        // document's order, "Error" belongs to index 0, the opposite of what a 2.1 archive would
        // give.
        QCOMPARE(data->statuses.at(0)->bcfStatus, 1);
        QCOMPARE(data->statuses.at(0)->assigned, QDateTime(QDate(2015, 6, 1), QTime(10, 0)));
        QCOMPARE(data->statuses.at(1)->bcfStatus, 0);
        QCOMPARE(data->statuses.at(1)->comment, QStringLiteral("later"));
    }

    void numbersBeyondAnySiteAreLeftOut_data()
    {
        // eyeX has a meaning when cameraKept is true; the rows with a refused camera fill in 0.0,
        // which the test does not look at. leftOut is the number the import's message has to name.
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cameraKept");
        QTest::addColumn<double>("eyeX");
        QTest::addColumn<bool>("scaleKept");
        QTest::addColumn<int>("leftOut");
        // Different ways to be no usable number: text that parses to a value that is not finite, a
        // finite value far beyond any site, one that overflows a double, an exponent without
        // digits and no text.
        const QString cameraNumbers[] = {"nan", "inf", "1e300", "1e400", "1.5e", ""};
        for (const int version : {10, 21}) {
            const QByteArray prefix = version == 10 ? "1.0 " : "2.1 ";
            // The version in front keeps the tags of the two passes apart, as the same rows are
            // added for both. QTest copies the tag, so the temporary may go away after the call.
            const auto row = [&prefix](const char* name) -> QTestData& {
                return QTest::newRow((prefix + name).constData());
            };
            row("good") << version << QString() << QString() << true << 1.0 << true << 0;
            // The limit itself still counts as a real place, and the sign makes no difference to
            // that.
            row("eye at the site limit") << version << "eye"
                                         << "-1e10" << true << -1e10 << true << 0;
            for (const QString& text : cameraNumbers)
                row(qPrintable("eye " + text))
                    << version << "eye" << text << false << 0.0 << false << 1;
            // A bad direction or up vector costs the whole viewpoint just as a bad eye does, and
            // it counts once.
            row("direction 1e300") << version << "direction"
                                   << "1e300" << false << 0.0 << false << 1;
            row("up vector nan") << version << "up"
                                 << "nan" << false << 0.0 << false << 1;
            // 1.0 reads no clipping planes.
            row("clipping plane 1e300")
                << version << "plane"
                << "1e300" << true << 1.0 << true << (version == 10 ? 0 : 1);
            row("clipping plane nan") << version << "plane"
                                      << "nan" << true << 1.0 << true << (version == 10 ? 0 : 1);
            // A bad scale alone does not cost the camera: the eye is kept, the ortho height stays
            // at its default and nothing is counted. -5 is a proper number but no possible scale,
            // so it is treated the same way.
            for (const char* text : {"nan", "1e400", "-5", "abc"})
                row(qPrintable(QStringLiteral("scale ") + text))
                    << version << "scale" << text << true << 1.0 << false << 0;
        }
    }

    // A viewpoint whose camera holds a number beyond any real site, or no number, is left out
    // and the topic comes with its comments; a clipping plane with such a number is left out; a
    // scale that is no number keeps the camera's own. One line of the import's message counts
    // what was left out, and an export of the topic writes none of those numbers.
    void numbersBeyondAnySiteAreLeftOut()
    {
        QFETCH(int, version);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(bool, cameraKept);
        QFETCH(double, eyeX);
        QFETCH(bool, scaleKept);
        QFETCH(int, leftOut);
        BcfProject project;
        const QString archive = project.folder.filePath(QStringLiteral("far.bcf"));
        QMap<QString, QString> values;
        // The rows without a key test the unchanged topic, which must come in whole and without a
        // warning.
        if (!key.isEmpty())
            values.insert(key, text);
        testSupport::writeZip(archive, farTopicArchive(version, values));
        basic::ErrorCode result;
        project.model().importViewpoints(result, archive);
        QCOMPARE(result.code, 1);
        xqtgl::xQGLView* view = project.model().getViewpointById(topicA);
        QVERIFY(view);
        QCOMPARE(view->name, QStringLiteral("Far"));
        QCOMPARE(view->getViewpointData()->statuses.size(), 1);
        QCOMPARE(view->saveVis, cameraKept);
        // A camera nobody has set provides the expected values for what was left out, so the test
        // does not have to repeat the defaults.
        const xqtgl::xQGLCamera fresh;
        QCOMPARE(view->camera.isOrthographic(), cameraKept || fresh.isOrthographic());
        QCOMPARE(view->camera.getEye().x, cameraKept ? eyeX : fresh.getEye().x);
        // From the scale 80 a 1.0 import makes 80 / 4 = 20, while a 2.1 import takes 80 as it is.
        QCOMPARE(view->camera.getOrthoHeight(),
            scaleKept ? (version == 10 ? 20.0 : 80.0) : fresh.getOrthoHeight());
        // The selection disappears together with the camera: a refused camera leaves out the
        // viewpoint as a whole, its components included.
        QCOMPARE(sorted(view->getViewpointData()->selected),
            cameraKept ? QStringList({"e2"}) : QStringList());
        if (version == 21) {
            // Slot 5 belongs to the plane with fixed numbers, which survives a bad neighbour and
            // is lost just with the whole viewpoint. Slot 1 belongs to the plane whose X the row
            // may spoil.
            QVERIFY(view->isClipPlaneActive(5) == cameraKept);
            QVERIFY(view->isClipPlaneActive(1) == (cameraKept && leftOut == 0));
        }
        // forms picks singular or plural by the count, so one item reads "1 viewpoint or clipping
        // plane". With a count of 0 the sentence must be absent, as must the archive's path, which
        // the message names just when something was left out.
        const QString warning = basic::EnglishPlurals::forms(
            QStringLiteral("%1 viewpoint(s) or clipping plane(s)"), leftOut)
                                    .arg(leftOut);
        QCOMPARE(result.message().contains(warning), leftOut > 0);
        QVERIFY2(result.message().contains(archive) == (leftOut > 0), qPrintable(result.message()));

        const QByteArray written = exportedVisualizations(project, view, QStringLiteral("again"));
        // With a refused camera there is no viewpoint to write, so an export without a
        // visualisation is accepted then and in no other case.
        QVERIFY(!written.isEmpty() || !cameraKept);
        // The exponents are searched for with and without a plus sign, as a number can be written
        // either way. The search respects case, so the "Info" in VisualizationInfo is not taken
        // for "inf".
        for (const char* bad : {"nan", "inf", "e+300", "e300", "e+400", "e400"})
            QVERIFY2(!written.contains(bad), written.constData());
    }

    // A topic the project holds already keeps its view when the archive brings it again with a
    // camera beyond any real site: only the comments are read.
    void aViewpointLeftOutLeavesTheViewAsItWas()
    {
        BcfProject project;
        const QString good = project.folder.filePath(QStringLiteral("good.bcf"));
        testSupport::writeZip(good, farTopicArchive(21, {}));
        basic::ErrorCode result;
        project.model().importViewpoints(result, good);
        QCOMPARE(result.code, 1);
        const QString far = project.folder.filePath(QStringLiteral("far.bcf"));
        // The eye and a clipping plane are both bad, yet the message below counts one item: once
        // the viewpoint is left out, its planes are not counted on top.
        testSupport::writeZip(far, farTopicArchive(21, {{"eye", "1e300"}, {"plane", "nan"}}));
        project.model().importViewpoints(result, far);
        QCOMPARE(result.code, 1);
        QVERIFY2(result.message().contains(QStringLiteral("1 already in the project "
                                                          "updated.\nBCF Import: 1 viewpoint or")),
            qPrintable(result.message()));
        QCOMPARE(project.model().rowCount(), 1);
        const xqtgl::xQGLView* view = project.model().getViewpointById(topicA);
        QVERIFY(view);
        // The numbers of the first import are still there, planes included. Falling back to a
        // default camera, as a new topic would, must not happen to a view that exists already.
        QCOMPARE(view->camera.getEye(), geometry3D::Point(1, 2, 3));
        QCOMPARE(view->camera.getOrthoHeight(), 80.0);
        QVERIFY(view->isClipPlaneActive(1));
        QVERIFY(view->isClipPlaneActive(5));
        // The same comment came with both archives and is recognised by its GUID, so it is listed
        // once.
        QCOMPARE(view->getViewpointData()->statuses.size(), 1);
    }

    void otherViewpointsBeyondAnySiteKeepOnlyTheirSnapshots_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<bool>("kept");
        // The closing tag is part of the text searched for, so that the eye is replaced and not
        // the direction, whose X is 1 too. Replacing it by itself in the first row sends the sound
        // case down the same path as the others.
        const QByteArray eye = "<X>1</X><Y>1</Y><Z>1</Z></CameraViewPoint>";
        const QByteArray field = "<FieldOfView>60</FieldOfView>";
        QTest::newRow("good") << eye << eye << true;
        QTest::newRow("camera 1e300")
            << eye << QByteArray("<X>1e300</X><Y>1</Y><Z>1</Z></CameraViewPoint>") << false;
        QTest::newRow("field of view inf")
            << field << QByteArray("<FieldOfView>inf</FieldOfView>") << false;
        // The line is put in front of the end tag. The program shows no lines, but a bad number in
        // one still keeps the file from being passed on.
        const QByteArray end = "</VisualizationInfo>";
        QTest::newRow("line nan")
            << end
            << "<Lines><Line><StartPoint><X>nan</X><Y>0</Y><Z>0</Z></StartPoint>"
               "<EndPoint><X>1</X><Y>1</Y><Z>1</Z></EndPoint></Line></Lines>"
                + end
            << false;
    }

    // The topic's other viewpoints go out again as they came, unless one holds a number beyond
    // any real site: then only its snapshot goes out, and the import counts it.
    void otherViewpointsBeyondAnySiteKeepOnlyTheirSnapshots()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(bool, kept);
        BcfProject project;
        ZipEntries entries = otherProgramArchive(
            QStringLiteral("1111111111111111111111"), QStringLiteral("3333333333333333333333"));
        for (auto& entry : entries) {
            if (entry.first.endsWith(QLatin1String("/viewpoint.bcfv"))) {
                // replace does nothing when the text is not found, so this check makes sure that a
                // row really changes the viewpoint it means to change.
                QVERIFY(entry.second.contains(from));
                entry.second.replace(from, to);
            }
        }
        const QString archive = project.folder.filePath(QStringLiteral("other.bcf"));
        testSupport::writeZip(archive, entries);
        basic::ErrorCode result;
        project.model().importViewpoints(result, archive);
        QCOMPARE(result.code, 1);
        QCOMPARE(result.message().contains(QStringLiteral("1 viewpoint or clipping plane")), !kept);
        xqtgl::xQGLView* view = project.model().getViewpointById(topicA);
        QVERIFY(view);
        // The viewpoint read is the other one, and stays.
        QVERIFY(view->camera.isOrthographic());

        const QString topic = exportedTopicFolder(project, view, QStringLiteral("out"));
        QVERIFY(!topic.isEmpty());
        // The export writes the first viewpoint under its GUID, as the name viewpoint.bcfv goes to
        // the view that was read.
        const QString other = topic + QStringLiteral("c0000001-0000-4000-8000-000000000000");
        QCOMPARE(QFileInfo::exists(other + QStringLiteral(".bcfv")), kept);
        // The snapshot goes out in both cases: a refused visualisation must not take its picture
        // along.
        QCOMPARE(testSupport::fileContent(other + QStringLiteral(".png")), pngBytes());
    }

    void damagedArchives_data()
    {
        QTest::addColumn<ZipEntries>("entries");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("imported");
        // The topic here has no Guid attribute, and it is imported all the same under the name of
        // its folder. A GUID that is present but malformed is refused, as a row below shows.
        const QByteArray markup
            = QByteArrayLiteral("<Markup><Topic><Title>T</Title></Topic></Markup>");
        const QByteArray visualization = QByteArrayLiteral("<VisualizationInfo/>");
        // A sound topic that most rows append, to show that damage in one folder does not keep its
        // neighbour out.
        const ZipEntries good {
            {topicB + "/markup.bcf", markup}, {topicB + "/viewpoint.bcfv", visualization}};
        QTest::newRow("missing markup")
            << (ZipEntries {{topicA + "/viewpoint.bcfv", visualization}} + good)
            << "has no markup file" << QStringList {topicB};
        // Twenty characters leave "<Markup><Topic><Titl", so the text ends inside a tag.
        QTest::newRow("cut-off markup") << (ZipEntries {{topicA + "/markup.bcf", markup.left(20)},
                                                {topicA + "/viewpoint.bcfv", visualization}}
            + good) << "is damaged" << QStringList {topicB};
        QTest::newRow("markup with a bad GUID")
            << (ZipEntries {{topicA + "/markup.bcf",
                                QByteArrayLiteral("<Markup><Topic Guid=\"no-guid\"/></Markup>")},
                    {topicA + "/viewpoint.bcfv", visualization}}
                   + good)
            << "names no valid topic GUID [no-guid]" << QStringList {topicB};
        // An unsupported version concerns the archive as a whole, so the sound topic is not
        // imported either.
        const QByteArray version30 = QByteArrayLiteral(
            "<?xml version=\"1.0\"?><Version VersionId=\"3.0\"><DetailedVersion>3.0"
            "</DetailedVersion></Version>");
        QTest::newRow("a version the program does not read")
            << (ZipEntries {{QStringLiteral("bcf.version"), version30}} + good)
            << "The BCF version of" << QStringList();
        QTest::newRow("a topic without a viewpoint")
            << (ZipEntries {{topicA + "/markup.bcf", markup}} + good) << ""
            << QStringList {topicA, topicB};
        // One entry that points out of the archive's folder makes the whole extraction fail, so
        // here as well the sound topic stays out.
        QTest::newRow("an entry that leaves the folder")
            << (ZipEntries {{"../" + topicA + "/markup.bcf", markup}} + good)
            << "Could not extract archive" << QStringList();
    }

    // Damaged parts of an archive are named; what is sound still comes in.
    void damagedArchives()
    {
        QFETCH(ZipEntries, entries);
        QFETCH(QString, message);
        QFETCH(QStringList, imported);
        testSupport::RecordingProgress progress;
        BcfProject project;
        project.navigator.setProgress(&progress);
        const QString archive = project.folder.filePath(QStringLiteral("in/a.bcf"));
        QVERIFY(QDir().mkpath(project.folder.filePath(QStringLiteral("in"))));
        testSupport::writeZip(archive, entries);
        basic::ErrorCode result;
        project.model().importViewpoints(result, archive);
        // The import succeeds as soon as one topic came in, even if others were damaged, and fails
        // when there was none.
        QCOMPARE(result.code, imported.isEmpty() ? -1 : 1);
        QCOMPARE(sorted(project.model().getViewpointIds()), imported);
        // A problem may be reported through the progress or in the result, so both texts are
        // searched together.
        const QString said = progress.messages.join(QLatin1Char('\n')) + result.message();
        QVERIFY2(said.contains(message), qPrintable(said));
        // No topic folder may be left directly in the system's temporary folder. The entry
        // starting with "../" would land there if the archive were unpacked one level below it.
        QVERIFY(!QFileInfo::exists(QDir::tempPath() + QLatin1Char('/') + topicA));
    }

    void truncatedArchive()
    {
        BcfProject project;
        const QString whole = project.folder.filePath(QStringLiteral("whole.bcf"));
        // The content is no valid markup, which does not matter here: the import must stop at the
        // extraction, before it looks at a file.
        testSupport::writeZip(whole,
            {{topicA + "/markup.bcf", QByteArray(4000, 'x')},
                {topicA + "/viewpoint.bcfv", QByteArrayLiteral("<VisualizationInfo/>")}});
        const QByteArray bytes = testSupport::fileContent(whole);
        const QString cut = project.folder.filePath(QStringLiteral("cut.bcf"));
        QFile file(cut);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The directory of a zip file stands at its end, so the first half of the bytes lacks it
        // and the archive cannot be opened in the regular way.
        file.write(bytes.left(bytes.size() / 2));
        // Closing writes out what is still buffered, so the import below sees the complete half.
        file.close();
        basic::ErrorCode result;
        project.model().importViewpoints(result, cut);
        QCOMPARE(result.code, -1);
        QVERIFY(result.message().contains(QStringLiteral("Could not extract archive")));
        QCOMPARE(project.model().rowCount(), 0);
    }

    void clipPlaneSlots_data()
    {
        QTest::addColumn<geometry3D::Point>("normal");
        QTest::addColumn<int>("slot");
        QTest::newRow("-X") << geometry3D::Point(-1, 0, 0) << 1;
        // The cosine to -X is 0.6, about 53 degrees, and to -Z 0.8, about 37 degrees, so the
        // nearer axis -Z decides and gives slot 5.
        QTest::newRow("53 degrees from -X, 143 from +Z") << geometry3D::Point(-0.6, 0, -0.8) << 5;
        // The length of 2 shows that the normal need not be a unit vector: the slot depends on its
        // direction.
        QTest::newRow("+Y") << geometry3D::Point(0, 2, 0) << 2;
        // The cosine to each of the three axes is 1 / sqrt(3), about 0.577, which is nearly 55
        // degrees. As no axis is near enough, the result is -1 for no slot.
        QTest::newRow("no axis within 45 degrees") << geometry3D::Point(1, 1, 1) << -1;
        // A zero vector has no direction, so it must end in -1 and not in a slot picked by a
        // division by its length.
        QTest::newRow("zero") << geometry3D::Point(0, 0, 0) << -1;
    }

    void clipPlaneSlots()
    {
        QFETCH(geometry3D::Point, normal);
        QFETCH(int, slot);
        QCOMPARE(velmarCore::clipPlaneSlotOfNormal(normal), slot);
    }
};

VELMAR_TEST(TestBcfImport)
#include "tst_bcfimport.moc"
