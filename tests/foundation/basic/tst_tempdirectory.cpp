/*
 * Checks that private folders are open to their owner alone. makePrivateFolder() has to create a
 * missing folder with mode 0700, accept one that is already private, and refuse everything else at
 * that name without touching it. The checks read modes straight from the file system with POSIX
 * calls, and the last one applies the same rule to TempDirectory.
 */
#include <basic/tempdirectory.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// lstat() reads a link itself rather than its target. The mask drops the file type and keeps the
// permission bits with setuid, setgid and sticky. A failed call gives 0, so a missing path cannot
// pass for 0700.
mode_t modeOf(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777
                                                                      : mode_t(0);
}

} // namespace

class TestTempDirectory : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    // A missing folder is made for the user alone, whatever the umask allows.
    void makesMissingFolderPrivate()
    {
        testSupport::TempFolder root;
        const QString path = root.filePath(QStringLiteral("private"));
        // With no umask a plain mkdir would give 0777, so 0700 can only come from the function.
        // The umask belongs to the whole process and is put back before the first check, since a
        // failing check leaves the method at once.
        const mode_t previous = ::umask(0);
        const basic::ErrorCode made = basic::makePrivateFolder(path);
        ::umask(previous);
        QVERIFY(made.succeeded());
        QCOMPARE(modeOf(path), mode_t(0700));
        // The second call finds the folder already there and private, which counts as success.
        QVERIFY(basic::makePrivateFolder(path).succeeded());
    }

    void refusesWhatIsNotPrivate_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("mode");
        // Modes are octal and are applied to the folder rows only.
        QTest::newRow("readable by all") << "folder" << 0755;
        QTest::newRow("writable by all, sticky") << "folder" << 01777;
        QTest::newRow("group may enter") << "folder" << 0710;
        QTest::newRow("link to a private folder") << "link" << 0700;
        QTest::newRow("plain file") << "file" << 0600;
    }
    // Something already standing at the name is left alone and refused unless it is a private
    // folder of the user's own; nothing below it changes.
    void refusesWhatIsNotPrivate()
    {
        QFETCH(QString, kind);
        QFETCH(int, mode);
        testSupport::TempFolder root;
        const QString path = root.filePath(QStringLiteral("taken"));
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(path));
            // The mode given to mkdir is cut by the umask, so chmod() sets it exactly, the sticky
            // bit of 01777 included.
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        } else if (kind == QLatin1String("link")) {
            const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
            // The target is private in itself, so the refusal must be due to the link.
            QVERIFY(basic::makePrivateFolder(elsewhere).succeeded());
            QVERIFY(QFile::link(elsewhere, path));
        } else {
            root.writeFile(QStringLiteral("taken"), "x");
        }
        const mode_t before = modeOf(path);

        QVERIFY(basic::makePrivateFolder(path).failed());
        QCOMPARE(modeOf(path), before);
        // A link must still be a link, not replaced by a folder.
        QCOMPARE(QFileInfo(path).isSymLink(), kind == QLatin1String("link"));
    }

    void refusesAnotherUsersFolder()
    {
        if (::geteuid() == 0)
            QSKIP("Every folder is the own one of the superuser's checks.");
        QVERIFY(basic::makePrivateFolder(QStringLiteral("/")).failed());
    }

    // The self-removing temporary folder is private, too.
    void temporaryFolderIsPrivate()
    {
        basic::TempDirectory directory;
        const QString path = directory.create();
        QVERIFY(!path.isEmpty());
        QCOMPARE(modeOf(path), mode_t(0700));
    }
};

VELMAR_TEST(TestTempDirectory)
#include "tst_tempdirectory.moc"
