/*
 * Builds the export window from the base class's header, log and status label, and adds a progress
 * bar and one button that serves as Abort or Close. The running export drives it through
 * setProgress, message and error, each of which processes pending events, so a click on the button
 * can arrive in between. A click on Abort merely sets a flag, which the export has to poll through
 * isCanceled. setFinished turns the button back into Close before the modal run begins.
 */
#include "exportingdialog.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace domainBimGui {

namespace {

QString translated(const char* text)
{
    return QCoreApplication::translate("ExportingDialog", text);
}

} // namespace

ExportingDialog::ExportingDialog(QWidget* parent, Qt::WindowFlags flags)
    : ProgressLogDialog(parent, flags)
{
    setObjectName(QStringLiteral("ExportingDialog"));
    setWindowTitle(translated("Exporting ..."));
    resize(637, 567);
    // The base class stacks the parts in the order of the calls, so header, log and footer are
    // added from top to bottom.
    addHeader(48, QStringLiteral(":/opensave/Resources/opensave/inbox_out_32x32.png"), 32,
        translated("Export Model"));
    addLog(8, QStringLiteral("QTextBrowser { background-color: white; border: none; }"));

    auto* footer = new QFrame(this);
    footer->setObjectName(QStringLiteral("frameFooter"));
    footer->setStyleSheet(QStringLiteral("QFrame#frameFooter { background-color: #f3f3f3; }"));
    auto* footerColumn = new QVBoxLayout(footer);
    QLabel* label = createStatusLabel(footer);
    label->setFixedHeight(20);
    footerColumn->addWidget(label);
    auto* row = new QHBoxLayout;
    m_progressBar = new QProgressBar(footer);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setValue(0);
    row->addWidget(m_progressBar);
    m_button = new QPushButton(translated("Close"), footer);
    m_button->setObjectName(QStringLiteral("pushButtonClose"));
    row->addWidget(m_button);
    footerColumn->addLayout(row);
    addFooter(footer);
    connect(m_button, &QPushButton::clicked, this, &ExportingDialog::onButtonCloseClicked);
}

ExportingDialog::~ExportingDialog() = default;

void ExportingDialog::setProgress(double fraction)
{
    // A fraction outside 0 to 1 (or not a number) must not reach the integer conversion.
    const double percent = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0) * 100.0;
    // The cast truncates: 0.999 gives 99.9 and shows as 99, so 100 appears only once the full
    // fraction is reached.
    m_progressBar->setValue(static_cast<int>(percent));
    QCoreApplication::processEvents();
}

void ExportingDialog::message(const QString& text)
{
    appendParagraph(text);
}

void ExportingDialog::error(const QString& text)
{
    appendParagraph(QStringLiteral("<font color=\"#ff0000\">") + text + QStringLiteral("</font>"));
}

bool ExportingDialog::isCanceled() const
{
    return m_abortRequested;
}

void ExportingDialog::setAbortButton(bool abortable)
{
    m_abortable = abortable;
    if (abortable) {
        m_button->setText(translated("Abort"));
        m_button->setIcon(
            QIcon(QStringLiteral(":/addremove/Resources/addremove/delete_red_16x16.png")));
        m_button->show();
    } else {
        // The button stays out of sight until setFinished, or another call with true, shows it
        // again.
        m_button->hide();
    }
}

void ExportingDialog::setFinished(int delayMs)
{
    // Cleared before the modal run starts, so that a click now accepts the dialog instead of
    // asking for an abort.
    m_abortable = false;
    m_button->setText(translated("Close"));
    m_button->setIcon(QIcon());
    m_button->show();
    scrollLogToEnd();
    runFinished(delayMs);
}

void ExportingDialog::onButtonCloseClicked()
{
    if (!m_abortable) {
        accept();
        return;
    }
    // The dialog stays open, since the export is still on the call stack and stops only when it
    // next asks isCanceled.
    m_abortRequested = true;
    error(translated("Abort request by user, please wait ..."));
}

void ExportingDialog::appendParagraph(const QString& html)
{
    log()->append(html);
    QCoreApplication::processEvents();
}

} // namespace domainBimGui
