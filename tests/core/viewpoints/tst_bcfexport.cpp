/*
 * Exports viewpoints as BCF 1.0, 2.0 and 2.1 and compares the outcome with expected texts, file
 * lists and error codes. A typical test builds its own BcfProject, adds a viewpoint, often through
 * addDoorViewpoint, runs an export on project.model() and reads back what lies in the project's
 * folder. exportBcf writes topic folders or one archive per viewpoint, exportBcfTopics one archive
 * for the whole list; both report through a basic::ErrorCode, 1 for success and -1 for failure.
 * Other tests call the steps beneath directly, for identifiers, cameras and component lists. The
 * last ones obstruct an export and check what is left on disk.
 */
#include "bcffixture.h"

#include <testSupport/recordingprogress.h>

#include <viewpoints/bcf.h>

#include <xqtgl/viewpointdata.h>

#include <xqtglData/viewpointstatus.h>

#include <basic/identifiers.h>
#include <basic/serializable.h>
#include <basic/zip.h>

#include <testSupport/childprocess.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QtTest>

#include <functional>

using testSupport::BcfProject;
using testSupport::fileContent;

namespace {

// Names the topic's folder and is its Guid in the markup. The golden texts spell this value and
// the next one out, so a change here has to be made there as well.
const QString topicId = QStringLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
const QString viewpointGuid = QStringLiteral("11111111-2222-3333-4444-555555555555");

// The viewpoint "Door" with a perspective camera, one active clip plane, e1 and e2 visible,
// e2 selected and two status entries.
xqtgl::xQGLView* addDoorViewpoint(BcfProject& project)
{
    xqtgl::xQGLView* viewpoint = project.add(QStringLiteral("Door"), topicId);
    viewpoint->setAnnotation(QStringLiteral("Check the door"));
    xqtgl::xQGLCamera camera;
    // Eye and target differ on all three axes, so a swapped or dropped coordinate would show in
    // the exported direction, which is target minus eye: (-10, 5, -5).
    camera.setEye(geometry3D::Point(10.5, -3.25, 7));
    camera.setPointOfInterest(geometry3D::Point(0.5, 1.75, 2));
    camera.setAngle(40);
    viewpoint->setCamera(camera);
    viewpoint->setBcfVpID(viewpointGuid);
    // Setting a plane and switching it on are separate calls that must use the same index, here 4.
    viewpoint->setClipPlane(geometry3D::Plane(geometry3D::Point(0, 0, 1), 2.5), 4);
    viewpoint->setClipPlaneActive(true, 4);
    viewpoint->saveSel = true;
    xqtgl::ViewpointData* data = viewpoint->getViewpointData(true);
    data->addVisible(project.element(QStringLiteral("e1")));
    data->addVisible(project.element(QStringLiteral("e2")));
    // e2 is both visible and selected, so a 2.1 export names it under Selection and again under
    // the visibility exceptions, while e1 appears in the latter alone.
    data->addSelected(project.element(QStringLiteral("e2")));
    int n = 0;
    for (const char* text : {"first", "second"}) {
        xqtgl::ViewpointStatus status;
        // The counter is raised here, before its other uses, so "first" gets 1 and "second" gets 2
        // in the identifier, in bcfStatus and in the seconds of the time: c0000001 at 14:07:01,
        // c0000002 at 14:07:02.
        status.id = QStringLiteral("c000000%1-0000-0000-0000-000000000000").arg(++n);
        status.comment = QString::fromLatin1(text);
        status.verbalStatus = QStringLiteral("Open");
        status.bcfStatus = n;
        status.assignedBy = QStringLiteral("ann");
        status.assignedTo = QStringLiteral("bob");
        status.assigned = QDateTime(QDate(2024, 3, 5), QTime(14, 7, n));
        data->addStatus(status, false);
    }
    return viewpoint;
}

QString text(const QString& path)
{
    return QString::fromUtf8(fileContent(path));
}

} // namespace

class TestBcfExport : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // The exact markup and visualisation of BCF 2.1 are the exchange format.
    void goldenBcf21Topic()
    {
        BcfProject project;
        project.location().setModelRefPoint(0, 0, 0);
        // With the model's reference point at the origin, the global one is simply added to
        // positions: the eye (10.5, -3.25, 7) is written as (1010.5, 1996.75, 7). Directions are
        // not shifted.
        project.location().setGlobalRefPoint(1000, 2000, 0);
        xqtgl::xQGLView* viewpoint = addDoorViewpoint(project);
        basic::ErrorCode result;
        const QString folder = project.folder.filePath(QStringLiteral("out"));
        // The last three arguments are the BCF version times ten, whether to make archives, and
        // whether to overwrite them. The returned list holds the paths written, here the folder of
        // the one topic.
        const QStringList written
            = project.model().exportBcf(result, {viewpoint}, folder, 21, false, false);
        QCOMPARE(result.code, 1);
        QCOMPARE(written, QStringList {folder + QLatin1Char('/') + topicId});
        const QString topic = written.first() + QLatin1Char('/');
        // The viewpoint has no picture: no snapshot is written, and the markup names none.
        QVERIFY(!QFileInfo::exists(topic + QStringLiteral("snapshot.png")));

        // The whole text is compared, so element order, indentation and the final line break count
        // too. The status entries become comments with the latest one first, and the topic takes
        // its assignee from them.
        QCOMPARE(text(topic + QStringLiteral("markup.bcf")),
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<Markup>\n"
                           "  <Header>\n"
                           "    <File></File>\n"
                           "  </Header>\n"
                           "  <Topic Guid=\"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0\">\n"
                           "    <Title>Door</Title>\n"
                           "    <CreationDate>2024-01-02T03:04:05</CreationDate>\n"
                           "    <CreationAuthor>me</CreationAuthor>\n"
                           "    <AssignedTo>bob</AssignedTo>\n"
                           "    <Description>Check the door</Description>\n"
                           "  </Topic>\n"
                           "  <Comment Guid=\"c0000002-0000-0000-0000-000000000000\">\n"
                           "    <Date>2024-03-05T14:07:02</Date>\n"
                           "    <Author>ann</Author>\n"
                           "    <Comment>second</Comment>\n"
                           "    <Viewpoint Guid=\"11111111-2222-3333-4444-555555555555\"/>\n"
                           "  </Comment>\n"
                           "  <Comment Guid=\"c0000001-0000-0000-0000-000000000000\">\n"
                           "    <Date>2024-03-05T14:07:01</Date>\n"
                           "    <Author>ann</Author>\n"
                           "    <Comment>first</Comment>\n"
                           "    <Viewpoint Guid=\"11111111-2222-3333-4444-555555555555\"/>\n"
                           "  </Comment>\n"
                           "  <Viewpoints Guid=\"11111111-2222-3333-4444-555555555555\">\n"
                           "    <Viewpoint>viewpoint.bcfv</Viewpoint>\n"
                           "  </Viewpoints>\n"
                           "</Markup>\n"));

        // The GlobalIds made for e1 and e2 are replaced by readable marks, so the expected text
        // does not depend on how they are computed. This works because the same identifier gives
        // the same GlobalId here as in the export.
        const QString e2 = velmarCore::toBcfIfcGuid(QStringLiteral("e2"), false, true);
        QString visualization = text(topic + QStringLiteral("viewpoint.bcfv"));
        visualization.replace(e2, QStringLiteral("@e2"));
        visualization.replace(
            velmarCore::toBcfIfcGuid(QStringLiteral("e1"), false, true), QStringLiteral("@e1"));
        // The up vector is Z made perpendicular to the direction d = (-10, 5, -5) and then
        // normalised: Z + (5/150) d = (-1/3, 1/6, 5/6), of length 0.91287, gives (-0.36515,
        // 0.18257, 0.91287). The direction itself keeps its length. The plane with normal (0, 0,
        // 1) and distance 2.5 becomes a point at height 2.5, moved by the reference point, with
        // the normal reversed to (0, 0, -1).
        QCOMPARE(visualization,
            QString::fromUtf8("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<VisualizationInfo Guid=\"11111111-2222-3333-4444-555555555555\">\n"
                              "  <Components>\n"
                              "    <Selection>\n"
                              "      <Component IfcGuid=\"@e2\">\n"
                              "        <OriginatingSystem>VELMAR</OriginatingSystem>\n"
                              "        <AuthoringToolId>e2</AuthoringToolId>\n"
                              "      </Component>\n"
                              "    </Selection>\n"
                              "    <Visibility DefaultVisibility=\"false\">\n"
                              "      <Exceptions>\n"
                              "        <Component IfcGuid=\"@e1\">\n"
                              "          <OriginatingSystem>VELMAR</OriginatingSystem>\n"
                              "          <AuthoringToolId>e1</AuthoringToolId>\n"
                              "        </Component>\n"
                              "        <Component IfcGuid=\"@e2\">\n"
                              "          <OriginatingSystem>VELMAR</OriginatingSystem>\n"
                              "          <AuthoringToolId>e2</AuthoringToolId>\n"
                              "        </Component>\n"
                              "      </Exceptions>\n"
                              "    </Visibility>\n"
                              "  </Components>\n"
                              "  <PerspectiveCamera>\n"
                              "    <CameraViewPoint>\n"
                              "      <X>1010.5</X>\n"
                              "      <Y>1996.75</Y>\n"
                              "      <Z>7</Z>\n"
                              "    </CameraViewPoint>\n"
                              "    <CameraDirection>\n"
                              "      <X>-10</X>\n"
                              "      <Y>5</Y>\n"
                              "      <Z>-5</Z>\n"
                              "    </CameraDirection>\n"
                              "    <CameraUpVector>\n"
                              "      <X>-0.3651483716701107</X>\n"
                              "      <Y>0.18257418583505536</Y>\n"
                              "      <Z>0.9128709291752768</Z>\n"
                              "    </CameraUpVector>\n"
                              "    <FieldOfView>50</FieldOfView>\n"
                              "  </PerspectiveCamera>\n"
                              "  <ClippingPlanes>\n"
                              "    <ClippingPlane>\n"
                              "      <Location>\n"
                              "        <X>1000</X>\n"
                              "        <Y>2000</Y>\n"
                              "        <Z>2.5</Z>\n"
                              "      </Location>\n"
                              "      <Direction>\n"
                              "        <X>0</X>\n"
                              "        <Y>0</Y>\n"
                              "        <Z>-1</Z>\n"
                              "      </Direction>\n"
                              "    </ClippingPlane>\n"
                              "  </ClippingPlanes>\n"
                              "</VisualizationInfo>\n"));
        QVERIFY(QFileInfo::exists(topic + QStringLiteral("extension.velmar.xml")));
        // In 2.1 the visible elements are part of the visualisation, so the separate list that a
        // 1.0 topic gets must be absent.
        QVERIFY(!QFileInfo::exists(topic + QStringLiteral("visibleObjects.velmar.xml")));
        // The version file is pinned by its length in bytes, so an edit to its text that changes
        // the length has to be followed here.
        QCOMPARE(fileContent(folder + QStringLiteral("/bcf.version")).size(), 214);
    }

    void ifcGuidsOfIdentifiers_data()
    {
        // An empty expected value stands for an identifier that holds no GlobalId or UUID; the
        // test then checks the properties of the made one instead. authoringId tells whether the
        // original identifier must be written beside the GlobalId.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("authoringId");
        const QString guid = QStringLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
        QTest::newRow("a GlobalId") << "2XQ$n5SLP5MBLyL442paFx"
                                    << "2XQ$n5SLP5MBLyL442paFx" << false;
        QTest::newRow("a UUID") << guid << basic::toIfcGuid(guid) << true;
        // The namespace in front of the UUID must not matter: this row expects the same GlobalId
        // as the bare UUID above.
        QTest::newRow("namespace and UUID")
            << QStringLiteral("ifc::") + guid << basic::toIfcGuid(guid) << true;
        QTest::newRow("anything else") << "wall-7" << QString() << true;
    }

    // Every component carries a GlobalId; one that is not the identifier itself also names it.
    void ifcGuidsOfIdentifiers()
    {
        QFETCH(QString, id);
        QFETCH(QString, expected);
        QFETCH(bool, authoringId);
        const QString guid = velmarCore::toBcfIfcGuid(id, false, true);
        QVERIFY(basic::isIfcGuid(guid));
        if (expected.isEmpty()) {
            QVERIFY(guid.endsWith(QStringLiteral("zrbcf")));
            // A made GlobalId has to be repeatable. If a second call gave another value, the same
            // element would change its identity from one export to the next.
            QCOMPARE(guid, velmarCore::toBcfIfcGuid(id, false, true));
            // With the last argument false no GlobalId is made up, and an identifier that cannot
            // be converted gives an empty string.
            QVERIFY(velmarCore::toBcfIfcGuid(id, false, false).isEmpty());
        } else {
            QCOMPARE(guid, expected);
        }
        basic::XmlKeyCounter keys;
        QVariantMap map;
        velmarCore::addBcfComponents(map, {id}, 1, {id}, keys);
        // One identifier goes in, so the first entry of the map is its component.
        const QVariantMap component = map.first().toMap();
        QStringList names;
        // The keys carry a prefix that ends with the separator. Cutting it off leaves the plain
        // attribute or element name.
        for (const QString& key : component.keys())
            names << key.mid(key.indexOf(keys.separator) + keys.separator.size());
        // The order matters: a QVariantMap runs through its keys sorted, so the prefixes must sort
        // in the order in which the names are to be written.
        QStringList expectedNames {"IfcGuid", "Visible", "Selected"};
        if (authoringId)
            expectedNames << "OriginatingSystem"
                          << "AuthoringToolId";
        QCOMPARE(names, expectedNames);
    }

    void cameraValues_data()
    {
        QTest::addColumn<bool>("orthographic");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("element");
        // The three expected fields of view fit the angle plus 10, held between 45 and 60: 30
        // gives 40 and is raised to 45, 40 gives 50, and 60 gives 70 and is lowered to 60. The "<"
        // at the end of the pattern rules out a longer number such as 45.5.
        QTest::newRow("angle 30 is raised to 45") << false << 30.0 << "<FieldOfView>45<";
        QTest::newRow("angle 40") << false << 40.0 << "<FieldOfView>50<";
        QTest::newRow("angle 60 is lowered to 60") << false << 60.0 << "<FieldOfView>60<";
        QTest::newRow("orthographic height") << true << 20.0 << "<ViewToWorldScale>21<";
    }

    void cameraValues()
    {
        QFETCH(bool, orthographic);
        QFETCH(double, value);
        QFETCH(QString, element);
        BcfProject project;
        xqtgl::xQGLView* viewpoint = project.add(QStringLiteral("v"), topicId);
        xqtgl::xQGLCamera camera;
        camera.setProjection(orthographic ? 1 : 0);
        // The value is set both as angle and as height; the projection decides which of them
        // reaches the file, and the row names the element expected for it.
        camera.setAngle(value);
        camera.setOrthoHeight(value);
        // The large X would come out as 5.43212e+06 with the usual six significant digits, which
        // moves a camera by metres. The tiny Y shows that small values are neither cut to 0 nor
        // padded with digits.
        camera.setEye(geometry3D::Point(5432123.45, 0.00001, 2));
        // The target lies 10 units along X at the same Y and Z, so the view is exactly horizontal
        // and the up vector has no rounding in it.
        camera.setPointOfInterest(geometry3D::Point(5432133.45, 0.00001, 2));
        viewpoint->setCamera(camera);
        const QString path = project.folder.filePath(QStringLiteral("v.bcfv"));
        // Writes the visualisation file by itself, without a topic folder or markup around it.
        QVERIFY(project.model().writeBcfViewpointFile(viewpoint, path, 20));
        const QString written = text(path);
        QVERIFY2(written.contains(element), qPrintable(written));
        QVERIFY(written.contains(QStringLiteral("<X>5432123.45</X>")));
        QVERIFY(written.contains(QStringLiteral("<Y>1e-05</Y>")));
        // A horizontal view looks up along +Z; without clip planes there are none written.
        QVERIFY(written.contains(
            QStringLiteral("<CameraUpVector>\n      <X>0</X>\n      <Y>0</Y>\n      <Z>1</Z>")));
        QVERIFY(!written.contains(QStringLiteral("ClippingPlanes")));
    }

    void componentsOfTheElementSets_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("components");
        // "*" stands for every element of the geometry project (e1 to e5 and the models'
        // containers) but e3.
        QTest::newRow("2.1 few visible: hidden by default")
            << 21 << QStringList {"e1"} << QStringList()
            << "Visibility DefaultVisibility=false Exceptions e1";
        // With e3 alone hidden, the default turns to visible and the exceptions name e3, which
        // keeps the list short.
        QTest::newRow("2.1 most visible: visible by default")
            << 21 << QStringList {"*"} << QStringList {"e5"}
            << "Selection e5 Visibility DefaultVisibility=true Exceptions e3";
        QTest::newRow("2.1 all visible, one selected: the visibility alone")
            << 21 << QStringList {"*", "e3"} << QStringList {"e5"}
            << "Selection e5 Visibility DefaultVisibility=true";
        QTest::newRow("2.1 all visible, nothing selected")
            << 21 << QStringList {"*", "e3"} << QStringList() << "";
        // Without a selection, both extremes, everything visible and nothing visible, yield no
        // components at all.
        QTest::newRow("2.1 nothing visible, nothing selected")
            << 21 << QStringList() << QStringList() << "";
        // 2.0 has no default visibility in the expected output; the components carry a Visible
        // attribute instead, and here the single hidden one is listed.
        QTest::newRow("2.0 most visible")
            << 20 << QStringList {"*"} << QStringList() << "Visible=false e3";
        // Once something is selected, the visible elements are listed in place of the hidden ones,
        // and the selected one among them gets a further attribute.
        QTest::newRow("2.0 a selection lists the visible ones")
            << 20 << QStringList {"e1", "e2"} << QStringList {"e2"}
            << "Visible=true e1 Visible=true Selected=true e2";
    }

    void componentsOfTheElementSets()
    {
        QFETCH(int, version);
        QFETCH(QStringList, visible);
        QFETCH(QStringList, selected);
        QFETCH(QString, components);
        BcfProject project;
        QSet<QString> visibleIds(visible.cbegin(), visible.cend());
        // remove() reports whether the star was there and takes it out in the same step, so it is
        // not passed on as an identifier. With {"*", "e3"} the set keeps e3 and gains all the
        // others, which makes everything visible.
        if (visibleIds.remove(QStringLiteral("*"))) {
            QSet<model::Element*> all;
            project.geometry()->getAllElements(all);
            // qAsConst keeps the loop from detaching, and so copying, the shared set.
            for (const model::Element* element : qAsConst(all)) {
                if (element->getID() != QLatin1String("e3"))
                    visibleIds.insert(element->getID());
            }
        }
        const QSet<QString> selectedIds(selected.cbegin(), selected.cend());
        basic::XmlKeyCounter keys;
        QVariantMap map;
        project.model().bcfComponentsToVariantMap(map, visibleIds, selectedIds, version, keys);
        // The map as a line of element names, attribute values and authoring identifiers.
        QStringList words;
        // The function calls itself for nested maps. That needs a std::function, since a lambda
        // held in an auto variable cannot be named within its own initialiser.
        std::function<void(const QVariantMap&)> walk = [&](const QVariantMap& level) {
            for (auto it = level.cbegin(); it != level.cend(); ++it) {
                // Cuts the key's prefix off. The 2 has to match the length of keys.separator.
                const QString name = it.key().mid(it.key().indexOf(keys.separator) + 2);
                if (it->userType() == QMetaType::QVariantMap) {
                    // Component and Components are walked into but not named, to keep the expected
                    // lines short: a Visibility map with one exception reads "Visibility
                    // DefaultVisibility=false Exceptions e1".
                    if (name != QLatin1String("Component") && name != QLatin1String("Components"))
                        words << name;
                    walk(it->toMap());
                } else if (name == QLatin1String("AuthoringToolId")) {
                    // The authoring identifier stands for its component, without a name in front.
                    // IfcGuid and OriginatingSystem are left out below, so a row need not spell
                    // out computed GlobalIds.
                    words << it->toString();
                } else if (name != QLatin1String("IfcGuid")
                    && name != QLatin1String("OriginatingSystem")) {
                    words << name + QLatin1Char('=') + it->toString();
                }
            }
        };
        walk(map);
        QCOMPARE(words.join(QLatin1Char(' ')), components);
    }

    // 1.0 topics keep their visible elements in a file of their own.
    void bcf10TopicFiles()
    {
        BcfProject project;
        xqtgl::xQGLView* viewpoint = addDoorViewpoint(project);
        basic::ErrorCode result;
        const QString folder = project.folder.filePath(QStringLiteral("out"));
        project.model().exportBcf(result, {viewpoint}, folder, 10, false, false);
        QCOMPARE(result.code, 1);
        const QString topic = folder + QLatin1Char('/') + topicId + QLatin1Char('/');
        // The version file is part of the later formats; a 1.0 export must not write one.
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/bcf.version")));
        const QString markup = text(topic + QStringLiteral("markup.bcf"));
        QVERIFY(!markup.contains(QStringLiteral("Viewpoints")));
        QVERIFY(!markup.contains(QStringLiteral("CreationDate")));
        // Both elements are matched in one string with the line break and indentation between
        // them, which also checks that they are neighbours in this order.
        QVERIFY(markup.contains(
            QStringLiteral("<VerbalStatus>Open</VerbalStatus>\n    <Status>Error</Status>")));
        // The annotation, which 2.1 writes as the topic's Description, is expected as a comment
        // here.
        QVERIFY(markup.contains(QStringLiteral("<Comment>Check the door</Comment>")));
        const QString visualization = text(topic + QStringLiteral("viewpoint.bcfv"));
        QVERIFY(visualization.startsWith(
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VisualizationInfo>")));
        // The viewpoint has visible elements and an active clip plane, yet neither may appear in a
        // 1.0 visualisation. The elements are looked for in the separate file below.
        QVERIFY(!visualization.contains(QStringLiteral("Components")));
        QVERIFY(!visualization.contains(QStringLiteral("ClippingPlanes")));
        const QString visibleObjects = text(topic + QStringLiteral("visibleObjects.velmar.xml"));
        QVERIFY(visibleObjects.contains(QStringLiteral("<obj id=\"e1\"/>")));
        QVERIFY(visibleObjects.contains(QStringLiteral("<obj id=\"e2\"/>")));
    }

    // Three exports within one minute leave one backup of each standard file, made from the
    // first export's files.
    void backupsOfEarlierExports()
    {
        BcfProject project;
        xqtgl::xQGLView* viewpoint = addDoorViewpoint(project);
        const QString folder = project.folder.filePath(QStringLiteral("out"));
        const QString topic = folder + QLatin1Char('/') + topicId + QLatin1Char('/');
        const QString minute = QStringLiteral("yyyy-MM-dd-hh-mm");
        // Taken before the first export, so that comparing it with the clock afterwards tells
        // whether all three fell into the same minute.
        const QString started = QDateTime::currentDateTime().toString(minute);
        basic::ErrorCode result;
        project.model().exportBcf(result, {viewpoint}, folder, 21, false, false);
        // Read before the next export replaces the file; the backup is compared with these bytes
        // later.
        const QByteArray first = fileContent(topic + QStringLiteral("markup.bcf"));
        // The new names make the three markups differ. Otherwise a backup of the second export
        // could not be told from one of the first.
        for (const char* name : {"Door 2", "Door 3"}) {
            viewpoint->setName(QString::fromLatin1(name));
            project.model().exportBcf(result, {viewpoint}, folder, 21, false, false);
            QCOMPARE(result.code, 1);
        }
        // The names of the backups contain the minute. Had it changed, there could be backups
        // under another name, and the list expected below would not hold.
        if (QDateTime::currentDateTime().toString(minute) != started)
            QSKIP("The minute turned during the exports.");
        // The second export makes these backups, and the third finds them under the same name and
        // leaves them alone. The filter also shows that the program's own extension file gets no
        // backup.
        QCOMPARE(QDir(topic).entryList({QStringLiteral("*.bak")}, QDir::Files, QDir::Name),
            QStringList({"markup.bcf." + started + ".bak", "viewpoint.bcfv." + started + ".bak"}));
        QCOMPARE(fileContent(topic + "markup.bcf." + started + ".bak"), first);
        QVERIFY(fileContent(topic + QStringLiteral("markup.bcf")).contains("Door 3"));
    }

    // One archive per viewpoint: a taken name gets "~1", then "~2"; overwriting replaces it.
    void oneArchivePerViewpoint()
    {
        BcfProject project;
        xqtgl::xQGLView* viewpoint = addDoorViewpoint(project);
        const QString folder = project.folder.filePath(QStringLiteral("out"));
        basic::ErrorCode result;
        QStringList names;
        // The first three rounds must step aside to a new name, and the fourth must return to the
        // plain one although it is taken.
        for (bool overwrite : {false, false, false, true}) {
            const QStringList written
                = project.model().exportBcf(result, {viewpoint}, folder, 20, true, overwrite);
            QCOMPARE(result.code, 1);
            QCOMPARE(written.size(), 1);
            names << QFileInfo(written.first()).fileName();
            // The topic's folder belongs inside the archive and must not be left beside it.
            QVERIFY(!QFileInfo::exists(folder + QLatin1Char('/') + topicId));
        }
        QCOMPARE(names,
            QStringList({topicId + ".bcfzip", topicId + "~1.bcfzip", topicId + "~2.bcfzip",
                topicId + ".bcfzip"}));
        // This is the archive that the fourth round replaced. The version file lies at its root
        // and the markup in the topic's folder.
        const QStringList entries
            = basic::zipFileList(folder + QLatin1Char('/') + topicId + QStringLiteral(".bcfzip"));
        QVERIFY(entries.contains(QStringLiteral("bcf.version")));
        QVERIFY(entries.contains(topicId + QStringLiteral("/markup.bcf")));
    }

    void refusals_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("message");
        // The rows break one condition at a time: the empty list comes with a valid version, and
        // the unknown version with a real viewpoint, so the message shows which check refused.
        QTest::newRow("no viewpoints") << 21 << true << "Viewpoint list is empty";
        QTest::newRow("unknown version") << 22 << false << "Unknown BCF version 22";
    }

    void refusals()
    {
        QFETCH(int, version);
        QFETCH(bool, empty);
        QFETCH(QString, message);
        BcfProject project;
        QList<xqtgl::xQGLView*> viewpoints;
        if (!empty)
            viewpoints << addDoorViewpoint(project);
        basic::ErrorCode result;
        const QString folder = project.folder.filePath(QStringLiteral("out"));
        QVERIFY(
            project.model().exportBcf(result, viewpoints, folder, version, false, false).isEmpty());
        QCOMPARE(result.code, -1);
        QCOMPARE(result.message(), message);
        // The export into a single archive must refuse the same input and leave no file behind.
        project.model().exportBcfTopics(
            result, viewpoints, folder + QStringLiteral(".bcf"), version);
        QCOMPARE(result.code, -1);
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral(".bcf")));
    }

    // A topic that cannot be written fails the export and names what failed; an archive
    // written before stays as it was.
    void unwritableTopicFailsTheExport()
    {
        BcfProject project;
        xqtgl::xQGLView* door = addDoorViewpoint(project);
        // The viewpoint's identifier becomes the name of its topic folder, so a file called b-id
        // is enough to block it.
        xqtgl::xQGLView* other = project.add(QStringLiteral("other"), QStringLiteral("b-id"));
        const QString folder = project.folder.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(folder));
        // A file stands where the second topic's folder would go.
        QFile blocker(folder + QStringLiteral("/b-id"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        basic::ErrorCode result;
        // The topic that can be written comes first in the list, so whatever was made for it has
        // to be taken away again when the second one fails.
        QVERIFY(
            project.model().exportBcf(result, {door, other}, folder, 21, false, false).isEmpty());
        QCOMPARE(result.code, -1);
        // The path in the message uses the platform's separators, hence the conversion before the
        // comparison.
        QVERIFY2(
            result.message().contains(QDir::toNativeSeparators(folder + QStringLiteral("/b-id"))),
            qPrintable(result.message()));
        // Nothing of the failed export is left, not even the topic that could be written.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList {QStringLiteral("b-id")});

        const QString archive = project.folder.filePath(QStringLiteral("all.bcf"));
        // A successful export first, to have an archive whose bytes the failing one must leave
        // alone.
        project.model().exportBcfTopics(result, {door}, archive, 21);
        QCOMPARE(result.code, 1);
        const QByteArray before = fileContent(archive);
        // An identifier with slashes and ".." in it would not name a single folder inside the
        // archive. The export has to fail and quote it in the message.
        other->id = QStringLiteral("a/../b");
        project.model().exportBcfTopics(result, {door, other}, archive, 21);
        QCOMPARE(result.code, -1);
        QVERIFY(result.message().contains(QStringLiteral("a/../b")));
        QCOMPARE(fileContent(archive), before);
    }

    // Both exports leave no line of theirs in the status line once they are done.
    void theStatusLineIsClearedAfterwards()
    {
        BcfProject project;
        xqtgl::xQGLView* door = addDoorViewpoint(project);
        testSupport::RecordingProgress progress;
        project.navigator.setProgress(&progress);
        basic::ErrorCode result;
        project.model().exportBcfTopics(
            result, {door}, project.folder.filePath(QStringLiteral("all.bcf")), 21);
        QCOMPARE(result.code, 1);
        // More than one message proves that something was shown before the line was cleared; a
        // lone empty text would not be enough.
        QVERIFY(progress.messages.size() > 1);
        QCOMPARE(progress.messages.last(), QString());
        // Emptied between the exports, so the second check cannot pass on the messages of the
        // first.
        progress.messages.clear();
        project.model().exportBcf(
            result, {door}, project.folder.filePath(QStringLiteral("each")), 21, true, false);
        QCOMPARE(result.code, 1);
        QVERIFY(progress.messages.size() > 1);
        QCOMPARE(progress.messages.last(), QString());
        // progress is declared after project and is therefore destroyed first, so the navigator
        // has to let go of its pointer before the test ends.
        project.navigator.removeProgress(&progress);
    }

    // A full disk while topic folders are written: the export fails and the folder keeps the
    // files of the former export, whole.
    void fullDiskKeepsTheFormerTopics()
    {
        BcfProject project;
        xqtgl::xQGLView* door = addDoorViewpoint(project);
        const QString folder = project.folder.filePath(QStringLiteral("out"));
        basic::ErrorCode result;
        project.model().exportBcf(result, {door}, folder, 21, false, false);
        QCOMPARE(result.code, 1);
        const QString topic = folder + QLatin1Char('/') + topicId + QLatin1Char('/');
        // The names and contents after a good export are the state that the failed one has to
        // leave behind.
        const QStringList files = QDir(topic).entryList(QDir::Files, QDir::Name);
        QMap<QString, QByteArray> before;
        for (const QString& name : files)
            before.insert(name, fileContent(topic + name));
        // Changes the markup to be written. With the same name, a file that was replaced in spite
        // of the failure would look untouched.
        door->setName(QStringLiteral("Door 2"));
        // The export runs in a child, and its verdict comes back as a number: 0 if it failed with
        // -1 as it should, 1 otherwise. What it did to the folder is then checked from here.
        const int outcome = testSupport::runInChild(
            [&] {
                basic::ErrorCode failed;
                project.model().exportBcf(failed, {door}, folder, 21, false, false);
                return failed.code == -1 ? 0 : 1;
            },
            400);
        QCOMPARE(outcome, 0);
        // The complete list of names is compared, so a new backup or a leftover temporary file
        // would fail the test as well.
        QCOMPARE(QDir(topic).entryList(QDir::Files, QDir::Name), files);
        for (const QString& name : files)
            QCOMPARE(fileContent(topic + name), before.value(name));
        // Hidden entries are included, so a working folder with a leading dot would be noticed.
        // The parentheses keep the macro from splitting the list at its comma.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList {topicId, QStringLiteral("bcf.version")}));
    }

    // A full disk: the archive cannot be written; the user is told and nothing half-written
    // is left.
    void archiveThatCannotBeWritten()
    {
        BcfProject project;
        testSupport::ScopedPrompts prompts;
        // The answer must be queued before the export, because the message appears while it runs.
        prompts.enqueue(int(QMessageBox::Ok));
        xqtgl::xQGLView* door = addDoorViewpoint(project);
        // A regular file stands where the archive's folder would have to be, so file/all.bcf
        // cannot be created.
        QFile blocker(project.folder.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString archive = project.folder.filePath(QStringLiteral("file/all.bcf"));
        basic::ErrorCode result;
        project.model().exportBcfTopics(result, {door}, archive, 21);
        QCOMPARE(result.code, -1);
        QCOMPARE(result.message(), QStringLiteral("Could not compress viewpoint to ") + archive);
        // The user is told exactly once: a second message would add another title to this list.
        QCOMPARE(prompts.askedTitles(), QStringList {"BCF Export Viewpoints"});
        QVERIFY(!QFileInfo::exists(archive));
    }
};

VELMAR_TEST(TestBcfExport)
#include "tst_bcfexport.moc"
