#pragma once

#include <QWidget>

#include <memory>

class QPrinter;

namespace Ui {
class PrintWidget;
}

namespace basicGui {

// The page settings a print panel keeps from one use to the next; nothing is stored on disk.
class PrintSettings
{
public:
    // Takes the printer's paper size, orientation and margins (millimetres).
    explicit PrintSettings(const QPrinter* printer);

    // Sets paper size, orientation and margins on the printer.
    void apply(QPrinter* printer) const;
    // Takes the printer's current paper size, orientation and margins back.
    void readFrom(const QPrinter* printer);

    int paperSize = 0; // a QPrinter paper size (QPageSize::PageSizeId)
    int orientation = 0; // a QPrinter orientation
    double leftMargin = 0.0;
    double rightMargin = 0.0;
    double topMargin = 0.0;
    double bottomMargin = 0.0;
};

// A panel of four buttons (preview, print, PDF, page settings) for an owner with printable
// content. The panel owns no document: whenever output is wanted it emits
// printDocument(QPrinter*), and the owner paints onto that printer before the emit returns.
class PrintWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PrintWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~PrintWidget() override;

    // The panel's page settings, made from a default printer on the first call.
    PrintSettings* printSettings();

    // The folder the next PDF proposal of every panel starts in; empty until the first PDF
    // action of the process, which starts in the user's documents folder.
    static QString lastPdfFolder();

signals:
    void printDocument(QPrinter* printer);

public slots:
    void editPrintSettings();
    void printPreview();
    // Asks for a file name and writes the document there as PDF, then opens it in the
    // system's viewer. The file is replaced only when the PDF was written whole; otherwise
    // a warning says so and an older file of that name stays as it was.
    void printPdf();
    void printDocument();
    // Paints the document for the preview dialog; called for each repaint of the preview.
    void printPreview(QPrinter* printer);

private:
    std::unique_ptr<QPrinter> preparedPrinter();
    void printOn(QPrinter* printer);
    bool writePdf(const QString& fileName);

    std::unique_ptr<Ui::PrintWidget> m_ui;
    std::unique_ptr<PrintSettings> m_settings;
};

} // namespace basicGui
