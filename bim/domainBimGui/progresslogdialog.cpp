#include "progresslogdialog.h"

#include <basicGui/promptservice.h>

#include <basic/scriptedcall.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace domainBimGui {

ProgressLogDialog::ProgressLogDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_column(new QVBoxLayout(this))
{
    m_column->setSpacing(0);
    m_column->setContentsMargins(0, 0, 0, 0);
    setWindowModality(Qt::ApplicationModal);
    m_closeTimer.setSingleShot(true);
    connect(&m_closeTimer, &QTimer::timeout, this, &ProgressLogDialog::closeIfNotClicked);
}

ProgressLogDialog::~ProgressLogDialog() = default;

void ProgressLogDialog::status(const QString& text)
{
    if (m_statusLabel)
        m_statusLabel->setText(text);
    QCoreApplication::processEvents();
}

void ProgressLogDialog::setPrefix(const QString& prefix)
{
    m_prefix = prefix;
}

QString ProgressLogDialog::prefix() const
{
    return m_prefix;
}

bool ProgressLogDialog::clicked() const
{
    return m_clicked;
}

void ProgressLogDialog::closeIfNotClicked()
{
    if (!m_clicked)
        accept();
}

void ProgressLogDialog::addHeader(
    int minimumHeight, const QString& iconPath, int iconSize, const QString& title)
{
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frameHeader"));
    frame->setMinimumHeight(minimumHeight);
    frame->setStyleSheet(
        QStringLiteral("QFrame#frameHeader { background-color: white; border: none;"
                       " border-bottom: 1px solid #cccccc; }"
                       " QLabel { background: transparent; border: none; }"));
    auto* row = new QHBoxLayout(frame);
    auto* icon = new QLabel(frame);
    icon->setObjectName(QStringLiteral("labelIcon"));
    icon->setFixedSize(iconSize, iconSize);
    icon->setScaledContents(true);
    icon->setPixmap(QPixmap(iconPath));
    row->addWidget(icon);
    m_titleLabel = new QLabel(title, frame);
    m_titleLabel->setObjectName(QStringLiteral("labelTitle"));
    QFont font = m_titleLabel->font();
    font.setPointSize(12);
    m_titleLabel->setFont(font);
    row->addWidget(m_titleLabel);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_column->addWidget(frame);
}

void ProgressLogDialog::addLog(int pointSize, const QString& styleSheet)
{
    m_log = new QTextBrowser(this);
    m_log->setObjectName(QStringLiteral("textBrowser"));
    QFont font = m_log->font();
    font.setPointSize(pointSize);
    m_log->setFont(font);
    m_log->setStyleSheet(styleSheet);
    // Presses on the text arrive at the viewport, presses on the scroll bar at the bar.
    m_log->installEventFilter(this);
    m_log->viewport()->installEventFilter(this);
    m_log->verticalScrollBar()->installEventFilter(this);
    m_column->addWidget(m_log);
}

void ProgressLogDialog::addFooter(QFrame* footer)
{
    m_column->addWidget(footer);
}

QLabel* ProgressLogDialog::createStatusLabel(QWidget* parent)
{
    m_statusLabel = new QLabel(parent);
    m_statusLabel->setObjectName(QStringLiteral("labelProgress"));
    return m_statusLabel;
}

QTextBrowser* ProgressLogDialog::log() const
{
    return m_log;
}

QLabel* ProgressLogDialog::titleLabel() const
{
    return m_titleLabel;
}

QLabel* ProgressLogDialog::statusLabel() const
{
    return m_statusLabel;
}

void ProgressLogDialog::scrollLogToEnd()
{
    QScrollBar* bar = m_log->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void ProgressLogDialog::runFinished(int delayMs)
{
    // A script or a remote command goes on at once: a log that would close by itself needs
    // nobody, one that stays (a failure) is shown as a notice, its text in the call's answer.
    if (basic::ScriptedCall::active()) {
        if (delayMs <= 0) {
            const QString title = m_titleLabel ? m_titleLabel->text() : windowTitle();
            basicGui::prompts().notice(parentWidget(), basicGui::IPromptService::Icon::Warning,
                title, m_log ? m_log->toPlainText() : QString());
        }
        return;
    }
    if (delayMs > 0)
        m_closeTimer.start(delayMs);
    else
        m_closeTimer.stop();
    basicGui::prompts().runDialog(this);
    m_closeTimer.stop();
}

void ProgressLogDialog::showFinished(int delayMs)
{
    if (delayMs > 0)
        m_closeTimer.start(delayMs);
    else
        m_closeTimer.stop();
    setAttribute(Qt::WA_DeleteOnClose);
    // Qt takes a window's modality when it is shown: a window made modeless while it stands
    // modal would still hold every other window when it closes, and they would take no click
    // or key from then on. It steps down for a moment and comes back modeless.
    if (isVisible() && windowModality() != Qt::NonModal)
        hide();
    setWindowModality(Qt::NonModal);
    show();
}

bool ProgressLogDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel)
        m_clicked = true;
    return QDialog::eventFilter(watched, event);
}

} // namespace domainBimGui
