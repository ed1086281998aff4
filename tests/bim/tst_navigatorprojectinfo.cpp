/*
 * Checks the project record NavigatorProjectInfo and how a BimProject stores it. The first class
 * sends records through toVariantMap() and fromVariantMap() and looks at what is written, what is
 * read back and what equality takes into account. The second class hands records to
 * setProjectInfo() and counts projectInfoChanged with a signal spy. Both start from filledInfo(),
 * and the signal tests build on the equality rule that the first class pins down: the version
 * number does not count.
 */
#include "testbimproject.h"

#include <domainBim/navigatorprojectinfo.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSignalSpy>
#include <QtTest>

using domainBim::BimProject;
using domainBim::NavigatorProjectInfo;

namespace {

const QString ClearPassword = QStringLiteral("s3cret-Pa55");

// A record with every field set to a value other than its default.
NavigatorProjectInfo filledInfo()
{
    NavigatorProjectInfo info;
    info.setFileName(QStringLiteral("/p/Site.a.pfs"));
    info.setProjectID(QStringLiteral("project-7"));
    info.setNumberCode(QStringLiteral("N-42"));
    info.setShortDescription(QStringLiteral("Bridge"));
    info.setLongDescription(QStringLiteral("A bridge over the river"));
    info.setThumbData(QStringLiteral("iVBORw0KGgo="));
    info.setErrorMessage(QStringLiteral("File x not found"));
    // The last two arguments are the variant number, 3, and the version number, 9. Tests below
    // rely on both.
    info.setRecordIDs(QUuid(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}")),
        QUuid(QStringLiteral("{7c9e6679-7425-40de-944b-e07fc1f90ae7}")), 3, 9);
    info.setCloudAccount(
        QUrl(QStringLiteral("https://cloud.example/api")), QStringLiteral("anna"), ClearPassword);
    // The saved-by details go in through a map. Keys missing from it leave their fields alone, so
    // the values set above survive.
    QVariantMap saved;
    saved.insert(QStringLiteral("SavedWithVersion"), QStringLiteral("4.2.1"));
    saved.insert(QStringLiteral("SavedBy"), QStringLiteral("bert"));
    saved.insert(QStringLiteral("SavedTimestamp"), QStringLiteral("2026-03-04T05:06:07"));
    info.fromVariantMap(saved);
    return info;
}

} // namespace

class TestNavigatorProjectInfo : public QObject
{
    Q_OBJECT

private slots:
    void mapHoldsEveryFieldButTheVariantNumber()
    {
        const NavigatorProjectInfo info = filledInfo();
        const QVariantMap map = info.toVariantMap();
        // QVariantMap returns its keys sorted, so the expected list has to be alphabetical. The
        // variant number has no key.
        QCOMPARE(map.keys(),
            QStringList({"CloudPassword", "CloudUrl", "CloudUser", "ErrorMessage", "FileName", "ID",
                "LongDescription", "NumberCode", "ProjectRecID", "SavedBy", "SavedTimestamp",
                "SavedWithVersion", "ShortDescription", "ThumbData", "VariantRecID",
                "VersionNumber"}));
        // Record IDs are written as upper-case text without braces, whereas the version number
        // stays an integer and the address a QUrl.
        QCOMPARE(map.value("ProjectRecID").toString(),
            QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
        QCOMPARE(map.value("VersionNumber"), QVariant(9));
        QCOMPARE(
            map.value("CloudUrl"), QVariant(QUrl(QStringLiteral("https://cloud.example/api"))));
        QCOMPARE(map.value("SavedTimestamp").toString(), QStringLiteral("2026-03-04T05:06:07"));

        // A null timestamp and a null ID are written as empty text under their usual keys; the
        // keys do not disappear.
        const QVariantMap empty = NavigatorProjectInfo().toVariantMap();
        QCOMPARE(empty.value("SavedTimestamp"), QVariant(QString()));
        QCOMPARE(empty.value("ProjectRecID"), QVariant(QString()));
    }

    void cloudPasswordNeverInClear()
    {
        const NavigatorProjectInfo info = filledInfo();
        // The getter returns the clear text, while the map must hold a non-empty text that does
        // not contain it.
        QCOMPARE(info.getCloudPassword(), ClearPassword);
        const QVariantMap map = info.toVariantMap();
        QVERIFY(map.contains("CloudPassword"));
        QVERIFY(!map.value("CloudPassword").toString().contains(ClearPassword));
        QVERIFY(!map.value("CloudPassword").toString().isEmpty());
        QVERIFY(!info.toJson().contains(ClearPassword));
        // Names passed to toVariantMap() are left out of the result.
        QVERIFY(!info.toVariantMap({"CloudPassword"}).contains("CloudPassword"));
    }

    void roundTripRestoresOnlyTheReadableFields()
    {
        const NavigatorProjectInfo written = filledInfo();
        // Starts from an empty record, so a field that reading skips shows its default at the end.
        NavigatorProjectInfo read;
        QVERIFY(read.fromVariantMap(written.toVariantMap()));

        QCOMPARE(read.getShortDescription(), written.getShortDescription());
        QCOMPARE(read.getLongDescription(), written.getLongDescription());
        QCOMPARE(read.getErrorMessage(), written.getErrorMessage());
        QCOMPARE(read.getNumberCode(), written.getNumberCode());
        QCOMPARE(read.getSavedWithVersion(), written.getSavedWithVersion());
        QCOMPARE(read.getSavedBy(), written.getSavedBy());
        QCOMPARE(read.getSavedTimestamp(), written.getSavedTimestamp());
        QCOMPARE(read.getThumbData(), written.getThumbData());

        // The file name, IDs, version number and cloud account were in the map, yet reading
        // ignores them. The variant number was never written.
        QVERIFY(read.getFileName().isEmpty());
        QVERIFY(read.getProjectID().isEmpty());
        QVERIFY(read.getProjectRecID().isNull());
        QVERIFY(read.getVariantRecID().isNull());
        QCOMPARE(read.getVariantNumber(), 0);
        QCOMPARE(read.getVersionNumber(), 0);
        QVERIFY(read.getCloudUrl().isEmpty());
        QVERIFY(read.getCloudUser().isEmpty());
        QVERIFY(read.getCloudPassword().isEmpty());
    }

    void timestampToTheSecond()
    {
        NavigatorProjectInfo info;
        // ISODate drops the milliseconds, so the comparison is made in whole seconds.
        const QDateTime now = QDateTime::currentDateTime();
        QVariantMap map;
        map.insert("SavedTimestamp", now.toString(Qt::ISODate));
        QVERIFY(info.fromVariantMap(map));
        NavigatorProjectInfo read;
        QVERIFY(read.fromVariantMap(info.toVariantMap()));
        QCOMPARE(read.getSavedTimestamp().toSecsSinceEpoch(), now.toSecsSinceEpoch());

        // Text that is no ISO date does not fail the read. It replaces the valid timestamp from
        // the step before with a null one.
        map.insert("SavedTimestamp", QStringLiteral("04.03.2026 05:06"));
        QVERIFY(read.fromVariantMap(map));
        QVERIFY(read.getSavedTimestamp().isNull());
    }

    void presentKeysAssignEvenWhenEmpty()
    {
        NavigatorProjectInfo info = filledInfo();
        // "FileName" is a key that gets written but not read, so together with an unknown key it
        // counts as nothing read: the result is false and the record is unchanged.
        QVERIFY(!info.fromVariantMap({{"FileName", "/q/other.pfs"}, {"Unknown", 1}}));
        QCOMPARE(info, filledInfo());

        // A key that is present assigns even empty text, while the long description, which has no
        // key here, keeps its value.
        QVERIFY(info.fromVariantMap({{"ShortDescription", QString()}}));
        QVERIFY(info.getShortDescription().isEmpty());
        QCOMPARE(info.getLongDescription(), filledInfo().getLongDescription());
    }

    void damagedMapChangesNothing_data()
    {
        QTest::addColumn<QVariantMap>("map");
        // Every row pairs a usable value with a list or map where text belongs. One wrong type
        // must reject the whole map, so the usable value must not be taken over either.
        QTest::newRow("list under a text key")
            << QVariantMap {{"ShortDescription", "new"}, {"SavedBy", QVariantList {1, 2}}};
        QTest::newRow("map under the timestamp")
            << QVariantMap {{"NumberCode", "N-1"}, {"SavedTimestamp", QVariantMap {{"a", 1}}}};
        QTest::newRow("string list under a text key")
            << QVariantMap {{"ThumbData", QStringList {"a", "b"}}, {"ErrorMessage", ""}};
    }

    void damagedMapChangesNothing()
    {
        QFETCH(QVariantMap, map);
        NavigatorProjectInfo info = filledInfo();
        QVERIFY(!info.fromVariantMap(map));
        QCOMPARE(info, filledInfo());
        // The timestamp is checked on its own, so this does not depend on equality covering it.
        QCOMPARE(info.getSavedTimestamp(), filledInfo().getSavedTimestamp());
    }

    void uuidText()
    {
        // A null ID gives empty text instead of a row of zeros.
        QVERIFY(domainBim::uuidToString(QUuid()).isEmpty());
        const QString text = domainBim::uuidToString(QUuid::createUuid());
        // 32 hexadecimal digits and 4 hyphens make 36 characters, which leaves no room for braces.
        QCOMPARE(text.size(), 36);
        QCOMPARE(text, text.toUpper());
        QVERIFY(!text.contains('{') && !text.contains('}'));
    }

    void projectDirectoryAndName()
    {
        NavigatorProjectInfo info;
        // Without a file name both parts are empty; the directory must not turn into ".".
        QVERIFY(info.getProjectDirectory().isEmpty());
        QVERIFY(info.getProjectName().isEmpty());
        info.setFileName(QStringLiteral("/p/Site.a.pfs"));
        QCOMPARE(info.getProjectDirectory(), QStringLiteral("/p"));
        // The name loses just its last suffix, so "Site.a.pfs" gives "Site.a" and not "Site".
        QCOMPARE(info.getProjectName(), QStringLiteral("Site.a"));
    }

    void equalityIgnoresTheVersionNumber()
    {
        const NavigatorProjectInfo info = filledInfo();
        NavigatorProjectInfo other = info;
        QCOMPARE(other, info);
        // Raising the version number from 9 to 14 keeps the records equal, but a variant number of
        // 4 instead of 3 makes them differ.
        other.setRecordIDs(info.getProjectRecID(), info.getVariantRecID(), info.getVariantNumber(),
            info.getVersionNumber() + 5);
        QCOMPARE(other, info);
        other.setRecordIDs(info.getProjectRecID(), info.getVariantRecID(),
            info.getVariantNumber() + 1, info.getVersionNumber());
        QVERIFY(other != info);
        // Back to an equal record first, so that the password is the one difference left.
        other = info;
        other.setCloudAccount(info.getCloudUrl(), info.getCloudUser(), QStringLiteral("other"));
        QVERIFY(other != info);
    }
};

// Covers the rule that setProjectInfo() compares the new record with the stored one and, if they
// are equal, neither stores nor signals anything.
class TestProjectInfoSignal : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, so shared state does not leak
    // into the next run.
    void cleanup() { testSupport::resetSingletons(); }

    void startsEmpty()
    {
        bimTestSupport::TestBimProject project;
        QCOMPARE(project.getProjectInfo(), NavigatorProjectInfo());
        QCOMPARE(project.getProjectInfo().getVersionNumber(), 0);
    }

    void equalRecordEmitsNothing()
    {
        bimTestSupport::TestBimProject project;
        QSignalSpy spy(&project, &BimProject::projectInfoChanged);
        // A new project already holds a default record, so setting another default one is no
        // change.
        project.setProjectInfo(NavigatorProjectInfo());
        QCOMPARE(spy.count(), 0);

        project.setProjectInfo(filledInfo());
        QCOMPARE(spy.count(), 1);
        project.setProjectInfo(filledInfo());
        QCOMPARE(spy.count(), 1);
    }

    void versionNumberAloneNeitherReplacesNorEmits()
    {
        bimTestSupport::TestBimProject project;
        project.setProjectInfo(filledInfo());
        // The spy is created after the first record is set, so that signal is not counted.
        QSignalSpy spy(&project, &BimProject::projectInfoChanged);
        NavigatorProjectInfo info = filledInfo();
        // Just the version number changes, from 9 to 100. The records still compare equal, so the
        // project keeps its old record and with it the 9.
        info.setRecordIDs(
            info.getProjectRecID(), info.getVariantRecID(), info.getVariantNumber(), 100);
        project.setProjectInfo(info);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(project.getProjectInfo().getVersionNumber(), 9);
    }

    void otherFieldReplacesWholeRecordOnce_data()
    {
        QTest::addColumn<QString>("shortDescription");
        QTest::addColumn<QString>("thumbData");
        // In each row one value differs from filledInfo() and the other repeats it, so a single
        // difference has to trigger the change. The second row does so by emptying the thumbnail.
        QTest::newRow("description") << QStringLiteral("Tunnel") << QStringLiteral("iVBORw0KGgo=");
        QTest::newRow("thumbnail") << QStringLiteral("Bridge") << QString();
    }

    void otherFieldReplacesWholeRecordOnce()
    {
        QFETCH(QString, shortDescription);
        QFETCH(QString, thumbData);
        bimTestSupport::TestBimProject project;
        project.setProjectInfo(filledInfo());
        QSignalSpy spy(&project, &BimProject::projectInfoChanged);
        NavigatorProjectInfo info = filledInfo();
        info.setShortDescription(shortDescription);
        info.setThumbData(thumbData);
        // The new version number comes along with a real difference. The whole record is replaced,
        // so 100 is stored this time.
        info.setRecordIDs(
            info.getProjectRecID(), info.getVariantRecID(), info.getVariantNumber(), 100);
        project.setProjectInfo(info);
        QCOMPARE(spy.count(), 1);
        // Equality ignores the version number, which is why the next line checks it separately.
        QCOMPARE(project.getProjectInfo(), info);
        QCOMPARE(project.getProjectInfo().getVersionNumber(), 100);

        // Going back to a default record is a change like any other: a second signal, and the
        // version number returns to 0.
        project.setProjectInfo(NavigatorProjectInfo());
        QCOMPARE(spy.count(), 2);
        QCOMPARE(project.getProjectInfo().getVersionNumber(), 0);
    }
};

VELMAR_TEST(TestNavigatorProjectInfo)
VELMAR_TEST(TestProjectInfoSignal)
#include "tst_navigatorprojectinfo.moc"
