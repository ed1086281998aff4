/*
 * Shows an export of an object hierarchy as HTML or CSV text and passes it on to a file, a
 * spreadsheet program, a printer or a PDF. The caller gives items and columns, and
 * updateViewFromObjectHierarchy generates the text, with this widget passed along to receive
 * reports. Those reports process pending events in the middle of a run, so clicks can re-enter the
 * class; m_busy and m_cancel keep such calls from starting a second run inside the first. The
 * result is kept in m_content and shown in the browser, which also supplies the printed output.
 */
#include "exportpreviewwidget.h"

#include <basicGui/desktopopener.h>

#include <basic/singletons.h>

#include <basicGui/pdfprinting.h>
#include <basicGui/promptservice.h>

#include <model/element.h>
#include <model/hierarchyexport.h>
#include <model/objecthierarchy.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTextBrowser>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace modelGui {

namespace {

// The folders of the last saved export and of the last PDF, shared by all windows of the run.
QString lastExportFolder;
QString lastPdfFolder;

void resetFolders()
{
    lastExportFolder.clear();
    lastPdfFolder.clear();
}
// Hands resetFolders to the singleton reset, so the remembered folders can be emptied with other
// shared state. It is defined after the two strings and so is constructed after them.
const basic::SingletonResetRegistrar foldersReset(&resetFolders);

QString startFolder(const QString& remembered)
{
    // Before the first save of a run nothing is remembered, and the dialog starts in the user's
    // documents folder.
    return remembered.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
        : remembered;
}

QToolButton* toolButton(QWidget* parent, const QString& name, const QString& text,
    const QString& toolTip, const QString& icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(toolTip);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// A null hierarchy is allowed: the form is still built, and updateViewFromObjectHierarchy then
// does nothing.
ExportPreviewWidget::ExportPreviewWidget(
    model::IObjectHierarchy* hierarchy, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_hierarchy(hierarchy)
{
    buildForm();
}

ExportPreviewWidget::~ExportPreviewWidget() = default;

void ExportPreviewWidget::buildForm()
{
    setObjectName(QStringLiteral("ExportPreviewWidget"));
    resize(701, 601);
    setWindowIcon(QIcon(QStringLiteral(":/opensave/Resources/opensave/inbox_out_16x16.png")));
    setWindowTitle(tr("Export Data"));

    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    auto* headerIcon = new QLabel(this);
    headerIcon->setObjectName(QStringLiteral("labelHeaderIcon"));
    headerIcon->setPixmap(QPixmap(QStringLiteral(":/opensave/Resources/opensave/inbox_out_32x32.png")));
    auto* headerLabel = new QLabel(tr("Export Preview"), this);
    headerLabel->setObjectName(QStringLiteral("labelHeader"));
    header->addWidget(headerIcon);
    header->addWidget(headerLabel, 1);
    layout->addLayout(header);

    // Groups the output buttons so that a run can disable them together. Close and the WBS box
    // stay outside and keep working, as they are the ways to cancel a run.
    m_buttonFrame = new QFrame(this);
    m_buttonFrame->setObjectName(QStringLiteral("frameButtons"));
    auto* buttons = new QHBoxLayout(m_buttonFrame);
    buttons->setContentsMargins(0, 0, 0, 0);
    QToolButton* excel = toolButton(m_buttonFrame, QStringLiteral("toolButtonOpenInExcel"),
        tr("Open in Excel"), tr("Open table in Excel"),
        QStringLiteral(":/misc/Resources/misc/Excel_32x32.png"));
    QToolButton* printButton = toolButton(m_buttonFrame, QStringLiteral("toolButtonPrint"),
        tr("Print"), tr("Print Table"), QStringLiteral(":/print/Resources/print/printer_32x32.png"));
    auto* printMenu = new QMenu(printButton);
    connect(printMenu->addAction(tr("Print Preview")), &QAction::triggered, this,
        &ExportPreviewWidget::filePrintPreview);
    connect(printMenu->addAction(tr("Print")), &QAction::triggered, this,
        &ExportPreviewWidget::print);
    connect(printMenu->addAction(tr("Print to PDF")), &QAction::triggered, this,
        &ExportPreviewWidget::printToPdf);
    printButton->setMenu(printMenu);
    printButton->setPopupMode(QToolButton::InstantPopup);
    QToolButton* save = toolButton(m_buttonFrame, QStringLiteral("toolButtonSave"), tr("Save"),
        tr("Save to File"), QStringLiteral(":/opensave/Resources/opensave/floppy_disk_32x32.png"));
    connect(excel, &QToolButton::clicked, this, &ExportPreviewWidget::openInExcel);
    connect(save, &QToolButton::clicked, this, &ExportPreviewWidget::exportData);
    buttons->addWidget(excel);
    buttons->addWidget(printButton);
    buttons->addWidget(save);
    buttons->addStretch();
    layout->addWidget(m_buttonFrame);

    m_progressLabel = new QLabel(QStringLiteral("..."), this);
    m_progressLabel->setObjectName(QStringLiteral("labelProgress"));
    m_progressLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_progressLabel);
    m_wbsCheckBox = new QCheckBox(tr("Show WBS in first Column"), this);
    m_wbsCheckBox->setObjectName(QStringLiteral("checkBoxWBS"));
    m_wbsCheckBox->setChecked(m_options.numbering);
    // clicked comes from the user and not from setChecked, so setting the box in code does not
    // start a run.
    connect(m_wbsCheckBox, &QCheckBox::clicked, this,
        &ExportPreviewWidget::updateViewFromObjectHierarchy);
    layout->addWidget(m_wbsCheckBox);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("textBrowser"));
    layout->addWidget(m_browser, 1);

    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("pushButtonCancel"));
    connect(close, &QPushButton::clicked, this, &ExportPreviewWidget::cancel);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(close);
    layout->addLayout(closeRow);
}

// Only stores the choice; the preview changes at the next updateViewFromObjectHierarchy. The item
// pointers may go stale in between, which is why that run filters them first.
void ExportPreviewWidget::setItemsAndColumns(const QVector<model::IContainerObject*>& items,
    const QList<model::PropertyTypeKey>& columns)
{
    m_items = items;
    m_columns = columns;
}

void ExportPreviewWidget::setWbsCheckBoxVisible(bool visible)
{
    m_wbsCheckBox->setVisible(visible);
}

model::ExportOptions ExportPreviewWidget::optionsFromUi() const
{
    model::ExportOptions options = m_options;
    options.numbering = m_wbsCheckBox->isChecked();
    return options;
}

void ExportPreviewWidget::setProgress(double)
{
}

void ExportPreviewWidget::message(const QString& text)
{
    m_progressLabel->setStyleSheet(QString());
    m_progressLabel->setText(text);
    // Repaints the label during a long run, which blocks the event loop. It also delivers clicks
    // and timers, so cancel and updateViewFromObjectHierarchy can run before this call returns.
    QApplication::processEvents();
}

void ExportPreviewWidget::error(const QString& text)
{
    m_progressLabel->setStyleSheet(QStringLiteral("color: red"));
    m_progressLabel->setText(text);
    QApplication::processEvents();
}

void ExportPreviewWidget::status(const QString& text)
{
    message(text);
}

QString ExportPreviewWidget::handOffFolder()
{
    // Qt returns an empty string when it cannot determine the runtime folder; the temporary folder
    // then takes its place.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

void ExportPreviewWidget::cancel()
{
    m_browser->clear();
    // The running export was given a pointer to m_cancel, so setting it asks the run to stop; the
    // run itself resets both flags when it ends.
    if (m_busy)
        m_cancel = true;
    close();
}

QString ExportPreviewWidget::savedText() const
{
    // HTML is written out again from the browser's document, so the saved markup can differ from
    // m_content, which openInExcel uses.
    return m_html ? m_browser->document()->toHtml() : m_browser->toPlainText();
}

void ExportPreviewWidget::exportData()
{
    const QString title = m_html ? tr("Export to HTML") : tr("Export to CSV");
    const QString fileName = basicGui::prompts().saveFileName(nullptr, title,
        startFolder(lastExportFolder),
        m_html ? tr("HTML (*.html)") : tr("CSV (*.csv)"));
    if (fileName.isEmpty())
        return;
    lastExportFolder = QFileInfo(fileName).absolutePath();
    const QString text = savedText();
    if (model::saveExportFile(fileName, [&text](QTextStream& stream) {
            stream << text;
            return true;
        }))
        message(tr("Export written to [%1].").arg(QDir::toNativeSeparators(fileName)));
    else
        error(tr("Unable to write to [%1].").arg(QDir::toNativeSeparators(fileName)));
}

void ExportPreviewWidget::openInExcel()
{
    // A new file of a unique name, readable only by the user, in a folder of the user's own:
    // nothing that stands in the shared temporary folder is written over or followed.
    QTemporaryFile file(handOffFolder() + (m_html ? QStringLiteral("/tmpExp-XXXXXX.xls")
                                                  : QStringLiteral("/tmpExp-XXXXXX.csv")));
    // The other program may open the file after this function has ended, so the destructor must
    // not delete it.
    file.setAutoRemove(false);
    bool written = file.open();
    if (written) {
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        stream << (m_html ? m_content : m_browser->toPlainText());
        // Two buffers have to be emptied before success is known: the stream's into the file, then
        // the file's to the system. Closing comes after that, so the file is complete before it is
        // opened elsewhere.
        stream.flush();
        written = stream.status() == QTextStream::Ok && file.flush();
        file.close();
    }
    const QString path = file.fileName();
    if (!written) {
        // Automatic removal is off, so a partly written file is deleted by hand. The path can be
        // empty when no file was created.
        if (!path.isEmpty())
            QFile::remove(path);
        error(tr("Unable to write to [%1].").arg(QDir::toNativeSeparators(path)));
        return;
    }
    message(tr("Export written to [%1].").arg(QDir::toNativeSeparators(path)));
    basicGui::openOnDesktop(QUrl::fromLocalFile(path), basicGui::DesktopSource::OwnOutput);
}

void ExportPreviewWidget::showText(const QString& text, bool html)
{
    if (html)
        m_browser->setHtml(text);
    else
        m_browser->setPlainText(text);
}

// Shows ready-made text without a run. The html flag stays in force: it also selects the format of
// later runs and saves.
void ExportPreviewWidget::setContent(const QString& content, bool html)
{
    m_content = content;
    m_html = html;
    showText(content, html);
}

void ExportPreviewWidget::setSearchPaths(const QStringList& paths)
{
    m_browser->setSearchPaths(paths);
}

void ExportPreviewWidget::filePrintPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    basicGui::prompts().printPreview(
        this, &printer, QSize(450, 700), [this](QPrinter* shown) { printPreview(shown); });
}

void ExportPreviewWidget::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // Presets the dialog to the selection; the browser prints just the selected text if the
    // printer still has that range afterwards.
    if (m_browser->textCursor().hasSelection())
        printer.setPrintRange(QPrinter::Selection);
    if (basicGui::prompts().print(this, tr("Print Document"), &printer))
        m_browser->print(&printer);
}

void ExportPreviewWidget::printToPdf()
{
    QString fileName = basicGui::prompts().saveFileName(
        this, tr("Export PDF"), startFolder(lastPdfFolder), QStringLiteral("*.pdf"));
    if (fileName.isEmpty())
        return;
    // "report" becomes "report.pdf", while a name that already has a suffix is kept.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".pdf");
    lastPdfFolder = QFileInfo(fileName).absolutePath();
    QString reason;
    if (!basicGui::printPdfWhole(
            fileName, [this](QPrinter& printer) { m_browser->print(&printer); }, &reason)) {
        basicGui::prompts().message(this, basicGui::IPromptService::Icon::Warning,
            tr("Export PDF"), tr("The PDF file [%1] could not be written: %2").arg(fileName, reason),
            QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    basicGui::openOnDesktop(QUrl::fromLocalFile(fileName), basicGui::DesktopSource::OwnOutput);
}

void ExportPreviewWidget::printPreview(QPrinter* printer)
{
    if (printer)
        m_browser->print(printer);
}

// Returns whether the export can go on. Three items of which one was deleted leave two and give
// true; if none survive, or the hierarchy has no root, the result is false. A list that was empty
// from the start passes, since no items were chosen that could have gone.
bool ExportPreviewWidget::dropRemovedItems()
{
    if (m_items.isEmpty())
        return true;
    QSet<const model::IContainerObject*> live;
    // NOLINTNEXTLINE(misc-no-recursion): walks the model tree
    std::function<void(model::IContainerObject*)> collect = [&](model::IContainerObject* node) {
        live.insert(node);
        if (const auto* container = dynamic_cast<const model::IContainer*>(node)) {
            for (model::IContainerObject* child : container->getChildren())
                collect(child);
        }
    };
    if (model::IContainer* root = m_hierarchy->getRootContainer())
        collect(root);
    // Only the addresses are compared: an item no longer in the tree is never dereferenced.
    m_items.erase(
        std::remove_if(m_items.begin(), m_items.end(),
            [&live](const model::IContainerObject* item) { return !live.contains(item); }),
        m_items.end());
    return !m_items.isEmpty();
}

// Calls itself again through a timer of the event loop, not nested.
// NOLINTNEXTLINE(misc-no-recursion)
void ExportPreviewWidget::updateViewFromObjectHierarchy()
{
    if (!m_hierarchy)
        return;
    // Reached when a click or timer arrives while an earlier run processes events. That run is
    // asked to stop, and this call is tried again every half second until m_busy is false; a
    // nested run would share its flags and content.
    if (m_busy) {
        m_cancel = true;
        QTimer::singleShot(500, this, &ExportPreviewWidget::updateViewFromObjectHierarchy);
        return;
    }
    // Cleared before the run, so a failed or cancelled export leaves an empty preview and not the
    // old data.
    m_browser->clear();
    m_content.clear();
    if (!dropRemovedItems()) {
        status(tr("The objects of this export no longer exist."));
        return;
    }
    m_cancel = false;
    m_busy = true;
    m_buttonFrame->setEnabled(false);
    m_options = optionsFromUi();

    status(tr("Get data ..."));
    QString text;
    QTextStream stream(&text);
    const bool generated = m_html
        ? m_hierarchy->exportHtml(m_options, stream, m_columns, m_items, &m_cancel, this)
        : m_hierarchy->exportCsv(m_options, stream, m_columns, m_items, &m_cancel, this);
    stream.flush();
    // Copied before m_cancel is reset; the test below would otherwise take a cancelled run for a
    // complete one.
    const bool cancelled = m_cancel;
    m_busy = false;
    m_cancel = false;
    m_buttonFrame->setEnabled(true);
    status(tr("Show Result ..."));
    if (generated && !cancelled) {
        m_content = text;
        showText(m_content, m_html);
    }
    status(QString());
}

} // namespace modelGui
