/*
 * Builds the common window of the import dialogs and steers an import from start to close.
 * setupFrame creates the widgets and setUpFrame connects them, in that order, before anything else
 * touches the frame. The import then runs through open, or through importAtOnce in batch mode, and
 * both end in runImport. importFile blocks that call, so the progress methods process pending
 * events to keep the window alive and let a click on Cancel through. Cancelling during a run only
 * sets a flag, which open evaluates once importFile has returned.
 */
#include "importdialogframe.h"

#include <domainBim/importoptions.h>

#include <basicGui/promptservice.h>
#include <basicGui/widgethelpers.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace datamodelBoqGui {

namespace {

constexpr int AcceptDelayMs = 3000;

} // namespace

// Lays out header, options, log, status line, progress bar and buttons in six grid rows. The
// context is the translation context in which the fixed texts are looked up, while headerText is
// shown as passed.
void ImportFrameForm::setupFrame(
    QDialog* dialog, const char* context, const QString& headerText, QFrame* options)
{
    const auto text
        = [context](const char* source) { return QCoreApplication::translate(context, source); };
    gridLayout = new QGridLayout(dialog);
    gridLayout->setSpacing(6);
    gridLayout->setContentsMargins(11, 11, 11, 11);

    frameHeader = new QFrame(dialog);
    // The style sheet below selects the frame by this object name. Without it the white background
    // and the border would not apply.
    frameHeader->setObjectName(QStringLiteral("frameHeader"));
    frameHeader->setMinimumHeight(75);
    frameHeader->setStyleSheet(
        QStringLiteral("QFrame#frameHeader { background-color: white; border: 1px solid #989898; }"
                       " QLabel { background: transparent; border: none; }"));
    auto* headerRow = new QHBoxLayout(frameHeader);
    auto* texts = new QVBoxLayout;
    labelHeader = new QLabel(headerText, frameHeader);
    labelHeader->setObjectName(QStringLiteral("labelHeader"));
    labelFileName = new QLabel(text("file ..."), frameHeader);
    labelFileName->setObjectName(QStringLiteral("labelFileName"));
    QFont bold = labelFileName->font();
    bold.setBold(true);
    labelFileName->setFont(bold);
    // Allows the label to become narrower than its text. Otherwise a long path would force the
    // dialog to its full width, and showFileName could never shorten it.
    labelFileName->setMinimumWidth(1);
    texts->addWidget(labelHeader);
    texts->addWidget(labelFileName);
    headerRow->addLayout(texts, 1);
    label = new QLabel(frameHeader);
    label->setObjectName(QStringLiteral("label"));
    label->setFixedSize(64, 64);
    label->setPixmap(dialog->style()->standardIcon(QStyle::SP_FileIcon).pixmap(64, 64));
    headerRow->addWidget(label);
    gridLayout->addWidget(frameHeader, 0, 0);

    // Makes the dialog the parent of the options frame, so the dialog also deletes it.
    options->setParent(dialog);
    gridLayout->addWidget(options, 1, 0);

    textBrowserLog = new QTextBrowser(dialog);
    textBrowserLog->setObjectName(QStringLiteral("textBrowserLog"));
    textBrowserLog->setReadOnly(true);
    textBrowserLog->setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; }"));
    gridLayout->addWidget(textBrowserLog, 2, 0);
    // Extra height goes to the log alone.
    gridLayout->setRowStretch(2, 1);

    labelProgressLine = new QLabel(dialog);
    labelProgressLine->setObjectName(QStringLiteral("labelProgressLine"));
    labelProgressLine->setMinimumHeight(24);
    labelProgressLine->setIndent(10);
    labelProgressLine->setStyleSheet(QStringLiteral("background-color: white;"));
    gridLayout->addWidget(labelProgressLine, 3, 0);

    progressBar = new QProgressBar(dialog);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    gridLayout->addWidget(progressBar, 4, 0);

    layoutOpenClose = new QHBoxLayout;
    layoutOpenClose->setObjectName(QStringLiteral("layoutOpenClose"));
    checkBoxApplyToAll = new QCheckBox(text("Apply to all"), dialog);
    checkBoxApplyToAll->setObjectName(QStringLiteral("checkBoxApplyToAll"));
    pushButtonOpen = new QPushButton(text("Open"), dialog);
    pushButtonOpen->setObjectName(QStringLiteral("pushButtonOpen"));
    pushButtonCancel = new QPushButton(text("Cancel"), dialog);
    pushButtonCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    // Return confirms a field; it never starts the import or closes the dialog.
    pushButtonOpen->setAutoDefault(false);
    pushButtonCancel->setAutoDefault(false);
    layoutOpenClose->addWidget(checkBoxApplyToAll);
    layoutOpenClose->addStretch(1);
    layoutOpenClose->addWidget(pushButtonOpen);
    layoutOpenClose->addWidget(pushButtonCancel);
    gridLayout->addLayout(layoutOpenClose, 5, 0);
}

// Only stores the arguments. m_frame is set in setUpFrame, which has to run before the dialog is
// shown or reports progress.
ImportDialogFrame::ImportDialogFrame(
    domainBim::ImportOptions& options, const QString& fileName, const QString& title)
    : QDialog(nullptr)
    , m_options(options)
    , m_fileName(fileName)
    , m_title(title)
{
}

ImportDialogFrame::~ImportDialogFrame() = default;

void ImportDialogFrame::setUpFrame(ImportFrameForm* form)
{
    m_frame = form;
    m_frame->labelFileName->installEventFilter(this);
    m_frame->textBrowserLog->installEventFilter(this);
    // Mouse events of a text browser arrive at its viewport, and the scroll bar is a widget of its
    // own, so both need the filter besides the browser itself.
    m_frame->textBrowserLog->viewport()->installEventFilter(this);
    m_frame->textBrowserLog->verticalScrollBar()->installEventFilter(this);
    connect(m_frame->pushButtonOpen, &QPushButton::clicked, this, &ImportDialogFrame::open);
    connect(m_frame->pushButtonCancel, &QPushButton::clicked, this, &ImportDialogFrame::cancel);
}

// Batch route: shows the window without waiting for an answer and returns when the import has
// ended. Open is disabled first, because events processed during the run could otherwise start a
// second import.
void ImportDialogFrame::importAtOnce()
{
    setModal(true);
    m_frame->pushButtonOpen->setEnabled(false);
    show();
    prepareBatchImport();
    runImport();
}

// Progress ------------------------------------------------------------------------------------

void ImportDialogFrame::clear()
{
}

// Expects a fraction from 0 to 1 and cuts off decimals, so 0.256 shows as 25 percent.
void ImportDialogFrame::setProgress(double fraction)
{
    m_frame->progressBar->setValue(int(fraction * 100.0));
    QCoreApplication::processEvents();
}

// The text is escaped because the log takes HTML; a name such as "<A>" would otherwise vanish as a
// tag.
void ImportDialogFrame::message(const QString& text)
{
    appendLog(text.toHtmlEscaped());
    QCoreApplication::processEvents();
}

void ImportDialogFrame::error(const QString& text)
{
    appendLog(QStringLiteral("<font color=\"#f00\">%1</font>").arg(text.toHtmlEscaped()));
    QCoreApplication::processEvents();
}

void ImportDialogFrame::status(const QString& text)
{
    m_frame->labelProgressLine->setText(text);
    QCoreApplication::processEvents();
}

void ImportDialogFrame::setPrefix(const QString&)
{
}

QString ImportDialogFrame::prefix() const
{
    return QString();
}

// The running import has to ask for this itself, since nothing interrupts importFile from outside.
bool ImportDialogFrame::isCanceled() const
{
    return m_cancelRequested;
}

void ImportDialogFrame::setBusy(bool)
{
}

void ImportDialogFrame::appendLog(const QString& html)
{
    // One paragraph per line; the span keeps an escaped line from being taken as plain text.
    m_frame->textBrowserLog->append(QStringLiteral("<span>%1</span>").arg(html));
}

// Import --------------------------------------------------------------------------------------

void ImportDialogFrame::runImport()
{
    m_busy = true;
    // Reset at the start, so clicks made in the log before the import don't count.
    m_interacted = false;
    m_importResult = importFile();
    m_busy = false;
}

// When prepareImport refuses, the dialog stays open and Open stays enabled, so the user can change
// the input and try again.
void ImportDialogFrame::open()
{
    if (!prepareImport())
        return;
    m_frame->pushButtonOpen->setEnabled(false);
    runImport();
    if (m_cancelRequested) {
        basicGui::information(nullptr, m_title, tr("Import aborted by user."));
        deleteModel();
        // Calls the base class directly. The reject of this class leads to cancel, which would
        // accept the dialog if the import had returned a positive result.
        QDialog::reject();
        return;
    }
    if (m_importResult > 0)
        m_frame->pushButtonCancel->setText(tr("Close"));
    // A click or wheel turn in the log during the run keeps the dialog from closing at once, so
    // the messages can still be read.
    if (m_options.applyToAll || !m_interacted)
        accept();
    else
        QTimer::singleShot(AcceptDelayMs, this, &ImportDialogFrame::acceptIfNoInteraction);
}

// During a run this only sets the flag and logs a message; closing now would pull the window away
// from under importFile. When idle, it accepts after a successful import and rejects otherwise.
void ImportDialogFrame::cancel()
{
    m_cancelRequested = true;
    if (m_busy) {
        error(tr("Abort request by user, please wait ..."));
        return;
    }
    if (m_importResult > 0)
        accept();
    else
        QDialog::reject();
}

void ImportDialogFrame::acceptIfNoInteraction()
{
    if (!m_interacted)
        accept();
    else
        m_interacted = false;
}

// Escape and the window's close button end up here in a QDialog. Sending them to cancel gives them
// the same effect as the Cancel button, so they can't close the window in the middle of an import.
void ImportDialogFrame::reject()
{
    cancel();
}

bool ImportDialogFrame::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Resize:
        showFileName();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        // Only the log and its parts count as interaction; the file name label is watched for its
        // size alone.
        if (watched == m_frame->textBrowserLog || watched == m_frame->textBrowserLog->viewport()
            || watched == m_frame->textBrowserLog->verticalScrollBar())
            m_interacted = true;
        break;
    default:
        break;
    }
    // The event is passed on, so scrolling and selecting in the log work as usual.
    return QDialog::eventFilter(watched, event);
}

// Shortens the path from the left, so the file name at its end stays visible. It starts from the
// full path each time, so a wider window shows more of it again.
void ImportDialogFrame::showFileName()
{
    basicGui::setElidedText(
        m_frame->labelFileName, QDir::toNativeSeparators(m_fileName), Qt::ElideLeft, true);
}

// Launcher ------------------------------------------------------------------------------------

int runImportDialog(ImportDialogFrame& dialog, int& importResult)
{
    dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    int answer = 0;
    if (dialog.options().applyToAll) {
        dialog.importAtOnce();
        // Nobody answers the batch run: it counts as done only when the import succeeded.
        answer = dialog.importResult() > 0 && !dialog.isCanceled() ? 1 : 0;
    } else {
        answer = basicGui::prompts().runDialog(&dialog) == QDialog::Accepted ? 1 : 0;
    }
    // Set on both routes. In the interactive case the return value tells only whether the dialog
    // was accepted, so callers need this number to learn how the import went.
    importResult = dialog.importResult();
    return answer;
}

} // namespace datamodelBoqGui
