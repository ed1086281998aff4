#include <basic/fileutils.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QFile>
#include <QtTest>

#include <type_traits>

// Only fileInFolder and pathInFolder make a FolderPath: the functions that open a file that
// another file names take one, so a name joined onto its folder by hand cannot reach them.
static_assert(!std::is_constructible<basic::FolderPath, QString>::value, "");
static_assert(!std::is_convertible<QString, basic::FolderPath>::value, "");

// A name or a relative path that a file, a peer or a script brings becomes a path inside its
// folder, or none.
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
        QTest::newRow("path longer than the system opens") << QStringLiteral("sub/").repeated(1100)
                + QStringLiteral("plan.pdf") << false << QString();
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

private:
    testSupport::TempFolder m_root;
};

VELMAR_TEST(TestPathsInFolder)
#include "tst_pathsinfolder.moc"
