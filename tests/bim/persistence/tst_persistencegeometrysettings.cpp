/*
 * Checks that unusual but possible content survives the geometry and activities files: control
 * characters in rule texts, limits that are no numbers, bookmark sections without a list, and
 * times in a foreign zone. Each test places a file in a temporary folder, by hand or through the
 * writer, and reads it with a project whose folder and name lead to it. Where writer and reader
 * are both involved, they use separate project objects, so the values compared can have come only
 * through the file.
 */
#include "../propertyfixture.h"

#include <persistence/persistenceactivities.h>
#include <persistence/persistencebookmarks.h>
#include <persistence/persistencegeometry.h>

#include <domainBim/domains.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/activityprojectsettings.h>

#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/groupbypropertylistconfig.h>
#include <domainGeometry3D/selectionsettree.h>
#include <domainGeometry3D/smartsetcontainer.h>
#include <domainGeometry3D/smartsetrules.h>

#include <model/bookmarkmodels.h>
#include <model/filter.h>
#include <model/objecthierarchy.h>
#include <model/tablecolumnsmodel.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using bimTestSupport::PropertyFixture;
using domainBim::PersistenceActivities;
using domainBim::PersistenceGeometry;
using domainGeometry3D::SmartSetContainer;

namespace {

// The fixture's project named "P" in the folder, reporting to a recording progress.
struct ProjectFiles
{
    // The folder and the name "P" together form the start of each file path, so both are set
    // before a test reads or writes.
    explicit ProjectFiles(const QString& directory)
    {
        fixture.project.projectDirectory = directory;
        fixture.project.projectName = QStringLiteral("P");
        fixture.project.setProgress(&progress);
    }
    // Takes the recorder off the project while both still exist.
    ~ProjectFiles() { fixture.project.clearProgressStack(); }

    domainGeometry3D::Project& geometry() { return *fixture.geometry; }
    domainGeometry3D::SelectionSetTree& sets() { return fixture.geometry->getSelectionSets(); }
    // Dereferences the project of the activities domain, which must therefore exist in the
    // fixture.
    domainActivities::ActivityProject& activities()
    {
        return *fixture.project.getDomainActivities()->getProject();
    }
    // A failed open marks the test as failed but returns from this helper alone. Existing content
    // is replaced.
    void writeFile(const QString& suffix, const QByteArray& content) const
    {
        QFile file(fixture.project.projectDirectory + QStringLiteral("/P") + suffix);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // Must stay above the fixture: members are destroyed in reverse order, so the recorder
    // outlives the project that points to it.
    testSupport::RecordingProgress progress;
    PropertyFixture fixture;
};

} // namespace

// The geometry and activities project files with odd texts, limits and times: shared
// bookmarks, smart-set rules, group limits and settings saved in another time zone.
class TestPersistenceGeometrySettings : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test and each data row.
    void cleanup() { testSupport::resetSingletons(); }

    // Each section of a shared bookmark file feeds its own table, also when a section holds no
    // bookmark list of its own.
    void sharedBookmarksStayInTheirSection()
    {
        testSupport::TempFolder folder;
        ProjectFiles files(folder.path());
        // The first section is empty and the second holds the bookmark "sets". A reader that
        // simply looked for the next bookmark list would skip ahead from the empty section and
        // give "sets" to the wrong table.
        const QString path = folder.writeFile("bkmGEO.xml",
            "<domainBkm><domainHierarchy/><selectionSets><cBookmarkList>"
            "<cBookmark ID=\"b\" name=\"sets\" bkmType=\"2\"><col v=\"Name##xs:string\"/>"
            "</cBookmark></cBookmarkList></selectionSets></domainBkm>");
        domainBim::PersistenceBookmarks::readDomainBookmarks(files.geometry(), path);
        const auto bookmarks = [](model::IObjectHierarchy* hierarchy) {
            return hierarchy->getTableColumnsModel()->getBookmarkModel()->bookmarkNames();
        };
        // The empty section leaves the first hierarchy's table without bookmarks; the list reaches
        // the second hierarchy alone.
        QCOMPARE(bookmarks(files.geometry().getObjectHierarchy()), QStringList());
        QCOMPARE(bookmarks(files.geometry().getSecondObjectHierarchy()), QStringList {"sets"});
    }

    // Rule texts come from users and imported property names; a character that XML cannot hold
    // must not make the whole selection-set file unreadable.
    void smartSetRuleTextsWithControlCharacters()
    {
        testSupport::TempFolder folder;
        ProjectFiles source(folder.path());
        SmartSetContainer* smart = source.sets().createSmartSet(
            source.sets().getRoot(), QStringLiteral("sm"), QStringLiteral("Odd"));
        auto filter = std::make_unique<domainGeometry3D::RuleFilter>();
        // A hex escape in C++ takes in all hex digits that follow, so the character after it
        // matters: "\x02me" ends before "m", whereas a letter from a to f would become part of the
        // number.
        filter->setFilterItems({model::Filter(QStringLiteral("W\x01*"),
            model::PropertyTypeKey(QStringLiteral("Na\x02me"), model::DataTypeString))});
        smart->appendRule(std::move(filter));
        auto list = std::make_unique<domainGeometry3D::RulePropertyList>();
        list->setProperties(
            {model::PropertyTypeKey(QStringLiteral("Le\x03vel"), model::DataTypeInt)});
        smart->appendRule(std::move(list));
        QCOMPARE(PersistenceGeometry::writeSelectionSets(source.geometry(), folder.path()), 1);

        ProjectFiles target(folder.path());
        int status = 0;
        PersistenceGeometry::readSelectionSets(target.geometry(), folder.path(), status);
        QCOMPARE(status, 1);
        const auto* read = dynamic_cast<SmartSetContainer*>(
            target.sets().findSelectionSet(QStringLiteral("sm")));
        QVERIFY(read);
        // Both rules are back, so the odd character in the property list did not end the reading
        // early either.
        QCOMPARE(int(read->getRules().size()), 2);
        const auto* readFilter
            = dynamic_cast<const domainGeometry3D::RuleFilter*>(read->getRules().at(0).get());
        QVERIFY(readFilter);
        // The control characters are dropped, not replaced: "W\x01*" comes back as "W*" and
        // "Na\x02me" as "Name".
        QCOMPARE(readFilter->getFilterItems().at(0).getPattern(), QStringLiteral("W*"));
        QCOMPARE(readFilter->getFilterItems().at(0).getKey().getName(), QStringLiteral("Name"));
    }

    void groupConfigMaxItems_data()
    {
        QTest::addColumn<QByteArray>("attribute");
        QTest::addColumn<int>("maxItems");
        QTest::newRow("number") << QByteArray("maxItems=\"12\"") << 12;
        QTest::newRow("no number") << QByteArray("maxItems=\"many\"") << 0;
        // 99999999999 is beyond the largest 32-bit int, 2147483647, and so counts as no number,
        // giving 0 and not a clipped or wrapped value.
        QTest::newRow("too large") << QByteArray("maxItems=\"99999999999\"") << 0;
        QTest::newRow("absent") << QByteArray() << 4;
    }

    // A present "maxItems" that is no number counts 0; an absent one keeps the option.
    void groupConfigMaxItems()
    {
        QFETCH(QByteArray, attribute);
        QFETCH(int, maxItems);
        testSupport::TempFolder folder;
        ProjectFiles files(folder.path());
        // Two groupConfig elements apply one after the other to the same set. The first sets 4, so
        // the second shows whether its attribute overwrites the value or leaves it: "many" gives
        // 0, no attribute gives 4. There is no identifier mapping, so "sm" is used as it stands.
        files.writeFile(QStringLiteral(".setGEO.xml"),
            "<objects><setSection><container ID=\"sm\" name=\"S\" smart=\"1\"/><smRuleList>"
            "<smartSet ID=\"sm\"><groupConfig maxItems=\"4\"/><groupConfig "
                + attribute + "/></smartSet></smRuleList></setSection></objects>");
        int status = 0;
        PersistenceGeometry::readSelectionSets(files.geometry(), folder.path(), status);
        QCOMPARE(status, 1);
        const auto* read
            = dynamic_cast<SmartSetContainer*>(files.sets().findSelectionSet(QStringLiteral("sm")));
        QVERIFY(read);
        QCOMPARE(read->getConfig().maxItems, maxItems);
    }

    // The file holds local times without a zone: a start or finish kept in another zone must
    // come back as the same moment.
    void settingsInAnotherZoneKeepTheirMoment()
    {
        testSupport::TempFolder folder;
        // 08:00 at eleven hours behind UTC is 19:00 UTC. On a machine running in UTC, dropping the
        // offset without converting would bring back 08:00, eleven hours early.
        const QDateTime start(QDate(2024, 3, 1), QTime(8, 0, 0), Qt::OffsetFromUTC, -11 * 3600);
        const QDateTime finish(QDate(2024, 9, 30), QTime(17, 30, 0), Qt::UTC);
        {
            // The inner scope destroys the source project before the target is built.
            ProjectFiles source(folder.path());
            source.activities().getSettings().setProjectStart(start);
            source.activities().getSettings().setProjectFinish(finish);
            QCOMPARE(PersistenceActivities::writeProject(source.activities(), folder.path()), 1);
        }
        ProjectFiles target(folder.path());
        int status = 0;
        PersistenceActivities::readProject(target.activities(), folder.path(), status);
        QCOMPARE(status, 1);
        // Milliseconds since the epoch name the moment itself, so the zone in which the value
        // comes back does not matter.
        QCOMPARE(target.activities().getSettings().getProjectStart().toMSecsSinceEpoch(),
            start.toMSecsSinceEpoch());
        QCOMPARE(target.activities().getSettings().getProjectFinish().toMSecsSinceEpoch(),
            finish.toMSecsSinceEpoch());
    }
};

VELMAR_TEST(TestPersistenceGeometrySettings)
#include "tst_persistencegeometrysettings.moc"
