/*
 * Builds a progress panel in code and fills it on request. The child widgets belong to their Qt
 * parents; ui only points to them. The title text and closeButtonShown together decide in
 * updateTitleBar whether the title bar is seen, so whatever changes one of them has to call it
 * afterwards. The panel does not close itself: a click on its button goes to the receiver given to
 * connectClose.
 */
#include "webformsprogresswidget.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTextBrowser>
#include <QToolButton>

#include <cmath>

namespace velmarCoreGui {

WebFormsProgressWidget::WebFormsProgressWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setObjectName(QStringLiteral("WebFormsProgressWidget"));
    resize(335, 175);
    // The type selector also matches subclasses, so the labels and the log, which are QFrames too,
    // get the white background.
    setStyleSheet(QStringLiteral("QFrame\n{\n\tbackground: #fff;\n}"));
    auto* outer = new QGridLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    ui.frameTitle = new QFrame(this);
    ui.frameTitle->setObjectName(QStringLiteral("frameTitle"));
    ui.frameTitle->setFixedHeight(26);
    // The sheet of the nearer widget wins, so the title bar and the label in it are grey despite
    // the panel's sheet.
    ui.frameTitle->setStyleSheet(QStringLiteral("QFrame { border: none; background: #f3f3f3; }"));
    auto* titleRow = new QHBoxLayout(ui.frameTitle);
    titleRow->setSpacing(1);
    titleRow->setContentsMargins(5, 1, 5, 1);
    ui.labelTitle = new QLabel(ui.frameTitle);
    ui.labelTitle->setObjectName(QStringLiteral("labelTitle"));
    ui.labelTitle->setMinimumWidth(300);
    ui.toolButtonClose = new QToolButton(ui.frameTitle);
    ui.toolButtonClose->setObjectName(QStringLiteral("toolButtonClose"));
    ui.toolButtonClose->setFixedSize(24, 24);
    ui.toolButtonClose->setIcon(
        QIcon(QStringLiteral(":/addremove/Resources/addremove/delete_blue_16x16.png")));
    ui.toolButtonClose->setIconSize(QSize(24, 24));
    ui.toolButtonClose->setAutoRaise(true);
    titleRow->addWidget(ui.labelTitle);
    titleRow->addWidget(ui.toolButtonClose);
    outer->addWidget(ui.frameTitle, 0, 0);

    ui.frameMain = new QFrame(this);
    ui.frameMain->setObjectName(QStringLiteral("frameMain"));
    ui.frameMain->setMinimumWidth(300);
    // The object name limits the border to this frame. A bare "QFrame" would also draw it around
    // the label and the log.
    ui.frameMain->setStyleSheet(QStringLiteral("QFrame#frameMain { border: 1px solid #ddd; }"));
    auto* main = new QGridLayout(ui.frameMain);
    main->setSpacing(6);
    main->setContentsMargins(9, 9, 9, 9);
    ui.textBrowser = new QTextBrowser(ui.frameMain);
    ui.textBrowser->setObjectName(QStringLiteral("textBrowser"));
    ui.textBrowser->setFrameShape(QFrame::NoFrame);
    ui.textBrowser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.label = new QLabel(ui.frameMain);
    ui.label->setObjectName(QStringLiteral("label"));
    ui.progressBar = new QProgressBar(ui.frameMain);
    ui.progressBar->setObjectName(QStringLiteral("progressBar"));
    // The range matches the percentage that setValue passes on.
    ui.progressBar->setRange(0, 100);
    // The rows above the log stay empty and take no room.
    main->addWidget(ui.textBrowser, 3, 0);
    main->addWidget(ui.label, 4, 0);
    main->addWidget(ui.progressBar, 5, 0);
    outer->addWidget(ui.frameMain, 1, 0);

    // Has to come last, as it uses the widgets created above.
    reset();
}

WebFormsProgressWidget::~WebFormsProgressWidget() = default;

void WebFormsProgressWidget::updateTitleBar()
{
    // A title such as "Import" shows the bar even without the button, and the button shows it even
    // without a title.
    ui.frameTitle->setVisible(closeButtonShown || !ui.labelTitle->text().isEmpty());
}

void WebFormsProgressWidget::setTitle(const QString& title)
{
    ui.labelTitle->setText(title);
    updateTitleBar();
}

void WebFormsProgressWidget::setCloseButtonVisible(bool visible)
{
    // Stored before updateTitleBar, which reads it.
    closeButtonShown = visible;
    ui.toolButtonClose->setVisible(visible);
    updateTitleBar();
}

// A hidden log gives its room to the rest of the panel. This switch and the two below do not touch
// the content, and reset() does not turn them back.
void WebFormsProgressWidget::setLogVisible(bool visible)
{
    ui.textBrowser->setVisible(visible);
}

void WebFormsProgressWidget::setBarVisible(bool visible)
{
    ui.progressBar->setVisible(visible);
}

void WebFormsProgressWidget::setLabelVisible(bool visible)
{
    ui.label->setVisible(visible);
}

void WebFormsProgressWidget::appendMessage(const QString& text)
{
    ui.textBrowser->append(text);
}

void WebFormsProgressWidget::clearMessages()
{
    ui.textBrowser->clear();
}

void WebFormsProgressWidget::setLabelText(const QString& text)
{
    ui.label->setText(text);
}

void WebFormsProgressWidget::setValue(double fraction)
{
    // The page hands any number: one that is not a fraction still shows a percentage.
    const double percent = std::isnan(fraction) ? 0.0 : qBound(0.0, fraction * 100, 100.0);
    // 0.256 gives 25.6 and shows 25, while 1.7 is held at 100 and -1 at 0. NaN is sorted out
    // beforehand because its conversion to int is undefined.
    ui.progressBar->setValue(int(percent));
}

void WebFormsProgressWidget::reset()
{
    ui.labelTitle->clear();
    ui.textBrowser->clear();
    ui.label->clear();
    ui.progressBar->setValue(0);
    // Follows the clearing of the title, so that the title bar, checked again in this call, is
    // hidden as well.
    setCloseButtonVisible(false);
}

// The slot is the text made by SLOT(), which is checked only at run time. Each call adds a
// connection: connecting the same slot twice runs it twice per click.
void WebFormsProgressWidget::connectClose(QObject* receiver, const char* slot)
{
    connect(ui.toolButtonClose, SIGNAL(clicked()), receiver, slot);
}

} // namespace velmarCoreGui
