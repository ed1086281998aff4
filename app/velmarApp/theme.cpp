/*
 * Supplies the style sheets, the splash picture's path and the page addresses that the touch
 * window and its panels share, and puts buttons back at rest. The style functions keep no state
 * and hold their colours as literals, so a new shade has to be entered in several of them.
 */
#include "theme.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QUrl>

QString themeButtonStyle()
{
    return QStringLiteral("QToolButton, QDoubleSpinBox:up-button, QDoubleSpinBox:down-button { "
                          "border: 1px solid #d49e2c; background: #d49e2c; color: #000;    }");
}

QString themeButtonPressedStyle()
{
    return QStringLiteral("QToolButton, QDoubleSpinBox:up-button, QDoubleSpinBox:down-button { "
                          "border: none; background: #d49e2c; color: #fefefe; icon: }"
                          "QToolButton:pressed, QDoubleSpinBox:up-button:pressed, "
                          "QDoubleSpinBox:down-button:pressed { border: 1px solid #EBD099; "
                          "background: #EBD099; color: #000; }");
}

QString themeControlStyle(bool noHover)
{
    // The rules are alike in weight, and in a Qt style sheet the later one then wins. So the order
    // matters: rest, hover, pressed, disabled, checked. A pressed button under the pointer matches
    // both hover and pressed and gets #EBD099, because that rule comes later.
    QString style = QStringLiteral(
        "QToolButton, QDoubleSpinBox:up-button, QDoubleSpinBox:down-button { border: none; "
        "background: #d49e2c; color: #fefefe; }");
    if (!noHover)
        style += QStringLiteral("QToolButton:hover, QDoubleSpinBox:up-button:hover, "
                                "QDoubleSpinBox:down-button:hover { background: #E2BC70; "
                                "color: #fff; }");
    style += QStringLiteral(
        "QToolButton:pressed, QDoubleSpinBox:up-button:pressed, "
        "QDoubleSpinBox:down-button:pressed { background: #EBD099; color: #000; }"
        "QToolButton:disabled, QDoubleSpinBox:up-button:disabled, "
        "QDoubleSpinBox:down-button:disabled { border: 1px solid #ddd; background: #ddd; "
        "color: #aaa; }"
        "QToolButton:checked { background: #956E1F; color: #f00; }"
        "QDoubleSpinBox { border: 1px solid #d49e2c; selection-background-color: white; "
        "selection-color: black; }"
        "QDoubleSpinBox:up-button, QDoubleSpinBox::down-button { margin: 1px; }"
        "QDoubleSpinBox:up-arrow { image: url(:/arrows/Resources/arrows/navigate_up_32x32.png); }"
        "QDoubleSpinBox:down-arrow { image: "
        "url(:/arrows/Resources/arrows/navigate_down_32x32.png); }");
    return style;
}

void showButtonsAtRest(QWidget* panel)
{
    // Searches the whole tree below the panel, not just its direct children. Checked buttons stay
    // checked.
    for (QAbstractButton* button : panel->findChildren<QAbstractButton*>()) {
        // Lifts the button without a click, so no action is started.
        button->setDown(false);
        button->setAttribute(Qt::WA_UnderMouse, false);
        // Clearing the attribute does not repaint by itself.
        button->update();
    }
}

QString themeFrameStyle()
{
    // A QFrame rule also matches derived classes such as QLabel, so labels inside the frame get
    // this background too.
    return QStringLiteral("QFrame { background:#d49e2c; }");
}

QString whiteFrameStyle()
{
    return QStringLiteral(" QFrame{ background: #fff; border: 0px solid #fff; } ");
}

QString sortButtonActiveStyle()
{
    return QStringLiteral("border-bottom: 4px solid #d49e2c; background: #aaaaaa;");
}

QString sortButtonInactiveStyle()
{
    return QStringLiteral("border: none; background: #ddd;");
}

QString splashImagePath()
{
    return QStringLiteral(":/velmarZenta/Resources/splash - orange.png");
}

namespace {

QString pageBesideProgram(const QString& name)
{
    // Needs a living application object, since the program's folder is asked from it. Going
    // through QUrl turns a plain path, drive letter included, into a proper file address.
    return QUrl::fromLocalFile(
        QCoreApplication::applicationDirPath() + QStringLiteral("/Resources/") + name)
        .toString();
}

} // namespace

QString projectListQmlUrl()
{
    return pageBesideProgram(QStringLiteral("LastProjects - orange.qml"));
}

QString viewpointListQmlUrl()
{
    return pageBesideProgram(QStringLiteral("viewpointlist - orange.qml"));
}
