/*
 * Collects the save log as one growing HTML string and sets it into the text browser again with
 * each addition. addLine opens the numbered table rows, message and error append to whatever is
 * open, and endRow and endTable supply the closing tags. Both finishing methods swap the status
 * label for the Close button: finish then runs the dialog modally, while finishShown leaves it
 * standing on its own.
 */
#include "savingprogressdialog.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextBrowser>

namespace domainBimGui {

namespace {

QString translated(const char* text)
{
    return QCoreApplication::translate("SavingProgressDialog", text);
}

const QString LineBreak = QStringLiteral("<br>");

} // namespace

SavingProgressDialog::SavingProgressDialog(QWidget* parent, Qt::WindowFlags flags)
    : ProgressLogDialog(parent, flags)
{
    setObjectName(QStringLiteral("SavingProgressDialog"));
    setWindowTitle(translated("Saving ..."));
    resize(775, 479);
    addHeader(78, QStringLiteral(":/opensave/Resources/opensave/floppy_disk_64x64.png"), 64,
        translated("Saving Project"));
    addLog(10,
        QStringLiteral("QTextBrowser { padding: 10px; background-color: #fefefe; color: #888888;"
                       " border: none; }"));

    auto* footer = new QFrame(this);
    footer->setObjectName(QStringLiteral("frameFooter"));
    footer->setMinimumHeight(38);
    footer->setStyleSheet(QStringLiteral("QFrame#frameFooter { background-color: #f3f3f3; }"));
    auto* row = new QHBoxLayout(footer);
    QLabel* label = createStatusLabel(footer);
    label->setStyleSheet(QStringLiteral("QLabel { padding: 10px; color: black; }"));
    row->addWidget(label);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_closeButton = new QPushButton(translated("Close"), footer);
    m_closeButton->setObjectName(QStringLiteral("pushButtonClose"));
    // Hidden during the save; finish and finishShown bring it up.
    m_closeButton->hide();
    row->addWidget(m_closeButton);
    addFooter(footer);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

SavingProgressDialog::~SavingProgressDialog() = default;

// This dialog has no bar, so the fraction is dropped, and no events are processed here.
void SavingProgressDialog::setProgress(double)
{
}

void SavingProgressDialog::message(const QString& text)
{
    appendHtml(text);
}

void SavingProgressDialog::error(const QString& text)
{
    // appendHtml puts the prefix in front of any text, so it is emptied for this one call and
    // restored afterwards.
    const QString kept = prefix();
    setPrefix(QString());
    appendHtml(
        QStringLiteral("<font color=\"#ff0000\">") + text + QStringLiteral("</font>") + LineBreak);
    setPrefix(kept);
}

void SavingProgressDialog::appendHtml(const QString& text)
{
    m_html += prefix() + text;
    showLog();
    QCoreApplication::processEvents();
}

void SavingProgressDialog::addLine(const QString& text)
{
    // A count of 0 means that no table is open. With two rows written, the next call closes row 2
    // and starts the one labelled "3. ".
    if (m_lineCount < 1)
        m_html += QStringLiteral("<table cellpadding=\"0\" cellspacing=\"0\">");
    else
        endRow();
    ++m_lineCount;
    // Only the number goes through arg; the text is appended separately, so a percent sign in it
    // is not taken for a placeholder.
    m_html += QStringLiteral("<tr><td align=\"right\">%1. </td><td>").arg(m_lineCount);
    appendHtml(text);
}

void SavingProgressDialog::endRow()
{
    // One break at most is dropped: "done<br>" becomes "done</td></tr>", which spares the row an
    // empty last line.
    if (m_html.endsWith(LineBreak, Qt::CaseInsensitive))
        m_html.chop(LineBreak.size());
    m_html += QStringLiteral("</td></tr>");
}

void SavingProgressDialog::endTable()
{
    if (m_lineCount < 1)
        return;
    // The browser is not refreshed here; the closing tags reach it with the next appendHtml.
    endRow();
    m_lineCount = 0;
    m_html += QStringLiteral("</table>");
}

void SavingProgressDialog::setTitle(const QString& text)
{
    titleLabel()->setText(text);
}

void SavingProgressDialog::finish(int delayMs)
{
    statusLabel()->hide();
    m_closeButton->show();
    scrollLogToEnd();
    runFinished(delayMs);
}

void SavingProgressDialog::finishShown(int delayMs)
{
    statusLabel()->hide();
    m_closeButton->show();
    scrollLogToEnd();
    // From here on the dialog ends its own life on closing, so it must be allocated with new and
    // not used after that.
    showFinished(delayMs);
}

const QString& SavingProgressDialog::html() const
{
    return m_html;
}

int SavingProgressDialog::lineCount() const
{
    return m_lineCount;
}

void SavingProgressDialog::showLog()
{
    // The text is set as a whole because one row can grow over several calls, which separate
    // paragraphs could not do.
    log()->setHtml(m_html);
    scrollLogToEnd();
}

} // namespace domainBimGui
