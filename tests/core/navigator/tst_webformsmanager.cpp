/*
 * Checks how the manager keeps a project's web form bookmarks, picks the home form and saves both.
 * The home form is stored as a short setting and turned into an address only by resolveHomeForm,
 * which weighs that setting against the global sources, a form file in the project folder and the
 * bookmarks. Bookmarks therefore have to be set before a home form that names one of them. The
 * tests go through XML files, variant maps and direct calls, with temporary folders where files
 * matter.
 */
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
        // A single bookmark has its own row because a lone entry can arrive as a plain map where
        // several arrive as a list.
        QTest::newRow("one") << 1;
        QTest::newRow("three") << 3;
    }

    void configurationRoundTrips()
    {
        QFETCH(int, bookmarks);
        testSupport::TempFolder folder;
        // The settings path comes from the project file's name: p.pfs gives the folder p.global
        // beside it.
        const QString file = WebFormsManager::configFile(folder.filePath(QStringLiteral("p.pfs")));
        QCOMPARE(file, folder.filePath(QStringLiteral("p.global/cfgWebForms.xml")));
        QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("p.global"))));

        WebFormsManager written;
        // The addresses rise with i, so the order of insertion equals the address order and the
        // entries can be compared by position later.
        for (int i = 0; i < bookmarks; ++i)
            written.setBookmark(
                QStringLiteral("https://forms/%1").arg(i), QStringLiteral("Form %1").arg(i));
        written.setHomeForm(
            bookmarks ? QStringLiteral("https://forms/0") : QStringLiteral("LOCAL"));
        QVERIFY(written.writeXmlFile(file, QStringLiteral("webFormsConfig")));

        WebFormsManager read;
        // This bookmark shows whether reading replaces or keeps: with three in the file it is gone
        // and the size is 3, with none it stays and the size is 1.
        read.setBookmark(QStringLiteral("old"), QStringLiteral("kept or replaced"));
        QVERIFY(read.readXmlFile(file));
        // An empty list in the file leaves the bookmarks held.
        QCOMPARE(read.projectBookmarks().size(), bookmarks ? bookmarks : 1);
        for (int i = 0; i < bookmarks; ++i) {
            QCOMPARE(read.projectBookmarks().at(i).url, QStringLiteral("https://forms/%1").arg(i));
            QCOMPARE(read.projectBookmarks().at(i).name, QStringLiteral("Form %1").arg(i));
        }
        // The comparison is with what the writer holds, not with the text passed to it, since
        // setHomeForm may store another form of its input.
        QCOMPARE(read.homeForm(), written.homeForm());
    }

    // Resolving tries the chosen home form first, then the first global source, then the local
    // form file. A chosen local form is an exception: while its file is missing the answer is
    // empty, although a bookmark is held.
    void homeFormRules()
    {
        testSupport::TempFolder folder;
        WebFormsManager manager;
        manager.setProjectDirectory(folder.path());
        manager.setBookmark(QStringLiteral("https://b"), QStringLiteral("B"));
        // The full path of the project's own form is stored as the word "local", so the setting
        // does not depend on where the project folder lies.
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
        // A home form that names a bookmark wins over the global source that was picked a moment
        // ago.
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
        // The address identifies a bookmark, so the second call changes the name and adds no
        // entry.
        manager.setBookmark(QStringLiteral("https://a"), QStringLiteral("renamed"));
        // A bookmark needs both a name and an address; this call and the next add nothing, and the
        // size stays 1.
        manager.setBookmark(QStringLiteral("https://b"), QString());
        manager.setBookmark(QString(), QStringLiteral("no address"));
        QCOMPARE(manager.projectBookmarks().size(), 1);
        QCOMPARE(manager.bookmarkName(QStringLiteral("https://a")), QStringLiteral("renamed"));
        // One global source and one bookmark make 2. The local form counts only while its file
        // exists, so writing it raises the count to 3 without any call to the manager.
        QCOMPARE(manager.sourceCount(), 2);
        folder.writeFile(QStringLiteral("DbInputForm.html"), "<html/>");
        QCOMPARE(manager.sourceCount(), 3);
    }

    // Bookmarks are kept in address order, which also picks the home form when nothing else
    // offers one.
    void bookmarksInAddressOrder()
    {
        WebFormsManager manager;
        manager.setBookmark(QStringLiteral("b.html"), QStringLiteral("B"));
        manager.setBookmark(QStringLiteral("a.html"), QStringLiteral("A"));
        // Renaming b.html does not move it: a.html stays first although it was added later.
        manager.setBookmark(QStringLiteral("b.html"), QStringLiteral("B2"));
        QCOMPARE(manager.toVariantMap({QStringLiteral("home")}),
            (QVariantMap {{"projectBookmarkList",
                QVariantList {QVariantMap {{"url", "a.html"}, {"name", "A"}},
                    QVariantMap {{"url", "b.html"}, {"name", "B2"}}}}}));
        // With no home form, sources or project folder set, the first bookmark by address is the
        // last resort.
        QCOMPARE(manager.resolveHomeForm(), QStringLiteral("a.html"));
    }

    void readingAMap_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QStringList>("bookmarks");
        QTest::addColumn<QString>("home");
        const auto entry = [](const char* url, const char* name) {
            return QVariantMap {{"url", url}, {"name", name}};
        };
        // The bookmarks come first, so that the home form may be one of them.
        QTest::newRow("file form, home a bookmark")
            << QVariantMap {{"webFormsConfig",
                   QVariantMap {{"home", "https://a"},
                       {"projectBookmarkList",
                           QVariantMap {{"projectBookmark", entry("https://a", "A")}}}}}}
            << true << QStringList {"https://a=A"} << "https://a";
        QTest::newRow("incomplete entries skipped, a later entry wins")
            << QVariantMap {{"projectBookmarkList",
                   QVariantList {entry("https://b", ""), entry("", "N"), entry("https://a", "A"),
                       entry("https://a", "A2")}}}
            << true << QStringList {"https://a=A2"} << "";
        // Nothing in the map was taken over, so the call answers false.
        QTest::newRow("empty list keeps the bookmarks")
            << QVariantMap {{"projectBookmarkList", QVariantList()}} << false
            << QStringList {"https://held=Held"} << "";
        // The answer is true although the home form is refused, so true does not mean that every
        // value was accepted.
        QTest::newRow("unknown home dropped") << QVariantMap {{"home", "https://elsewhere"}} << true
                                              << QStringList {"https://held=Held"} << "";
    }
    void readingAMap()
    {
        QFETCH(QVariantMap, map);
        QFETCH(bool, read);
        QFETCH(QStringList, bookmarks);
        QFETCH(QString, home);
        WebFormsManager manager;
        // One bookmark is held beforehand, so each row can tell a replaced list from one left
        // alone.
        manager.setBookmark(QStringLiteral("https://held"), QStringLiteral("Held"));
        QCOMPARE(manager.fromVariantMap(map), read);
        QStringList held;
        for (const WebFormsManager::Bookmark& bookmark : manager.projectBookmarks())
            held << bookmark.url + QLatin1Char('=') + bookmark.name;
        QCOMPARE(held, bookmarks);
        QCOMPARE(manager.homeForm(), home);
    }

    // A home form that was a bookmark goes with it; "local" and global forms stay when the
    // project closes.
    void homeFormGoesWithItsBookmark()
    {
        WebFormsManager manager;
        manager.setSources({QStringLiteral("https://global")});
        manager.setBookmark(QStringLiteral("https://a"), QStringLiteral("A"));
        manager.setBookmark(QStringLiteral("https://b"), QStringLiteral("B"));
        manager.setHomeForm(QStringLiteral("https://a"));
        // The first removal also clears the home form; the second finds nothing and answers false.
        QVERIFY(manager.removeBookmark(QStringLiteral("https://a")));
        QVERIFY(!manager.removeBookmark(QStringLiteral("https://a")));
        QVERIFY(manager.homeForm().isEmpty());
        QCOMPARE(manager.resolveHomeForm(), QStringLiteral("https://global"));

        manager.setHomeForm(QStringLiteral("https://b"));
        manager.clearProjectBookmarks();
        QVERIFY(manager.homeForm().isEmpty());
        // A new bookmark gives the next clearing something to remove, while the home form names a
        // source and must survive it.
        manager.setBookmark(QStringLiteral("https://c"), QStringLiteral("C"));
        manager.setHomeForm(QStringLiteral("https://global"));
        manager.clearProjectBookmarks();
        QCOMPARE(manager.homeForm(), QStringLiteral("https://global"));
        manager.setHomeForm(QStringLiteral("local"));
        manager.clearProjectBookmarks();
        QCOMPARE(manager.homeForm(), QStringLiteral("local"));
    }

    void theObserverHearsEverySetHomeForm()
    {
        WebFormsManager manager;
        int heard = 0;
        manager.setObserver([&heard] { ++heard; });
        manager.setHomeForm(QStringLiteral("local"));
        // This address is neither a bookmark nor a source, yet the observer is still called: it
        // reports each call to setHomeForm, not each accepted value.
        manager.setHomeForm(QStringLiteral("unknown"));
        QCOMPARE(heard, 2);
    }
};

VELMAR_TEST(TestWebFormsManager)
#include "tst_webformsmanager.moc"
