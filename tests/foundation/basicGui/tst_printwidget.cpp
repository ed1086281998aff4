/*
 * Prints a one-line document through a print panel, as a PDF file, a preview and a print job, and
 * checks what reaches the disk, the page and the panel's settings. Answers are queued in a
 * ScopedPrompts object before the action that asks for them, a recorder lists the addresses
 * opened, and an Owner connected to the panel's signal does the painting. A panel's settings carry
 * over from one print to the next, while the last PDF folder is shared between panels, so the
 * singletons are reset before each test.
 */
#include <basicGui/printwidget.h>

#include <testSupport/desktoprecorder.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDesktopServices>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>

namespace {

using UrlRecorder = testSupport::DesktopRecorder;

// The document of a panel's owner: paints one line on every printer it is given and keeps
// the page layout it saw.
struct Owner
{
    explicit Owner(basicGui::PrintWidget& panel)
    {
        // The name printDocument also has a form without arguments that starts a print, so the
        // overload that carries the printer is picked by type. The lambda keeps a pointer to this
        // Owner, which must therefore stay in place while the panel can still print.
        QObject::connect(&panel, QOverload<QPrinter*>::of(&basicGui::PrintWidget::printDocument),
            [this](QPrinter* printer) {
                ++paints;
                // Copied here because the tests read the layout after the print call has returned.
                layout = printer->pageLayout();
                // Ends with the lambda, which finishes the print job, so the PDF can be read once
                // the panel's call returns.
                QPainter painter(printer);
                painter.drawText(100, 100, QStringLiteral("Comment 1"));
            });
    }

    int paints = 0;
    QPageLayout layout;
};

// Gives at most the first four bytes, and an empty array when the file cannot be opened, so an
// absent file fails the comparison instead of stopping the test.
QByteArray fileStart(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(4) : QByteArray();
}

} // namespace

class TestPrintWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so a PDF folder remembered by
    // one row cannot reach the next.
    void init() { testSupport::resetSingletons(); }

    void pdfIsWrittenAndOpened_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        // A suffix is added only where the name has none: "comments" becomes "comments.pdf", while
        // "comments.txt" stays as typed although its content is a PDF.
        QTest::newRow("no suffix") << "comments"
                                   << "comments.pdf";
        QTest::newRow("pdf suffix") << "comments.pdf"
                                    << "comments.pdf";
        QTest::newRow("other suffix") << "comments.txt"
                                      << "comments.txt";
    }

    void pdfIsWrittenAndOpened()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        testSupport::TempFolder folder;
        testSupport::ScopedPrompts prompts;
        UrlRecorder viewer;
        basicGui::PrintWidget panel;
        Owner owner(panel);

        // The answer has to be queued first, because the click asks for the file name and prints
        // before it returns.
        prompts.enqueue(folder.filePath(typed));
        panel.findChild<QToolButton*>(QStringLiteral("toolButtonPrintPdf"))->click();

        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("Save PDF")});
        QCOMPARE(owner.paints, 1);
        const QString path = folder.filePath(written);
        QCOMPARE(fileStart(path), QByteArray("%PDF"));
        QCOMPARE(viewer.opened, QList<QUrl> {QUrl::fromLocalFile(path)});
        QCOMPARE(basicGui::PrintWidget::lastPdfFolder(), QFileInfo(path).absolutePath());
        // The folder holds the written file alone, so neither a file under the bare typed name nor
        // a temporary one is left behind.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList {written});
    }

    void cancelledPdfDialogChangesNothing()
    {
        testSupport::ScopedPrompts prompts;
        UrlRecorder viewer;
        basicGui::PrintWidget panel;
        Owner owner(panel);

        // No answer is queued, which counts as a cancelled dialog.
        panel.printPdf();
        QCOMPARE(prompts.askedTitles().size(), 1);
        // A reset leaves this folder empty, as the end of this test checks, so it was filled with
        // the documents folder for the first proposal, even though the dialog was cancelled.
        QCOMPARE(basicGui::PrintWidget::lastPdfFolder(),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));

        // A folder used once is where the next proposal of any panel starts.
        testSupport::TempFolder folder;
        prompts.enqueue(folder.filePath(QStringLiteral("a.pdf")));
        panel.printPdf();
        basicGui::PrintWidget other;
        // Asked without an answer and so cancelled. It must leave the folder of the first panel's
        // save in place, and the owner, connected to the first panel alone, still counts one
        // paint.
        other.printPdf();
        QCOMPARE(basicGui::PrintWidget::lastPdfFolder(), QDir(folder.path()).absolutePath());
        QCOMPARE(owner.paints, 1);
        QCOMPARE(viewer.opened.size(), 1);

        testSupport::resetSingletons();
        QVERIFY(basicGui::PrintWidget::lastPdfFolder().isEmpty());
    }

    void unwrittenPdfIsReportedAndKeepsTheOldFile()
    {
        testSupport::TempFolder folder;
        testSupport::ScopedPrompts prompts;
        UrlRecorder viewer;
        const QString old = folder.writeFile(QStringLiteral("old.pdf"), "earlier");
        basicGui::PrintWidget panel; // no owner: nothing is painted

        // The queue is read in order across both calls: a path and the OK of its error message,
        // then the same again. The four titles checked below are these four prompts.
        prompts.enqueue(old);
        prompts.enqueue(int(QMessageBox::Ok));
        prompts.enqueue(folder.filePath(QStringLiteral("missing/new.pdf")));
        prompts.enqueue(int(QMessageBox::Ok));
        panel.printPdf();
        // Connected between the two calls, so the first fails because nothing is painted and the
        // second because its folder does not exist.
        Owner owner(panel);
        panel.printPdf();

        const QString title = QStringLiteral("Save PDF");
        QCOMPARE(prompts.askedTitles(), QStringList({title, title, title, title}));
        QVERIFY(prompts.askedTexts().at(1).contains(QStringLiteral("old.pdf")));
        QVERIFY(prompts.askedTexts().at(3).contains(QStringLiteral("new.pdf")));
        // The file held "earlier", so its first four bytes show that the failed print did not
        // replace it.
        QCOMPARE(fileStart(old), QByteArray("earl"));
        QVERIFY(viewer.opened.isEmpty());
    }

    void settingsStartFromTheDefaultPrinterAndCarryOver()
    {
        testSupport::TempFolder folder;
        testSupport::ScopedPrompts prompts;
        UrlRecorder viewer;
        basicGui::PrintWidget panel;
        Owner owner(panel);

        const QPrinter defaultPrinter(QPrinter::HighResolution);
        const basicGui::PrintSettings expected(&defaultPrinter);
        basicGui::PrintSettings* settings = panel.printSettings();
        // Repeated calls give the same object, so a change made through this pointer reaches the
        // panel's next print.
        QCOMPARE(settings, panel.printSettings());
        QCOMPARE(settings->paperSize, expected.paperSize);
        QCOMPARE(settings->orientation, expected.orientation);
        QCOMPARE(settings->leftMargin, expected.leftMargin);
        QCOMPARE(settings->bottomMargin, expected.bottomMargin);

        settings->paperSize = QPageSize::A5;
        settings->orientation = QPageLayout::Landscape;
        // Margins are in millimetres: the 25.0 and 12.0 set here are read back from the printed
        // layout in that unit.
        settings->leftMargin = 25.0;
        settings->topMargin = 12.0;
        prompts.enqueue(folder.filePath(QStringLiteral("page.pdf")));
        panel.printPdf();
        QCOMPARE(owner.paints, 1);
        QCOMPARE(owner.layout.pageSize().id(), QPageSize::A5);
        QCOMPARE(owner.layout.orientation(), QPageLayout::Landscape);
        QCOMPARE(owner.layout.margins(QPageLayout::Millimeter).left(), 25.0);
        QCOMPARE(owner.layout.margins(QPageLayout::Millimeter).top(), 12.0);
        // Printing must not write the default printer's values back over the user's choice.
        QCOMPARE(settings->paperSize, int(QPageSize::A5));
        QCOMPARE(settings->leftMargin, 25.0);
    }

    // The three printer dialogs go through the prompt service, so a test answers them.
    void pageSetupChangesSettingsOnlyWhenAccepted()
    {
        testSupport::ScopedPrompts prompts;
        basicGui::PrintWidget panel;
        const int orientation = panel.printSettings()->orientation;
        // The later check for landscape proves a change only if the panel starts in portrait.
        QCOMPARE(orientation, int(QPageLayout::Portrait));
        const QPageLayout landscape(QPageSize(QPageSize::A5), QPageLayout::Landscape,
            QMarginsF(20, 10, 20, 10), QPageLayout::Millimeter);

        // A queued false rejects the dialog, while a queued page layout accepts it with that
        // layout.
        prompts.enqueue(false);
        panel.findChild<QToolButton*>(QStringLiteral("toolButtonEditPrintSettings"))->click();
        QCOMPARE(panel.printSettings()->orientation, orientation);

        prompts.enqueue(QVariant::fromValue(landscape));
        panel.editPrintSettings();
        QCOMPARE(prompts.askedTitles(),
            QStringList({QStringLiteral("Page Setup"), QStringLiteral("Page Setup")}));
        QCOMPARE(panel.printSettings()->orientation, int(QPageLayout::Landscape));
        QCOMPARE(panel.printSettings()->paperSize, int(QPageSize::A5));
        QCOMPARE(panel.printSettings()->leftMargin, 20.0);
        QCOMPARE(prompts.unexpectedPrompts(), 0);
    }

    void previewPaintsTheDocument()
    {
        testSupport::ScopedPrompts prompts;
        basicGui::PrintWidget panel;
        Owner owner(panel);
        panel.printSettings()->orientation = QPageLayout::Landscape;
        // No answer is queued here: the scripted preview paints the document once by itself.
        panel.findChild<QToolButton*>(QStringLiteral("toolButtonPrintPreview"))->click();
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("Print Preview")});
        QCOMPARE(owner.paints, 1);
        QCOMPARE(owner.layout.orientation(), QPageLayout::Landscape);
    }

    void printDialogPaintsOnlyWhenAccepted()
    {
        testSupport::ScopedPrompts prompts;
        basicGui::PrintWidget panel;
        Owner owner(panel);
        // The dialog is still asked for, as its title shows, but the rejected print emits nothing
        // to the owner.
        prompts.enqueue(false);
        panel.findChild<QToolButton*>(QStringLiteral("toolButtonPrint"))->click();
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("Print Document")});
        QCOMPARE(owner.paints, 0);

        // A page change made in the print dialog is kept for the next use.
        const QPageLayout letter(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
            QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        prompts.enqueue(QVariant::fromValue(letter));
        // The form without arguments does the same as the button, and the accepted layout goes
        // both to the printer and into the settings.
        panel.printDocument();
        QCOMPARE(owner.paints, 1);
        QCOMPARE(owner.layout.pageSize().id(), QPageSize::Letter);
        QCOMPARE(panel.printSettings()->paperSize, int(QPageSize::Letter));
        QCOMPARE(prompts.unexpectedPrompts(), 0);
    }
};

VELMAR_TEST(TestPrintWidget)
#include "tst_printwidget.moc"
