/*
 * Checks decideLink as a table: each row gives a link, a project folder and extra suffixes, and
 * states whether the link loads in the page, opens on the desktop or is refused, and with which
 * URL. decisions_data() fills the columns and decisions() runs once per row, so a new case needs
 * only a new row.
 */
#include <webforms/webformlinks.h>

#include <testSupport/testregistry.h>

#include <QtTest>

using velmarCoreGui::LinkDecision;

// addColumn and QFETCH need the enum known to Qt's meta-type system. The macro has to stand
// outside any namespace and before the first use.
Q_DECLARE_METATYPE(LinkDecision::Action)

// What a clicked link of a web form does.
class TestWebFormLinks : public QObject
{
    Q_OBJECT

private slots:
    void decisions_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("projectDirectory");
        QTest::addColumn<QStringList>("suffixes");
        QTest::addColumn<LinkDecision::Action>("action");
        QTest::addColumn<QUrl>("url");

        const QString dir = QStringLiteral("/p");
        const QStringList none;
        QTest::newRow("project link") << "velmarproject://forms/a.html" << dir << none
                                      << LinkDecision::LoadInPage
                                      << QUrl::fromLocalFile(QStringLiteral("/p/forms/a.html"));
        QTest::newRow("project link in other case keeps the file's case")
            << "VelmarPROJECT://forms/Big.HTML" << dir << none << LinkDecision::LoadInPage
            << QUrl::fromLocalFile(QStringLiteral("/p/forms/Big.HTML"));
        QTest::newRow("project link keeps query and fragment")
            << "velmarproject://forms/a.html?id=7#top" << dir << none << LinkDecision::LoadInPage
            << QUrl(QStringLiteral("file:///p/forms/a.html?id=7#top"));
        QTest::newRow("project link inside after dot-dot")
            << "velmarproject://forms/../b.html" << dir << none << LinkDecision::LoadInPage
            << QUrl::fromLocalFile(QStringLiteral("/p/b.html"));
        // The dots are resolved before the check: /p/forms/../../etc/passwd is /etc/passwd,
        // outside /p, while the row above ends at /p/b.html and is allowed.
        QTest::newRow("project link leaving the folder")
            << "velmarproject://forms/../../etc/passwd" << dir << none << LinkDecision::Refuse
            << QUrl();
        QTest::newRow("project link leaving through an encoded dot-dot")
            << "velmarproject://forms/%2e%2e/%2E%2E/etc/passwd" << dir << none
            << LinkDecision::Refuse << QUrl();
        // /p2/x.html begins with the text "/p" but isn't inside /p, so comparing only the
        // beginnings would give the wrong answer.
        QTest::newRow("project link into a sibling with the same start")
            << "velmarproject://forms/../../p2/x.html" << dir << none << LinkDecision::Refuse << QUrl();
        QTest::newRow("project link without a project")
            << "velmarproject://forms/a.html" << QString() << none << LinkDecision::Refuse
            << QUrl();
        QTest::newRow("pdf goes to the desktop") << "http://h/doc.pdf" << dir << none
                                                 << LinkDecision::OpenOnDesktop
                                                 << QUrl(QStringLiteral("http://h/doc.pdf"));
        // Suffixes are compared with case, so .PDF isn't taken for .pdf.
        QTest::newRow("PDF in upper case loads in the page")
            << "http://h/doc.PDF" << dir << none << LinkDecision::LoadInPage
            << QUrl(QStringLiteral("http://h/doc.PDF"));
        QTest::newRow("zip") << "file:///d/a.zip" << dir << none << LinkDecision::OpenOnDesktop
                             << QUrl(QStringLiteral("file:///d/a.zip"));
        QTest::newRow("packed project") << "http://h/p.zra" << dir << none
                                        << LinkDecision::OpenOnDesktop
                                        << QUrl(QStringLiteral("http://h/p.zra"));
        QTest::newRow("added suffix") << "http://h/plan.dwg" << dir << QStringList {".dwg"}
                                      << LinkDecision::OpenOnDesktop
                                      << QUrl(QStringLiteral("http://h/plan.dwg"));
        QTest::newRow("without the suffix") << "http://h/plan.dwg" << dir << none
                                            << LinkDecision::LoadInPage
                                            << QUrl(QStringLiteral("http://h/plan.dwg"));
        // Every string ends with an empty one, so without this rule a single empty entry would
        // send each ordinary link to the desktop.
        QTest::newRow("an empty suffix catches nothing")
            << "http://h/page.html" << dir << QStringList {QString()} << LinkDecision::LoadInPage
            << QUrl(QStringLiteral("http://h/page.html"));
    }
    void decisions()
    {
        QFETCH(QString, link);
        QFETCH(QString, projectDirectory);
        QFETCH(QStringList, suffixes);
        QFETCH(LinkDecision::Action, action);
        QFETCH(QUrl, url);
        const LinkDecision decision
            = velmarCoreGui::decideLink(QUrl(link), projectDirectory, suffixes);
        QCOMPARE(decision.action, action);
        // A refused link has no URL to follow, so the empty URL in those rows is only a filler and
        // isn't compared.
        if (action != LinkDecision::Refuse)
            QCOMPARE(decision.url, url);
    }
};

VELMAR_TEST(TestWebFormLinks)
#include "tst_webformlinks.moc"
