#include <basic/modules.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <dlfcn.h>

// The modules are files of the program's library folder, found whatever the current folder.
class TestModules : public QObject
{
    Q_OBJECT

private slots:
    // This library is a module of the folder too: its file is found beside it, also from
    // another current folder, which holds a file of that name.
    void modulesLieInTheLibraryFolder()
    {
        Dl_info info {};
        QVERIFY(dladdr(reinterpret_cast<void*>(&basic::modulePath), &info) && info.dli_fname);
        const QString own = QFileInfo(QFile::decodeName(info.dli_fname)).canonicalFilePath();
        QCOMPARE(QFileInfo(basic::modulePath(QStringLiteral("basic"))).canonicalFilePath(), own);

        const testSupport::TempFolder folder;
        folder.writeFile(QStringLiteral("libmissingModule.so"), QByteArray("not a library"));
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        const QString path = basic::modulePath(QStringLiteral("basic"));
        const QString missing = basic::modulePath(QStringLiteral("missingModule"));
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("^The module missingModule could not be loaded: ")));
        const QFunctionPointer entry = basic::moduleEntry(QStringLiteral("missingModule"), "entry");
        QVERIFY(QDir::setCurrent(previous));
        QCOMPARE(QFileInfo(path).canonicalFilePath(), own);
        QVERIFY(!missing.startsWith(folder.path()));
        QVERIFY(!entry);
    }

    void moduleWithoutTheEntryGivesNone()
    {
        QTest::ignoreMessage(
            QtWarningMsg, "The module basic has no entry velmarNoSuchEntry");
        QVERIFY(!basic::moduleEntry(QStringLiteral("basic"), "velmarNoSuchEntry"));
    }

    // A name that would lead out of the folder, or to no file of its own, is refused before
    // anything is loaded.
    void namesOfOtherFilesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << QStringLiteral("../lib/basic");
        QTest::newRow("subfolder") << QStringLiteral("sub/basic");
        QTest::newRow("absolute") << QStringLiteral("/tmp/basic");
        QTest::newRow("dots") << QStringLiteral("..");
        QTest::newRow("empty") << QString();
        QTest::newRow("suffix") << QStringLiteral("basic.so.1");
    }
    void namesOfOtherFilesAreRefused()
    {
        QFETCH(QString, name);
        QVERIFY2(basic::modulePath(name).isEmpty(), qPrintable(basic::modulePath(name)));
        QTest::ignoreMessage(QtWarningMsg,
            qPrintable(QStringLiteral("The module %1 is not in the program's library folder").arg(name)));
        QVERIFY(!basic::moduleEntry(name, "entry"));
    }
};

VELMAR_TEST(TestModules)
#include "tst_modules.moc"
