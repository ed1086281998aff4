/*
 * Prints into a temporary PDF, reads it back into memory and only then opens the target, which
 * receives the bytes through basic::WholeFile. Each failing step returns at once with its text in
 * reason.
 */
#include "pdfprinting.h"

#include <basic/wholefile.h>

#include <QCoreApplication>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

namespace basicGui {

namespace {

// The constant false lets a caller store the text and leave in one statement; reason may be null.
bool fail(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return false;
}

QString translated(const char* text)
{
    return QCoreApplication::translate("basicGui::PdfPrinting", text);
}

} // namespace

bool printPdfWhole(
    const QString& fileName, const std::function<void(QPrinter&)>& print, QString* reason)
{
    // QTemporaryDir makes its folder for the user alone.
    const QTemporaryDir staging;
    if (!staging.isValid())
        return fail(reason, translated("No private temporary folder could be made."));
    const QString staged = staging.filePath(QStringLiteral("print.pdf"));
    {
        // The inner scope destroys the printer before its file is read back.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(staged);
        print(printer);
    }
    QFile printed(staged);
    // A print() that paints nothing may leave no file at all or an empty one; both count as
    // failure.
    if (!printed.open(QIODevice::ReadOnly) || printed.size() == 0)
        return fail(reason, translated("Nothing was printed."));
    const QByteArray bytes = printed.readAll();
    basic::WholeFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return fail(reason, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commitWhole())
        return fail(reason, file.errorString());
    return true;
}

} // namespace basicGui
