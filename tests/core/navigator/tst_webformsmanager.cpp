#include <navigator/webformsmanager.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using velmarCore::WebFormsManager;

class TestWebFormsManager : public QObject
{
    Q_OBJECT

private slots:
    void configurationRoundTrips_data()
    {
        QTest::addColumn<int>("bookmarks");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("three") << 3;
    }

    void configurationRoundTrips()
    {
        QFETCH(int, bookmarks);
        testSupport::TempFolder folder;
        const QString file = WebFormsManager::configFile(folder.filePath(QStringLiteral("p.pfs")));
        QCOMPARE(file, folder.filePath(QStringLiteral("p.global/cfgWebForms.xml")));
        QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("p.global"))));

        WebFormsManager written;
        for (int i = 0; i < bookmarks; ++i)
            written.addProjectBookmark(
                QStringLiteral("https://forms/%1").arg(i), QStringLiteral("Form %1").arg(i));
        written.setHomeForm(
            bookmarks ? QStringLiteral("https://forms/0") : QStringLiteral("LOCAL"));
        QVERIFY(written.writeXmlFile(file, QStringLiteral("webFormsConfig")));

        WebFormsManager read;
        read.addProjectBookmark(QStringLiteral("old"), QStringLiteral("replaced"));
        QVERIFY(read.readXmlFile(file));
        QCOMPARE(read.projectBookmarks().size(), bookmarks);
        for (int i = 0; i < bookmarks; ++i) {
            QCOMPARE(read.projectBookmarks().at(i).url, QStringLiteral("https://forms/%1").arg(i));
            QCOMPARE(read.projectBookmarks().at(i).name, QStringLiteral("Form %1").arg(i));
        }
        QCOMPARE(read.homeForm(), written.homeForm());
    }

    void homeFormRules()
    {
        testSupport::TempFolder folder;
        WebFormsManager manager;
        manager.setProjectDirectory(folder.path());
        manager.addProjectBookmark(QStringLiteral("https://b"), QStringLiteral("B"));
        manager.setHomeForm(folder.path() + QStringLiteral("/DbInputForm.html"));
        QCOMPARE(manager.homeForm(), QStringLiteral("local"));
        // The local form does not exist yet.
        QVERIFY(manager.resolveHomeForm().isEmpty());
        folder.writeFile(QStringLiteral("DbInputForm.html"), "<html/>");
        QCOMPARE(manager.resolveHomeForm(), folder.path() + QStringLiteral("/DbInputForm.html"));

        manager.setHomeForm(QStringLiteral("https://B"));
        QVERIFY(manager.homeForm().isEmpty());
        QCOMPARE(manager.resolveHomeForm(), folder.path() + QStringLiteral("/DbInputForm.html"));
        manager.setSources({QStringLiteral("https://source")});
        QCOMPARE(manager.resolveHomeForm(), QStringLiteral("https://source"));
        manager.setHomeForm(QStringLiteral("https://b"));
        QCOMPARE(manager.resolveHomeForm(), QStringLiteral("https://b"));
    }

    void bookmarksAreRenamedInPlaceAndCounted()
    {
        testSupport::TempFolder folder;
        WebFormsManager manager;
        manager.setProjectDirectory(folder.path());
        manager.setSources({QStringLiteral("https://global")});
        manager.setBookmark(QStringLiteral("https://a"), QStringLiteral("A"));
        manager.setBookmark(QStringLiteral("https://a"), QStringLiteral("renamed"));
        manager.setBookmark(QStringLiteral("https://b"), QString());
        manager.setBookmark(QString(), QStringLiteral("no address"));
        QCOMPARE(manager.projectBookmarks().size(), 1);
        QCOMPARE(manager.bookmarkName(QStringLiteral("https://a")), QStringLiteral("renamed"));
        QCOMPARE(manager.sourceCount(), 2);
        folder.writeFile(QStringLiteral("DbInputForm.html"), "<html/>");
        QCOMPARE(manager.sourceCount(), 3);
    }

    void theObserverHearsEverySetHomeForm()
    {
        WebFormsManager manager;
        int heard = 0;
        manager.setObserver([&heard] { ++heard; });
        manager.setHomeForm(QStringLiteral("local"));
        manager.setHomeForm(QStringLiteral("unknown"));
        QCOMPARE(heard, 2);
    }
};

VELMAR_TEST(TestWebFormsManager)
#include "tst_webformsmanager.moc"
