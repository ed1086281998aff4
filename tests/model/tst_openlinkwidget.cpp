#include <modelGui/openlinkwidget.h>

#include <modelTestSupport/testglobalproject.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QtTest>

namespace {

// Records the links it is asked to open and whether the popup was still shown then.
class LinkOpener : public modelTestSupport::TestGlobalProject
{
public:
    explicit LinkOpener(const QWidget* popup)
        : m_popup(popup)
    {
    }
    bool openLink(const QString& link, const QString& text) override
    {
        opened.append(link + QLatin1Char('|') + text);
        shownWhileOpening = m_popup->isVisible();
        return true;
    }

    QStringList opened;
    bool shownWhileOpening = true;

private:
    const QWidget* m_popup;
};

} // namespace

class TestOpenLinkWidget : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void shownLink_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("shown");
        const QString head(47, QLatin1Char('a'));
        const QString middle(155, QLatin1Char('b'));
        const QString tail(48, QLatin1Char('c'));
        QTest::newRow("250 characters") << head + middle + tail << head + " ... " + tail;
        const QString hundred = QString(100, QLatin1Char('x'));
        QTest::newRow("100 characters") << hundred << hundred;
        const QString markup = QStringLiteral("/docs/<b>plan</b> <img src=\"x.png\"> & more.pdf");
        QTest::newRow("markup") << markup << markup;
    }

    // Long links are shortened in the middle to 100 characters; the tool tip holds the whole.
    void shownLink()
    {
        QFETCH(QString, link);
        QFETCH(QString, shown);
        modelGui::OpenLinkWidget popup;
        popup.setLink(link);
        QCOMPARE(popup.linkLabel()->text(), shown);
        QCOMPARE(popup.linkLabel()->textFormat(), Qt::PlainText);
        // The tool tip reads as the link, whether it is drawn as markup or not.
        const QString tip = popup.linkLabel()->toolTip();
        QTextDocument drawn;
        if (Qt::mightBeRichText(tip))
            drawn.setHtml(tip);
        else
            drawn.setPlainText(tip);
        QCOMPARE(drawn.toPlainText(), link);
        QCOMPARE(popup.getLink(), link);
    }

    // Open hides the popup before the project opens the link.
    void openHidesFirst()
    {
        modelGui::OpenLinkWidget popup(nullptr, Qt::Popup);
        LinkOpener opener(&popup);
        popup.setLinkTarget(&opener);
        popup.setLink(QStringLiteral("/docs/plan.pdf"));
        popup.show();
        popup.findChild<QPushButton*>(QStringLiteral("pushButtonOpen"))->click();
        QCOMPARE(opener.opened, QStringList({"/docs/plan.pdf|"}));
        QVERIFY(!opener.shownWhileOpening);
        QVERIFY(!popup.isVisible());
    }
};

VELMAR_TEST(TestOpenLinkWidget)
#include "tst_openlinkwidget.moc"
