#include "customerfixture.h"

#include <testSupport/testregistry.h>

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using testSupport::CustomerFixture;

namespace {

// A user id that no file of the test belongs to.
constexpr uid_t otherUser = 54321;

// Plants at the name, as another user in a shared folder would, a link to the target.
bool plantForeignLink(const QString& target, const QString& name)
{
    // The folder a dangling link points into exists: only the file is missing.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile::remove(name);
    return QFile::link(target, name)
        && ::lchown(QFile::encodeName(name).constData(), otherUser, otherUser) == 0;
}

} // namespace

// The customer provider's files are written whole with the project's save, and never through
// a link that another user planted at their names.
class TestCustomerProjectFiles : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // A link at the project's link file or at the data folder's user list, pointing at a file
    // of the user's or at nothing: the save fails and names the file, the user's file keeps
    // its text, nothing appears where the dangling link points, and the link stays a link.
    void saveRefusesLinksOfAnotherUser_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("dangling");
        QTest::newRow("project link, to a file") << "P.cfgTF.xml" << false;
        QTest::newRow("project link, dangling") << "P.cfgTF.xml" << true;
        QTest::newRow("user list, to a file") << "Config.Tor Fanek/statusDB.Users.xml" << false;
        QTest::newRow("user list, dangling") << "Config.Tor Fanek/statusDB.Users.xml" << true;
    }
    void saveRefusesLinksOfAnotherUser()
    {
        QFETCH(QString, name);
        QFETCH(bool, dangling);
        if (::geteuid() != 0)
            QSKIP("giving a link to another user needs the super user");
        CustomerFixture fixture;
        const QString file = fixture.projectFile();
        QVERIFY(fixture.navigator.saveProjectWait(0, false, false, file));
        const QString path = fixture.root.filePath(name);
        QVERIFY(QFileInfo(path).isFile());

        const QString victim = dangling
            ? fixture.root.filePath(QStringLiteral("own/planted.txt"))
            : fixture.root.writeFile(QStringLiteral("own/victim.txt"), "own");
        QVERIFY(plantForeignLink(victim, path));
        testSupport::RecordingProgress lines;
        fixture.navigator.setProgress(&lines);
        const bool saved = fixture.navigator.saveProjectWait(0, false, false, file);
        fixture.navigator.removeProgress(&lines);
        QVERIFY(!saved);
        QVERIFY2(lines.errors.join('\n').contains(path), qPrintable(lines.errors.join('\n')));
        QVERIFY(QFileInfo(path).isSymLink());
        if (dangling)
            QVERIFY(!QFileInfo::exists(victim));
        else
            QCOMPARE(testSupport::readFile(victim), QByteArray("own"));
    }

    // The configuration folder's files, made when missing or saved from the panel, are not
    // written through another user's link either: the write answers false.
    void configFilesRefuseLinksOfAnotherUser_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("missing");
        QTest::newRow("missing configuration") << "Config.TF.xml" << true;
        QTest::newRow("missing interval list") << "IntervalList.TF.xml" << true;
        QTest::newRow("saved configuration") << "Config.TF.xml" << false;
        QTest::newRow("saved interval list") << "IntervalList.TF.xml" << false;
    }
    void configFilesRefuseLinksOfAnotherUser()
    {
        QFETCH(QString, name);
        QFETCH(bool, missing);
        if (::geteuid() != 0)
            QSKIP("giving a link to another user needs the super user");
        CustomerFixture fixture;
        // A refused save of the panel says so in a box.
        if (!missing)
            fixture.prompts.enqueue(int(QMessageBox::Ok));
        const QString folder = fixture.root.filePath(QStringLiteral("cfg"));
        const QString victim = fixture.root.writeFile(QStringLiteral("own/victim.txt"), "own");
        const QString path = folder + QLatin1Char('/') + name;
        const QString dangling = fixture.root.filePath(QStringLiteral("own/planted.txt"));
        QVERIFY(plantForeignLink(missing ? dangling : victim, path));
        bool written = false;
        if (missing)
            written = fixture.provider->createMissingConfigFiles(
                folder + QStringLiteral("/Config.TF.xml"),
                folder + QStringLiteral("/IntervalList.TF.xml"));
        else if (name == QLatin1String("Config.TF.xml"))
            written = fixture.provider->writeConfigFile(path);
        else
            written = fixture.provider->writeIntervalList(path);
        QVERIFY(!written);
        QVERIFY(QFileInfo(path).isSymLink());
        QVERIFY(!QFileInfo::exists(dangling));
        QCOMPARE(testSupport::readFile(victim), QByteArray("own"));
    }

    // The files the provider keeps in its data folder beside the exchange with the service
    // are not written through another user's link either.
    void dataFolderFilesRefuseLinksOfAnotherUser_data()
    {
        QTest::addColumn<bool>("syncInfo");
        QTest::addColumn<bool>("dangling");
        QTest::newRow("default mapping, dangling") << false << true;
        QTest::newRow("sync info, dangling") << true << true;
        QTest::newRow("sync info, to a file") << true << false;
    }
    void dataFolderFilesRefuseLinksOfAnotherUser()
    {
        QFETCH(bool, syncInfo);
        QFETCH(bool, dangling);
        if (::geteuid() != 0)
            QSKIP("giving a link to another user needs the super user");
        testSupport::TempFolder root;
        const QString victim = dangling ? root.filePath(QStringLiteral("own/planted.txt"))
                                        : root.writeFile(QStringLiteral("own/victim.txt"), "own");
        const QString path = root.filePath(QStringLiteral("data/mapping.csv"));
        QVERIFY(plantForeignLink(victim, path));
        QVERIFY(!(syncInfo ? velmarCore::componentfiles::writeSyncInfo(path, true)
                           : velmarCore::componentfiles::writeDefaultFile(path, "a,b\n")));
        QVERIFY(QFileInfo(path).isSymLink());
        if (dangling)
            QVERIFY(!QFileInfo::exists(victim));
        else
            QCOMPARE(testSupport::readFile(victim), QByteArray("own"));
    }
};

VELMAR_TEST(TestCustomerProjectFiles)
#include "tst_customerprojectfiles.moc"
