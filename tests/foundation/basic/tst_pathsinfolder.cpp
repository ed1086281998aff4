#include <basic/fileutils.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The libraries and the program; the tests and benchmarks make their own paths.
const QStringList& libraryFolders()
{
    static const QStringList folders {"foundation", "geometry", "render", "model", "scene",
        "view3d", "bim", "core", "database", "domains", "formats", "server", "app"};
    return folders;
}

// Checks of their own that a name or path stays in its folder: a call of the inside test, or a
// comparison with "..", "../" or a backslash.
const QRegularExpression& ownCheck()
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(isPathInsideFolder\(|(?:QLatin1String|QStringLiteral)\("\.\./?"\)|contains\(QLatin1Char\('\\\\'\)\))"));
    return pattern;
}

// The sources that still check paths that are no name a file brings, each for the reason
// given, by the source and the number of its checks.
const QMap<QString, int>& checksOfOtherPaths()
{
    static const QMap<QString, int> sources {
        // The save's staging names, which the program makes itself.
        {"foundation/basic/wholefile.cpp", 2},
        // Entries of an archive the program packs from its own files.
        {"foundation/basic/packedstream.cpp", 1},
        // Model file names stored in the domain lists: compared as stored, before any file is
        // read, so that a list entry that climbs out is reported and kept.
        {"bim/persistence/modellist.cpp", 2},
        // Mapping files that a script names as it likes, absolute ones included.
        {"bim/persistence/persistenceautomation.cpp", 2},
        // Documents whose pictures are sent: absolute locations the documents model resolved.
        {"core/customerdata/dataproviderfanekservice.cpp", 1},
        // Quantity sheets: a key and an archive entry, checked against two folders at once.
        {"core/customerdata/dataproviderfanekv5.cpp", 1},
        // The targets of links the desktop is asked to open: absolute locations.
        {"foundation/basicGui/desktoplinkcheck.cpp", 1},
        // Names a server gives a download, refused whole when they hold "..".
        {"core/navigator/navigatordownload.cpp", 2},
        // Bookmarked files to pack: absolute locations.
        {"core/navigator/packbookmarks.cpp", 1},
        // Export folders of a schedule configuration, taken as relative to the project.
        {"domains/domainActivities/scheduleconfigfiles.cpp", 1},
        // Document locations in their stored forms ("../", "%project%/"), and the cache and
        // library paths they resolve to.
        {"domains/domainDocuments/documentelements.cpp", 3},
        {"domains/domainDocuments/documentproject.cpp", 1},
        {"domains/domainDocuments/documentsync.cpp", 1},
        {"domains/domainDocuments/sharepoint.cpp", 4},
        // Template names, looked up in the program's own resources as well.
        {"model/model/globalproject.cpp", 2},
    };
    return sources;
}

} // namespace

// A name or a relative path that a file, a peer or a script brings becomes a path through
// basic::fileInFolder or basic::pathInFolder only.
class TestPathsInFolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_root.isValid()); }

    void namesAndPaths_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("asName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name") << "plan.pdf" << true << "plan.pdf";
        QTest::newRow("name with a folder") << "sub/plan.pdf" << true << QString();
        QTest::newRow("name climbing") << ".." << true << QString();
        QTest::newRow("name with a drive") << "c:plan.pdf" << true << QString();
        QTest::newRow("name through a link") << "out" << true << QString();
        QTest::newRow("path") << "sub/plan.pdf" << false << "sub/plan.pdf";
        QTest::newRow("path climbing back in") << "sub/../plan.pdf" << false << "plan.pdf";
        QTest::newRow("path climbing out") << "sub/../../plan.pdf" << false << QString();
        QTest::newRow("absolute path") << "/etc/passwd" << false << QString();
        QTest::newRow("empty path") << QString() << false << QString();
        QTest::newRow("path through a link") << "out/plan.pdf" << false << QString();
    }
    void namesAndPaths()
    {
        QFETCH(QString, given);
        QFETCH(bool, asName);
        QFETCH(QString, expected);
        const QString folder = m_root.filePath(QStringLiteral("project"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));
        QFile::link(m_root.path(), folder + QStringLiteral("/out"));
        const QString path
            = asName ? basic::fileInFolder(folder, given) : basic::pathInFolder(folder, given);
        QCOMPARE(path, expected.isEmpty() ? QString() : folder + QLatin1Char('/') + expected);
    }

    // Every check of its own in the sources is one of the few above; a new call site that
    // checks a name or path itself fails here and is moved to the helpers.
    void namesFromFilesPassTheHelpers()
    {
        QMap<QString, int> found;
        for (const QString& folder : libraryFolders()) {
            QDirIterator sources(QStringLiteral(VELMAR_SOURCE_DIR "/") + folder,
                {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                QDirIterator::Subdirectories);
            while (sources.hasNext()) {
                const QString file = sources.next();
                const QString relative = file.mid(int(sizeof(VELMAR_SOURCE_DIR)));
                if (relative.startsWith(QLatin1String("foundation/basic/fileutils.")))
                    continue;
                QFile source(file);
                QVERIFY(source.open(QIODevice::ReadOnly));
                const QString text = QString::fromUtf8(source.readAll());
                int checks = 0;
                for (auto match = ownCheck().globalMatch(text); match.hasNext(); match.next())
                    ++checks;
                if (checks > 0)
                    found.insert(relative, checks);
            }
        }
        QVERIFY(!found.isEmpty());
        for (auto it = found.cbegin(); it != found.cend(); ++it)
            QVERIFY2(checksOfOtherPaths().value(it.key()) == it.value(),
                qPrintable(
                    QStringLiteral("%1: %2 checks of its own").arg(it.key()).arg(it.value())));
    }

private:
    testSupport::TempFolder m_root;
};

VELMAR_TEST(TestPathsInFolder)
#include "tst_pathsinfolder.moc"
