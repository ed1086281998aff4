/*
 * Exercises ProjectListModel from entry strings of the form path##time to the rows, texts, sort
 * orders and signals that come out. Each test builds a model of its own, fills it through
 * addProject or addProjects, and reads it back through the roles, getProjectEntries or signal
 * spies. Made-up paths such as /p/A.pfs serve where path and time are enough; where a description,
 * an outline or a position counts, a ProjectFolder supplies the project files. Texts and orders
 * that depend on distance come after a call of setCurrentPosition.
 */
#include "locatedprojects.h"

#include <velmarApp/projectlistmodel.h>

#include <testSupport/scopedlocale.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace locatedProjects;

namespace {

QString row(const ProjectListModel& model, int r, int role)
{
    // An invalid QVariant turns into an empty string here, so a row without data reads as "" and
    // differs from the single space that stands for an unknown position.
    return model.data(model.index(r), role).toString();
}

QStringList column(const ProjectListModel& model, int role)
{
    // Collects the texts from row 0 upwards, so comparing the list checks the order of the rows as
    // well as their content.
    QStringList texts;
    for (int r = 0; r < model.rowCount(); ++r)
        texts << row(model, r, role);
    return texts;
}

} // namespace

class TestProjectListModel : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before each test function and again before each data row, so no row starts
    // with singleton state left by the one before.
    void init() { testSupport::resetSingletons(); }

    // The time last opened shows in the user's form of dates.
    void entriesKeepTheLatestTimePerPath()
    {
        // The expected texts below are in German short form, day first and 24 hours, so the test
        // has to fix the locale instead of taking the machine's.
        const testSupport::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
        ProjectListModel model;
        // The tester listens to the model's signals and checks its consistency at each change; in
        // QtTest mode a violation fails the running test.
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.addProject(QStringLiteral("/p/A.pfs##2020-01-02T10:00:00"));
        // The same path with an older time adds no row and does not turn the shown time back from
        // 2020 to 2019.
        model.addProject(QStringLiteral("/p/A.pfs##2019-05-05T09:00:00"));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(row(model, 0, ProjectListModel::LastOpenedRole),
            QStringLiteral("02.01.2020 10:00"));

        // Created after the first two additions, so the count covers the newer time alone: one
        // dataChanged for the existing row.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.addProject(QStringLiteral("/p/A.pfs##2021-01-01T00:00:00"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(row(model, 0, ProjectListModel::LastOpenedRole),
            QStringLiteral("01.01.2021 00:00"));

        // Paths are told apart by case: /p/a.pfs is a second project beside /p/A.pfs.
        model.addProject(QStringLiteral("/p/a.pfs##2021-01-01T00:00:00"));
        QCOMPARE(model.rowCount(), 2);
    }

    void undatedEntryGetsTimeLaterAndSavesWithout()
    {
        const testSupport::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
        ProjectListModel model;
        model.addProject(QStringLiteral("/p/B.pfs##2020-01-01T00:00:00"));
        model.addProject(QStringLiteral("/p/A.pfs"));
        // Text that is no time counts as no time: the entry is kept, and saving writes its path
        // with nothing after the ##.
        model.addProject(QStringLiteral("/p/C.pfs##not a time"));
        QCOMPARE(row(model, 1, ProjectListModel::LastOpenedRole), QStringLiteral("..."));
        QCOMPARE(model.getProjectEntries(),
            QStringList({QStringLiteral("/p/B.pfs##2020-01-01T00:00:00"),
                QStringLiteral("/p/A.pfs##"), QStringLiteral("/p/C.pfs##")}));

        // Order 1 is ascending, and a missing time sorts before any date. A and C are equal in
        // this and keep the order in which they were added.
        model.sort(ProjectListModel::SortByLastOpened, 1);
        QCOMPARE(column(model, ProjectListModel::NameRole),
            QStringList({QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")}));

        // The sort has moved A to row 0. Its missing time gives way to 2019 although that is older
        // than B's 2020, since any time is later than none.
        model.addProject(QStringLiteral("/p/A.pfs##2019-01-01T00:00:00"));
        QCOMPARE(row(model, 0, ProjectListModel::LastOpenedRole),
            QStringLiteral("01.01.2019 00:00"));
    }

    void savedEntriesComeBackInOrder()
    {
        // Z, A, M is sorted neither by name nor by time in either direction, so a model that
        // sorted while loading would fail the comparison.
        const QStringList saved = {QStringLiteral("/p/Z.pfs##2020-09-01T14:05:30"),
            QStringLiteral("/p/A.pfs##"), QStringLiteral("/p/M.pfs##2019-01-01T08:00:00")};
        ProjectListModel first;
        first.addProjects(saved);
        ProjectListModel restored;
        restored.addProjects(first.getProjectEntries());
        QCOMPARE(restored.getProjectEntries(), saved);

        ProjectListModel merged;
        // Two entries for one path within a single call merge as separate calls do, and the later
        // time wins. The part after the second ## is dropped on saving.
        merged.addProjects({QStringLiteral("/p/Z.pfs##2020-09-01T14:05:30.250"),
            QStringLiteral("/p/Z.pfs##2021-02-03T04:05:06##extra")});
        QCOMPARE(merged.getProjectEntries(),
            QStringList({QStringLiteral("/p/Z.pfs##2021-02-03T04:05:06")}));
    }

    void nameAndFolderTexts_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("expected");
        // The 40 characters become 15 + 5 + 15 = 35, with the dots in the middle; the next row
        // shows that a text of exactly 35 stays whole.
        QTest::newRow("40 characters")
            << QString(20, 'a') + QString(20, 'b') << QString(15, 'a') + " ... " + QString(15, 'b');
        QTest::newRow("35 characters") << QString(35, 'n') << QString(35, 'n');
        // Without a description the name comes from the file: Bridge.pfs gives Bridge.
        QTest::newRow("no description") << QString() << QStringLiteral("Bridge");
    }
    void nameAndFolderTexts()
    {
        QFETCH(QString, description);
        QFETCH(QString, expected);
        ProjectFolder projects;
        ProjectListModel model;
        model.addProject(projects.project(QStringLiteral("Bridge.pfs"), description));
        QCOMPARE(row(model, 0, ProjectListModel::NameRole), expected);
        // The path role gives the folder without the file name. The comparison holds as long as
        // the temporary folder's path is short enough to be shown uncut.
        QCOMPARE(row(model, 0, ProjectListModel::PathRole), projects.folder.path());
    }

    void missingProjectShowsItsFileNameAndFolder()
    {
        ProjectListModel model;
        // The folder has 10 + 60 = 70 characters. It is shown as the first 22, the dots and the
        // last 23, which makes 50.
        const QString folder = QStringLiteral("/projects/") + QString(60, 'x');
        model.addProject(folder + QStringLiteral("/Tunnel.North.pfs"));
        // Just the last suffix goes, so the dot inside Tunnel.North survives.
        QCOMPARE(row(model, 0, ProjectListModel::NameRole), QStringLiteral("Tunnel.North"));
        QCOMPARE(row(model, 0, ProjectListModel::PathRole),
            folder.left(22) + QStringLiteral(" ... ") + folder.right(23));
        QCOMPARE(row(model, 0, ProjectListModel::PositionRole), QStringLiteral(" "));
        // Asks for validity and not for text, because an invalid value and an empty string would
        // look the same through row().
        QVERIFY(!model.data(model.index(1), ProjectListModel::NameRole).isValid());
        QVERIFY(!model.data(model.index(0), Qt::DisplayRole).isValid());
    }

    void positionText_data()
    {
        QTest::addColumn<double>("projectLatitude");
        QTest::addColumn<bool>("withOutline");
        QTest::addColumn<double>("currentLatitude");
        QTest::addColumn<QString>("expected");
        const QString inside = QStringLiteral(
            "<b><font color=\"#0f0\">YOUR POSITION IS WITHIN THIS MODEL</font></b>");
        // NaN marks the row in which no current position is set at all; a plain 0 could not, being
        // a real latitude.
        QTest::newRow("no current position") << OriginLatitude << true << qQNaN() << " ";
        // Latitude 0 is a place like any other.
        QTest::newRow("current position on the equator")
            << OriginLatitude << true << 0.0 << "Distance: 5318.91 km, GPS 48.0000/11.0000";
        QTest::newRow("inside") << OriginLatitude << true << OriginLatitude << inside;
        // A hundredth of a degree of latitude is about 1.11 km, so the 1.01 km expected in the
        // southern row below is not the distance to the GPS point printed beside it.
        QTest::newRow("outside") << OriginLatitude << true << NorthLatitude
                                 << "Distance: 1.01 km, GPS 48.0000/11.0000";
        QTest::newRow("southern hemisphere, inside") << -33.0 << true << -33.0 << inside;
        QTest::newRow("southern hemisphere, outside")
            << -33.0 << true << -33.01 << "Distance: 1.01 km, GPS -33.0000/11.0000";
        // A location file without an outline gives the same blank as no location, even though a
        // current position is set.
        QTest::newRow("no outline") << OriginLatitude << false << NorthLatitude << " ";
    }
    void positionText()
    {
        QFETCH(double, projectLatitude);
        QFETCH(bool, withOutline);
        QFETCH(double, currentLatitude);
        QFETCH(QString, expected);
        ProjectFolder projects;
        QString path = projects.locatedProject(QStringLiteral("Site.pfs"), 0.0, projectLatitude);
        // The outline is taken out by reading the location file, clearing its range and writing it
        // back. This happens before the model gets the path, so the model cannot meet the outline
        // at any moment.
        if (!withOutline) {
            domainGeometry::LocationData location;
            domainGeometry::LocationData::readFile(
                domainGeometry::LocationData::filePath(path), location, nullptr);
            location.modelRange.clear();
            domainGeometry::LocationData::writeFile(
                domainGeometry::LocationData::filePath(path), location);
        }
        ProjectListModel model;
        model.addProject(path);
        // Spying starts after addProject, so the count holds just the reset by which
        // setCurrentPosition refreshes the rows.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        if (!qIsNaN(currentLatitude))
            model.setCurrentPosition(currentLatitude, OriginLongitude);
        QCOMPARE(reset.count(), qIsNaN(currentLatitude) ? 0 : 1);
        QCOMPARE(row(model, 0, ProjectListModel::PositionRole), expected);
    }

    void sortsThreeWays()
    {
        ProjectFolder projects;
        ProjectListModel model;
        // The times follow neither the names nor the distances, and Beta has none, so each sort
        // key leads to an order of its own.
        model.addProjects({projects.locatedProject(QStringLiteral("far.pfs"), 5000.0)
                + QStringLiteral("##2020-03-01T00:00:00"),
            projects.project(QStringLiteral("gamma.pfs"), QStringLiteral("gamma"))
                + QStringLiteral("##2020-01-01T00:00:00"),
            projects.locatedProject(QStringLiteral("here.pfs"))
                + QStringLiteral("##2020-02-01T00:00:00"),
            projects.project(QStringLiteral("alpha.pfs"), QStringLiteral("alpha"))
                + QStringLiteral("##2020-05-01T00:00:00"),
            projects.locatedProject(QStringLiteral("near.pfs"), 300.0)
                + QStringLiteral("##2020-04-01T00:00:00"),
            projects.project(QStringLiteral("Beta.pfs"), QStringLiteral("Beta"))});
        model.setCurrentPosition(OriginLatitude, OriginLongitude);

        const auto names = [&] { return column(model, ProjectListModel::NameRole).join(' '); };
        // Upper and lower case sort together: Beta stands between alpha and far.pfs, where a plain
        // comparison of character codes would put it first.
        model.sort(ProjectListModel::SortByName, 1);
        QCOMPARE(names(), QStringLiteral("alpha Beta far.pfs gamma here.pfs near.pfs"));
        model.sort(ProjectListModel::SortByName, 0);
        QCOMPARE(names(), QStringLiteral("near.pfs here.pfs gamma far.pfs Beta alpha"));
        model.sort(ProjectListModel::SortByLastOpened, 1);
        QCOMPARE(names(), QStringLiteral("Beta gamma here.pfs far.pfs near.pfs alpha"));
        model.sort(ProjectListModel::SortByLastOpened, 0);
        QCOMPARE(names(), QStringLiteral("alpha near.pfs far.pfs here.pfs gamma Beta"));
        // Projects without an outline are the farthest and keep their order among themselves.
        model.sort(ProjectListModel::SortByDistance, 1);
        QCOMPARE(names(), QStringLiteral("here.pfs near.pfs far.pfs alpha gamma Beta"));
        // Descending is not the ascending list read backwards: alpha, gamma and Beta move to the
        // front as a block but keep their order, because equal distances are not swapped.
        model.sort(ProjectListModel::SortByDistance, 0);
        QCOMPARE(names(), QStringLiteral("alpha gamma Beta far.pfs near.pfs here.pfs"));
    }

    void sortKeepsOrderOfEqualKeys()
    {
        // Many equal keys are where an ordering that is not strict breaks the sort.
        ProjectListModel model;
        QStringList entries;
        // The number is padded to three digits, as in /p/007/Same.pfs. The paths must differ or
        // the entries would merge into one row, while name, time and missing location are the same
        // for all 200.
        for (int i = 0; i < 200; ++i)
            entries
                << QStringLiteral("/p/%1/Same.pfs##2020-01-01T00:00:00").arg(i, 3, 10, QChar('0'));
        model.addProjects(entries);
        // Both directions run for each column, each sort on the result of the one before; none of
        // the six may move a row.
        for (int order : {0, 1}) {
            for (int sortColumn : {0, 1, 2}) {
                model.sort(sortColumn, order);
                QCOMPARE(model.getProjectEntries(), entries);
            }
        }
    }

    void projectsAtPosition()
    {
        ProjectFolder projects;
        ProjectListModel model;
        const QString here = projects.locatedProject(QStringLiteral("here.pfs"));
        const QString east = projects.locatedProject(QStringLiteral("east.pfs"), 150.0);
        model.addProjects({projects.locatedProject(QStringLiteral("far.pfs"), 5000.0), here,
            projects.project(QStringLiteral("plain.pfs"), QStringLiteral("plain")), east});
        // At latitude 48, 0.001 degrees of longitude are about 75 m, a point that the outlines of
        // both here and east contain. The result follows the order of the rows, and plain, having
        // no outline, is left out.
        QCOMPARE(model.getProjectsAtPosition(OriginLatitude, OriginLongitude + 0.001),
            QStringList({here, east}));
        QCOMPARE(model.getProjectsAtPosition(NorthLatitude, OriginLongitude), QStringList());
        // The query takes its position as arguments and leaves the model's current position unset,
        // so the row of here.pfs still shows a blank.
        QCOMPARE(row(model, 1, ProjectListModel::PositionRole), QStringLiteral(" "));
    }

    void rowSlots()
    {
        ProjectListModel model;
        model.addProjects(
            {QStringLiteral("/p/A.pfs"), QStringLiteral("/p/B.pfs"), QStringLiteral("/p/C.pfs")});
        QSignalSpy open(&model, &ProjectListModel::sigOpenProject);
        QSignalSpy show(&model, &ProjectListModel::sigShowProjectInfo);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.openProject(1);
        model.showProject(2);
        // With three rows, 3 is one past the end and -1 is before the start; neither may emit,
        // which leaves one signal for each of the two valid calls.
        model.openProject(3);
        model.showProject(-1);
        QCOMPARE(open.count(), 1);
        QCOMPARE(open.at(0).at(0).toString(), QStringLiteral("/p/B.pfs"));
        QCOMPARE(show.count(), 1);
        QCOMPARE(show.at(0).at(0).toString(), QStringLiteral("/p/C.pfs"));

        // A row that does not exist removes nothing, yet the model is reset all the same, so the
        // valid removal below brings the count to 2.
        model.removeProject(5);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(reset.count(), 1);
        model.removeProject(0);
        QCOMPARE(model.getProjectEntries(),
            QStringList({QStringLiteral("/p/B.pfs##"), QStringLiteral("/p/C.pfs##")}));
        QCOMPARE(reset.count(), 2);
    }
};

VELMAR_TEST(TestProjectListModel)

#include "tst_projectlistmodel.moc"
