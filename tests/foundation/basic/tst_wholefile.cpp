#include <basic/tempdirectory.h>
#include <basic/wholefile.h>

#include <testSupport/childprocess.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QFile>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A user id that no file of the test belongs to.
constexpr uid_t otherUser = 54321;

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeWhole(const QString& path, const QByteArray& data)
{
    basic::WholeFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commitWhole();
}

void writeJournal(const QString& folder, const QByteArray& text)
{
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/journal"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class TestWholeFile : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // A small file whose only write fails in the final flush (a file size limit, as on a full
    // disk): the commit fails and the old file stays.
    void failedFinalFlushKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("small, written in the final flush") << 3000;
        QTest::newRow("larger than the write buffer") << 100000;
    }
    void failedFinalFlushKeepsTheOldFile()
    {
        QFETCH(int, size);
        testSupport::TempFolder folder;
        const QString path = folder.writeFile(QStringLiteral("f.xml"), "old");
        const QByteArray data(size, 'x');
        QCOMPARE(testSupport::runInChild([&] { return writeWhole(path, data) ? 1 : 0; }, 1000), 0);
        QCOMPARE(contents(path), QByteArray("old"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList {QStringLiteral("f.xml")});
        QCOMPARE(testSupport::runInChild([&] { return writeWhole(path, data) ? 1 : 0; }), 1);
        QCOMPARE(contents(path), data);
    }

    void journalReplacesEveryFileAtCommit()
    {
        testSupport::TempFolder folder;
        const QString a = folder.writeFile(QStringLiteral("a.txt"), "old a");
        const QString b = folder.filePath(QStringLiteral("sub/b.txt"));
        QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("sub"))));
        const QString staging
            = basic::SaveJournal::stagingFolderFor(folder.filePath(QStringLiteral("P.pfs")));
        {
            basic::SaveJournal journal(staging);
            QVERIFY(journal.isActive());
            QCOMPARE(basic::SaveJournal::active(), &journal);
            QVERIFY(writeWhole(a, "new a"));
            QVERIFY(writeWhole(b, "new b"));
            QVERIFY(writeWhole(a, "newer a"));
            // Nothing takes its place before the commit.
            QCOMPARE(contents(a), QByteArray("old a"));
            QVERIFY(!QFile::exists(b));
            QVERIFY(journal.commit());
            QVERIFY(!basic::SaveJournal::active());
        }
        QCOMPARE(contents(a), QByteArray("newer a"));
        QCOMPARE(contents(b), QByteArray("new b"));
        QVERIFY(!QFileInfo::exists(staging));
        // Without a journal files are written directly.
        QVERIFY(writeWhole(a, "direct"));
        QCOMPARE(contents(a), QByteArray("direct"));
    }

    void journalNotCommittedChangesNothing()
    {
        testSupport::TempFolder folder;
        const QString a = folder.writeFile(QStringLiteral("a.txt"), "old a");
        const QString staging
            = basic::SaveJournal::stagingFolderFor(folder.filePath(QStringLiteral("P.pfs")));
        {
            basic::SaveJournal journal(staging);
            QVERIFY(writeWhole(a, "new a"));
            QVERIFY(writeWhole(folder.filePath(QStringLiteral("n.txt")), "new"));
            // A second journal is refused while one is active, and leaves the first one's
            // staged files alone.
            basic::SaveJournal second(folder.filePath(QStringLiteral(".other")));
            QVERIFY(!second.isActive());
            QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral(".other"))));
            basic::SaveJournal same(staging);
            QVERIFY(!same.isActive());
            QVERIFY(QFileInfo::exists(staging + QStringLiteral("/1")));
        }
        QCOMPARE(contents(a), QByteArray("old a"));
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("n.txt"))));
        QVERIFY(!QFileInfo::exists(staging));
        QVERIFY(!basic::SaveJournal::active());
    }

    // What a killed save leaves: staged files with a complete journal are moved into place,
    // without one (or with a cut-off one) they are dropped; a journal entry that leaves the
    // folder is not followed.
    void recoverFinishesOrDiscards_data()
    {
        QTest::addColumn<QByteArray>("journal");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("a");
        QTest::newRow("complete journal")
            << QByteArray("velmar save journal 1\n1\ta.txt\n2\tb.txt\nend\n") << 2
            << QByteArray("new a");
        QTest::newRow("no journal") << QByteArray() << 3 << QByteArray("old a");
        QTest::newRow("cut-off journal")
            << QByteArray("velmar save journal 1\n1\ta.txt\n") << 3 << QByteArray("old a");
        QTest::newRow("entry outside the folder")
            << QByteArray("velmar save journal 1\n1\t../a.txt\nend\n") << 3 << QByteArray("old a");
    }
    void recoverFinishesOrDiscards()
    {
        QFETCH(QByteArray, journal);
        QFETCH(int, result);
        QFETCH(QByteArray, a);
        testSupport::TempFolder root;
        const QString project = root.filePath(QStringLiteral("project"));
        const QString path = root.writeFile(QStringLiteral("project/a.txt"), "old a");
        const QString staging
            = basic::SaveJournal::stagingFolderFor(project + QStringLiteral("/P.pfs"));
        root.writeFile(QStringLiteral("project/.P.saving/1"), "new a");
        root.writeFile(QStringLiteral("a.txt"), "outside");
        if (!journal.isEmpty())
            writeJournal(staging, journal);
        QCOMPARE(basic::SaveJournal::recover(staging), result);
        QCOMPARE(contents(path), a);
        QCOMPARE(contents(root.filePath(QStringLiteral("a.txt"))), QByteArray("outside"));
        QVERIFY(!QFileInfo::exists(staging));
        QCOMPARE(basic::SaveJournal::recover(staging), 1);
    }

    // What another user put at a staging name in a shared folder (a link to a folder of the
    // user's, a folder of their own) is neither followed nor deleted: recover() and the
    // journal refuse it, say why, and a journal rolled back leaves it alone. So is a folder of
    // the user's own that others may write in, since its files may be theirs.
    void stagingNameOfAnotherUserIsLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("foreign");
        QTest::newRow("link to a folder") << "link" << false;
        QTest::newRow("dangling link") << "dangling" << false;
        QTest::newRow("another user's link to a folder") << "link" << true;
        QTest::newRow("another user's folder") << "folder" << true;
        QTest::newRow("own folder open to others") << "open" << false;
        QTest::newRow("file") << "file" << false;
    }
    void stagingNameOfAnotherUserIsLeftAlone()
    {
        QFETCH(QString, kind);
        QFETCH(bool, foreign);
        if (foreign && ::geteuid() != 0)
            QSKIP("giving a file to another user needs the super user");
        testSupport::TempFolder root;
        const QString victim = root.writeFile(QStringLiteral("victim/keep.txt"), "keep");
        const QString project = root.writeFile(QStringLiteral("shared/P.pfs"), "project");
        const QString staging = basic::SaveJournal::stagingFolderFor(project);
        const QByteArray name = QFile::encodeName(staging);
        QString held;
        if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(QFileInfo(victim).absolutePath(), staging));
            held = victim;
        } else if (kind == QLatin1String("dangling")) {
            QVERIFY(QFile::link(root.filePath(QStringLiteral("victim/made")), staging));
        } else if (kind == QLatin1String("file")) {
            held = root.writeFile(QStringLiteral("shared/.P.saving"), "theirs");
        } else {
            held = root.writeFile(QStringLiteral("shared/.P.saving/1"), "theirs");
            if (kind == QLatin1String("open"))
                QCOMPARE(::chmod(name.constData(), 0777), 0);
        }
        if (foreign)
            QCOMPARE(::lchown(name.constData(), otherUser, otherUser), 0);

        QString error;
        QCOMPARE(basic::SaveJournal::recover(staging, &error), -2);
        QVERIFY2(error.contains(staging), qPrintable(error));
        {
            basic::SaveJournal journal(staging);
            QVERIFY(!journal.isActive());
            QVERIFY(!basic::SaveJournal::active());
            QCOMPARE(journal.refusal(), error);
            journal.rollBack();
        }
        QCOMPARE(contents(victim), QByteArray("keep"));
        if (!held.isEmpty())
            QVERIFY(QFileInfo::exists(held));
        QCOMPARE(basic::isSymbolicLink(staging),
            kind == QLatin1String("link") || kind == QLatin1String("dangling"));
        QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("victim/made"))));
    }

    // A journal that did not start (another one is active) discards nothing when rolled back.
    void inactiveJournalRollsBackNothing()
    {
        testSupport::TempFolder folder;
        const QString staging
            = basic::SaveJournal::stagingFolderFor(folder.filePath(QStringLiteral("P.pfs")));
        basic::SaveJournal journal(staging);
        QVERIFY(journal.isActive());
        QVERIFY(writeWhole(folder.filePath(QStringLiteral("a.txt")), "a"));
        basic::SaveJournal second(staging);
        QVERIFY(!second.isActive());
        QVERIFY(second.refusal().isEmpty());
        second.rollBack();
        QVERIFY(QFileInfo::exists(staging + QStringLiteral("/1")));
        QVERIFY(journal.commit());
        QCOMPARE(contents(folder.filePath(QStringLiteral("a.txt"))), QByteArray("a"));
    }

    // A link at the target is written through only when the user made it and it leads to a
    // file of the user's own; otherwise the file behind it stays as it was, whether it is
    // replaced whole or written in place, and the link stays a link.
    void linksOfOtherUsersAreNotWrittenThrough_data()
    {
        QTest::addColumn<bool>("foreignLink");
        QTest::addColumn<bool>("foreignFile");
        QTest::newRow("link made by another user") << true << false;
        QTest::newRow("own link to another user's file") << false << true;
        QTest::newRow("own link to an own file") << false << false;
    }
    void linksOfOtherUsersAreNotWrittenThrough()
    {
        QFETCH(bool, foreignLink);
        QFETCH(bool, foreignFile);
        if (::geteuid() != 0)
            QSKIP("giving a file to another user needs the super user");
        testSupport::TempFolder folder;
        const QString victim = folder.writeFile(QStringLiteral("victim.txt"), "own");
        const QString link = folder.filePath(QStringLiteral("shared/export.txt"));
        QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("shared"))));
        QVERIFY(QFile::link(QStringLiteral("../victim.txt"), link));
        if (foreignLink)
            QCOMPARE(::lchown(QFile::encodeName(link).constData(), otherUser, otherUser), 0);
        if (foreignFile)
            QCOMPARE(::chown(QFile::encodeName(victim).constData(), otherUser, otherUser), 0);
        const bool refused = foreignLink || foreignFile;

        QString reason;
        QCOMPARE(basic::isSafeWriteTarget(link, &reason), !refused);
        QCOMPARE(reason.contains(link), refused);
        QCOMPARE(writeWhole(link, "whole"), !refused);
        QCOMPARE(contents(victim), QByteArray(refused ? "own" : "whole"));
        QFile inPlace(link);
        QCOMPARE(basic::openForWriting(inPlace, QIODevice::Append), !refused);
        if (!refused) {
            QCOMPARE(inPlace.write("+"), qint64(1));
            inPlace.close();
        }
        QCOMPARE(contents(victim), QByteArray(refused ? "own" : "whole+"));
        QVERIFY(QFileInfo(link).isSymLink());
    }

    // Written in place, a plain file is appended to or emptied as asked, and a new one is made.
    void openForWritingInPlace()
    {
        testSupport::TempFolder folder;
        const QString path = folder.writeFile(QStringLiteral("a.txt"), "ab");
        QFile append(path);
        QVERIFY(basic::openForWriting(append, QIODevice::Append | QIODevice::Text));
        append.write("c");
        append.close();
        QCOMPARE(contents(path), QByteArray("abc"));
        QFile truncate(path);
        QVERIFY(basic::openForWriting(truncate, QIODevice::WriteOnly));
        truncate.write("d");
        truncate.close();
        QCOMPARE(contents(path), QByteArray("d"));
        const QString made = folder.filePath(QStringLiteral("new.txt"));
        QFile fresh(made);
        QVERIFY(basic::openForWriting(fresh, QIODevice::WriteOnly));
        fresh.close();
        QCOMPARE(contents(made), QByteArray());
        QFile readOnly(path);
        QVERIFY(!basic::openForWriting(readOnly, QIODevice::ReadOnly));
    }
};

VELMAR_TEST(TestWholeFile)
#include "tst_wholefile.moc"
