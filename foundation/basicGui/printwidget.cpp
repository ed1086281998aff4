/*
 * Runs a print panel: each action builds a fresh printer from the panel's kept page settings and
 * passes it to a dialog from prompts() or straight to PDF output. Painting goes through printOn,
 * which emits the signal to the owner and then reads the page layout back, so that changes made on
 * the way carry over to the next action. The settings belong to one panel, while the last PDF
 * folder is shared by all panels of the process.
 */
#include "printwidget.h"

#include "desktopopener.h"

#include "promptservice.h"
#include "ui_printwidget.h"

#include <basic/platform.h>
#include <basic/singletons.h>
#include <basic/wholefile.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

namespace basicGui {
namespace {

// An absolute folder path; while it is empty, printPdf starts from the documents folder.
QString lastFolder;

void resetLastFolder()
{
    lastFolder.clear();
}

const basic::SingletonResetRegistrar lastFolderReset(&resetLastFolder);

// Copies a finished file over the target in one step, so that a failure leaves an older
// target as it was.
bool replaceFile(const QString& source, const QString& target)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = input.readAll();
    // readAll also gives an empty array on a read error, so neither that nor an empty print
    // replaces the target.
    if (content.isEmpty())
        return false;
    basic::WholeFile output(target);
    if (!output.open(QIODevice::WriteOnly))
        return false;
    // A short write is cancelled before the commit, so that a cut-off file does not take the
    // target's name.
    if (output.write(content) != content.size()) {
        output.cancelWriting();
        return false;
    }
    return output.commitWhole();
}

} // namespace

PrintSettings::PrintSettings(const QPrinter* printer)
{
    readFrom(printer);
}

void PrintSettings::apply(QPrinter* printer) const
{
    printer->setPageSize(QPageSize(QPageSize::PageSizeId(paperSize)));
    printer->setPageOrientation(QPageLayout::Orientation(orientation));
    // QMarginsF takes left, top, right, bottom, unlike the order of the fields. Margins come last
    // because they are checked against the page size and orientation in force.
    printer->setPageMargins(
        QMarginsF(leftMargin, topMargin, rightMargin, bottomMargin), QPageLayout::Millimeter);
}

void PrintSettings::readFrom(const QPrinter* printer)
{
    const QPageLayout layout = printer->pageLayout();
    paperSize = layout.pageSize().id();
    orientation = layout.orientation();
    // Asked for in millimetres whatever unit the layout uses, to match apply().
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    leftMargin = margins.left();
    rightMargin = margins.right();
    topMargin = margins.top();
    bottomMargin = margins.bottom();
}

PrintWidget::PrintWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_ui(std::make_unique<Ui::PrintWidget>())
{
    m_ui->setupUi(this);
    connect(m_ui->toolButtonEditPrintSettings, &QToolButton::clicked, this,
        &PrintWidget::editPrintSettings);
    // printPreview and printDocument each also exist with a QPrinter* parameter; QOverload<> picks
    // the forms without arguments, where a plain member pointer would be ambiguous.
    connect(m_ui->toolButtonPrintPreview, &QToolButton::clicked, this,
        QOverload<>::of(&PrintWidget::printPreview));
    connect(m_ui->toolButtonPrintPdf, &QToolButton::clicked, this, &PrintWidget::printPdf);
    connect(m_ui->toolButtonPrint, &QToolButton::clicked, this,
        QOverload<>::of(&PrintWidget::printDocument));
}

PrintWidget::~PrintWidget() = default;

PrintSettings* PrintWidget::printSettings()
{
    // Later calls return the same object; the panel keeps ownership, so the pointer is valid only
    // as long as the panel.
    if (!m_settings) {
        const QPrinter defaultPrinter(QPrinter::HighResolution);
        m_settings = std::make_unique<PrintSettings>(&defaultPrinter);
    }
    return m_settings.get();
}

QString PrintWidget::lastPdfFolder()
{
    return lastFolder;
}

std::unique_ptr<QPrinter> PrintWidget::preparedPrinter()
{
    // A new printer each time keeps the PDF format and file name of one action out of the next;
    // only the page settings carry over.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printSettings()->apply(printer.get());
    return printer;
}

void PrintWidget::printOn(QPrinter* printer)
{
    emit printDocument(printer);
    // Pending events are handled here, so other slots may run before the settings are read back.
    QCoreApplication::processEvents();
    printSettings()->readFrom(printer);
}

void PrintWidget::editPrintSettings()
{
    const std::unique_ptr<QPrinter> printer = preparedPrinter();
    // A cancelled dialog leaves the kept settings as they were.
    if (prompts().pageSetup(this, printer.get()))
        printSettings()->readFrom(printer.get());
}

void PrintWidget::printPreview()
{
    const std::unique_ptr<QPrinter> printer = preparedPrinter();
    // The callback goes to the overload with a printer, so each repaint also takes over a page
    // layout changed in the preview.
    prompts().printPreview(
        this, printer.get(), QSize(550, 800), [this](QPrinter* shown) { printPreview(shown); });
}

void PrintWidget::printPreview(QPrinter* printer)
{
    printOn(printer);
}

void PrintWidget::printDocument()
{
    const std::unique_ptr<QPrinter> printer = preparedPrinter();
    if (prompts().print(this, tr("Print Document"), printer.get()))
        printOn(printer.get());
}

void PrintWidget::printPdf()
{
    // Filled before the chooser opens, so the documents folder stays remembered even when the user
    // cancels.
    if (lastFolder.isEmpty())
        lastFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString proposal = lastFolder + QLatin1Char('/')
        + QDate::currentDate().toString(Qt::ISODate) + QLatin1Char('_') + basic::currentUserName()
        + QStringLiteral(".pdf");
    QString fileName
        = prompts().saveFileName(this, tr("Save PDF"), proposal, QStringLiteral("*.pdf"));
    if (fileName.isEmpty())
        return;
    // A name such as plan becomes plan.pdf, while plan.txt is kept as typed.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".pdf");
    lastFolder = QFileInfo(fileName).absolutePath();

    // Returning after the warning keeps the viewer from opening an older file of that name.
    if (!writePdf(fileName)) {
        warning(this, tr("Save PDF"),
            tr("The PDF file %1 could not be written.").arg(QDir::toNativeSeparators(fileName)));
        return;
    }
    openOnDesktop(QUrl::fromLocalFile(fileName), DesktopSource::OwnOutput);
}

bool PrintWidget::writePdf(const QString& fileName)
{
    // The printer writes into a file of its own; the result replaces the target only when
    // the document was painted whole.
    QTemporaryFile pdf(QDir::tempPath() + QStringLiteral("/velmar-print-XXXXXX.pdf"));
    // Opening creates the file and settles its unique name, which fileName() still gives after
    // close(). The file is removed when pdf goes out of scope.
    if (!pdf.open())
        return false;
    pdf.close();

    const std::unique_ptr<QPrinter> printer = preparedPrinter();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf.fileName());
    printOn(printer.get());
    if (printer->printerState() == QPrinter::Error)
        return false;
    // The printer still exists here, so the owner must have ended its painter during the emit for
    // the PDF to be complete.
    return replaceFile(pdf.fileName(), fileName);
}

} // namespace basicGui
