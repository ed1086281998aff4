#include <modelGui/panelfold.h>

#include <testSupport/testregistry.h>

#include <QImage>
#include <QToolButton>
#include <QtTest>

namespace {

QImage iconImage(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage();
}

QImage arrow(const char* name)
{
    return iconImage(QIcon(QPixmap(QStringLiteral(":/arrows/Resources/arrows/%1").arg(
        QLatin1String(name)))));
}

} // namespace

// Folding a panel with its button: the arrow follows the panel's state.
class TestPanelFold : public QObject
{
    Q_OBJECT

private slots:
    void toggleFoldsAndUnfolds()
    {
        QWidget window;
        auto* panel = new QWidget(&window);
        auto* button = new QToolButton(&window);
        window.show();
        QVERIFY(panel->isVisible());

        modelGui::toggleWidgetVisibility(panel, button);
        QVERIFY(panel->isHidden());
        QCOMPARE(iconImage(button->icon()), arrow("navigate_up_office_16x16.png"));
        QVERIFY(!button->icon().isNull());

        modelGui::toggleWidgetVisibility(panel, button);
        QVERIFY(panel->isVisible());
        QCOMPARE(iconImage(button->icon()), arrow("navigate_down_office_16x16.png"));

        // A panel whose window is not shown yet counts by its own state.
        QWidget hiddenWindow;
        auto* inner = new QWidget(&hiddenWindow);
        modelGui::toggleWidgetVisibility(inner, button);
        QVERIFY(inner->isHidden());
    }
};

VELMAR_TEST(TestPanelFold)
#include "tst_panelfold.moc"
