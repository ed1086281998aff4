/*
 * Drives the export preview and the report dialog through their public calls and child widgets and
 * checks the generated content, the files written and the options handed back. Tests of generation
 * build a Fixture, set items and columns and then ask for an update; tests of saving, hand-off and
 * printing pass a null hierarchy and set the content directly. ScopedPrompts answers dialogs from
 * a queue that has to be filled, in the order of the questions, before the call that asks.
 * DesktopRecorder collects the URLs handed to the desktop.
 */
#include <modelGui/exportpreviewwidget.h>
#include <modelGui/exportreportdialog.h>

#include <model/domainmask.h>
#include <model/hierarchyexport.h>
#include <model/objecthierarchy.h>
#include <model/project.h>
#include <model/property.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>
#include <testSupport/desktoprecorder.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

namespace {

using model::PropertyTypeKey;
using modelTestSupport::TestContainer;
using modelTestSupport::TestElement;
using modelTestSupport::TestGlobalProject;
using modelTestSupport::TestModel;
using modelTestSupport::TestProject;
using modelGui::ExportPreviewWidget;
using modelGui::ExportReportDialog;

const PropertyTypeKey NameColumn(QStringLiteral("_OBJECT_NAME_"), model::DataTypeString);
// The fixture stores names under this property, while the exports ask for NameColumn.
const PropertyTypeKey NameKey(QStringLiteral("zrName"), model::DataTypeString);

// One model "m" with a container "<b>floor</b>" (a name that must stay text) holding twelve
// elements "e1" ... "e12", enough rows for the export to report its place.
struct Fixture
{
    Fixture()
        : project(&global)
    {
        global.addProject(&project);
        model = project.createModel(QStringLiteral("m"));
        // name() uses the pointer without a check, so the root container must really be an Element
        // for this cast.
        name(dynamic_cast<model::Element*>(model->getRootContainer()), QStringLiteral("m"));
        floor = model->addContainer(QStringLiteral("<b>floor</b>"));
        name(floor, QStringLiteral("<b>floor</b>"));
        for (int i = 1; i <= 12; ++i)
            name(model->addElement(QStringLiteral("e%1").arg(i), floor),
                QStringLiteral("e%1").arg(i));
    }

    void name(model::Element* element, const QString& text)
    {
        project.getRepository()->setProperty(element->getID(),
            model::PropertyType::createTypedProperty(NameKey.getName(), NameKey.getDataType(),
                model::DomainAll, QString(), false, text));
    }

    model::IObjectHierarchy* hierarchy() const { return project.hierarchy(); }

    // Declared before project, whose constructor takes its address. Members are destroyed in
    // reverse order, so global also outlives project.
    TestGlobalProject global;
    TestProject project;
    // The fixture never deletes model or floor itself. Once a test has passed model to
    // deleteModel, neither pointer may be used again.
    TestModel* model;
    TestContainer* floor;
};

using testSupport::DesktopRecorder;

QString readFile(const QString& path)
{
    QFile file(path);
    // A file that can't be opened gives the same result as an empty one, so callers compare with
    // text that is not empty.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The output of a poppler tool on the file; empty when the tool is missing.
QString popplerOutput(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // False after 20 seconds, but also when the tool could not be started, which is how a missing
    // tool ends up as empty output.
    if (!process.waitForFinished(20000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// The export preview window and the report dialog: what they generate, save, hand over and
// print, and how a request during a running generation is handled.
class TestExportPreviewWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function and each data row, so state held in the
    // singletons does not pass from one to the next.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void aRequestDuringGenerationEndsWithTheLastState()
    {
        Fixture f;
        ExportPreviewWidget preview(f.hierarchy());
        preview.setItemsAndColumns({}, {NameColumn});
        preview.setExportHtml(true);
        auto* wbs = preview.findChild<QCheckBox*>(QStringLiteral("checkBoxWBS"));
        QVERIFY(wbs->isChecked());

        // The click arrives while the first generation lets the event loop run.
        bool clickedWhileBusy = false;
        // A zero timer fires as soon as events are processed, which first happens inside the
        // update below. With preview as its context the timer is dropped if the widget goes away.
        QTimer::singleShot(0, &preview, [&] {
            clickedWhileBusy = preview.isBusy();
            wbs->click();
        });
        preview.updateViewFromObjectHierarchy();
        // Still false if the generation never let events through, in which case the rest of the
        // test would prove nothing.
        QVERIFY(clickedWhileBusy);
        // The stopped generation left nothing behind; the repeated one follows 500 ms later.
        QVERIFY(preview.content().isEmpty());
        // Waits by running the event loop, which the delayed repetition needs in order to start.
        QTRY_VERIFY_WITH_TIMEOUT(!preview.content().isEmpty(), 5000);
        QVERIFY(!preview.isBusy());
        // The box was checked at the start and the click cleared it, so a table without the OZ
        // column shows that the second request decided the result and not the first.
        QVERIFY(!preview.content().contains(QStringLiteral("<td>OZ</td>")));
        QVERIFY(preview.content().contains(QStringLiteral("e12")));
        // The name contains markup and must arrive escaped, or the browser would show it as bold
        // text.
        QVERIFY(preview.content().contains(QStringLiteral("&lt;b&gt;floor&lt;/b&gt;")));
        QVERIFY(!preview.optionsFromUi().numbering);
    }

    void regenerationAfterTheItemsWereDeletedReadsNothingOfThem()
    {
        Fixture f;
        TestModel* other = f.project.createModel(QStringLiteral("n"));
        model::IContainerObject* kept = other->addContainer(QStringLiteral("kept"));
        f.name(dynamic_cast<model::Element*>(kept), QStringLiteral("kept"));
        ExportPreviewWidget preview(f.hierarchy());
        auto* wbs = preview.findChild<QCheckBox*>(QStringLiteral("checkBoxWBS"));
        auto* progress = preview.findChild<QLabel*>(QStringLiteral("labelProgress"));

        // The two items come from different models, so that one can vanish while the other stays
        // in the export.
        preview.setItemsAndColumns({f.floor, kept}, {NameColumn});
        preview.updateViewFromObjectHierarchy();
        QVERIFY(preview.content().contains(QStringLiteral("e12")));
        // This takes floor and its twelve elements away while the preview still has floor among
        // its items. The next generation must notice that without reading the deleted object.
        f.project.deleteModel(f.model);
        // The click is used only to start a new generation. No other one is running, so the
        // content can be checked at once without waiting.
        wbs->click();
        QVERIFY(!preview.content().contains(QStringLiteral("e12")));
        QVERIFY(preview.content().contains(QStringLiteral("kept")));

        // Now neither item is left. The old table must be cleared and the label must say why,
        // instead of showing stale rows.
        f.project.deleteModel(other);
        wbs->click();
        QVERIFY(preview.content().isEmpty());
        QCOMPARE(progress->text(), QStringLiteral("The objects of this export no longer exist."));
    }

    void csvShowsPlainText()
    {
        Fixture f;
        ExportPreviewWidget preview(f.hierarchy());
        preview.setItemsAndColumns({f.floor}, {NameColumn});
        preview.setExportHtml(false);
        preview.updateViewFromObjectHierarchy();
        // Each column ends with a semicolon, the last one too. OZ comes first because numbering is
        // on by default.
        QVERIFY(preview.browser()->toPlainText().startsWith(QStringLiteral("OZ;Name;\n")));
        // CSV keeps the name as it is; the tags are visible in the browser only if the content was
        // set as plain text.
        QVERIFY(preview.browser()->toPlainText().contains(QStringLiteral("<b>floor</b>;")));
    }

    void saveWritesTheBrowsersHtmlAndTheHandOffTheContent()
    {
        testSupport::ScopedPrompts prompts;
        DesktopRecorder desktop;
        QTemporaryDir folder;
        const QString content = QStringLiteral("<table><tr><td>a &amp; b</td></tr></table>");
        // No hierarchy is needed as long as the content is set directly and no generation is asked
        // for.
        ExportPreviewWidget preview(nullptr);
        preview.setContent(content, true);

        prompts.enqueue(folder.filePath(QStringLiteral("table.html")));
        preview.exportData();
        QCOMPARE(prompts.askedTitles(), QStringList({QStringLiteral("Export to HTML")}));
        const QString saved = readFile(folder.filePath(QStringLiteral("table.html")));
        // The saved file is the browser document written out again by Qt, with its own head and
        // styles, so it differs from the content that was set. The hand-off below passes on the
        // content itself.
        QCOMPARE(saved, preview.browser()->document()->toHtml());
        QVERIFY(saved != content && saved.contains(QStringLiteral("a &amp; b")));

        // Each hand-off is a new file of the user's own; none is a fixed name in the shared
        // temporary folder.
        preview.openInExcel();
        preview.openInExcel();
        QCOMPARE(desktop.opened.size(), 2);
        const QString first = desktop.opened.at(0).toLocalFile();
        const QString second = desktop.opened.at(1).toLocalFile();
        QVERIFY(first != second);
        for (const QString& path : {first, second}) {
            QCOMPARE(QFileInfo(path).absolutePath(),
                QFileInfo(ExportPreviewWidget::handOffFolder()).absoluteFilePath());
            // The file holds an HTML table but carries the spreadsheet suffix.
            QCOMPARE(QFileInfo(path).suffix(), QStringLiteral("xls"));
            QVERIFY(QFileInfo(path).fileName() != QStringLiteral("tmpExp.xls"));
            QCOMPARE(readFile(path), content);
            // Neither the group nor other users may read the exported data.
            QVERIFY(!(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther)));
            // The hand-off folder is not the temporary folder of this test, so nothing else here
            // removes the file.
            QFile::remove(path);
        }
        QVERIFY(preview.findChild<QLabel*>(QStringLiteral("labelProgress"))
                    ->text()
                    .startsWith(QStringLiteral("Export written to [")));

        // With false the content counts as CSV, which changes the suffix of the hand-off file from
        // xls to csv.
        preview.setContent(QStringLiteral("a;b\n"), false);
        preview.openInExcel();
        const QString csv = desktop.opened.last().toLocalFile();
        QCOMPARE(QFileInfo(csv).suffix(), QStringLiteral("csv"));
        QCOMPARE(readFile(csv), QStringLiteral("a;b\n"));
        QFile::remove(csv);
    }

    void printToPdf_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("no suffix gets .pdf") << "table" << "table.pdf";
        QTest::newRow("another suffix stays") << "table.out" << "table.out";
    }

    void printToPdf()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        // pdfinfo, used below as well, comes with the same package, so one lookup stands for both.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        testSupport::ScopedPrompts prompts;
        DesktopRecorder desktop;
        QTemporaryDir folder;
        ExportPreviewWidget preview(nullptr);
        QString rows;
        // Enough rows to need more than one page, so the test also covers the page breaks.
        for (int i = 1; i <= 120; ++i)
            rows += QStringLiteral("<tr><td>row %1</td></tr>").arg(i);
        preview.setContent(QStringLiteral("<table>%1</table>").arg(rows), true);

        prompts.enqueue(folder.filePath(chosen));
        preview.printToPdf();
        const QString pdf = folder.filePath(written);
        QVERIFY(QFileInfo::exists(pdf));
        QCOMPARE(desktop.opened, QList<QUrl>({QUrl::fromLocalFile(pdf)}));
        const QString info = popplerOutput(QStringLiteral("pdfinfo"), {pdf});
        const QRegularExpression pagesLine(QStringLiteral("Pages:\\s+(\\d+)"));
        // If pdfinfo gave no output, captured(1) is empty and toInt returns 0, so the check fails
        // instead of passing unnoticed.
        QVERIFY(pagesLine.match(info).captured(1).toInt() > 1);
        const QString text = popplerOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        // The line break keeps "row 10" or "row 100" from passing for the first row. Finding rows
        // 1 and 120 shows that neither end of the table was cut off.
        QVERIFY(text.contains(QStringLiteral("row 1\n")));
        QVERIFY(text.contains(QStringLiteral("row 120")));

        // The next PDF starts in the folder of this one.
        prompts.clear();
        preview.printToPdf();
        QCOMPARE(prompts.askedTitles(), QStringList({QStringLiteral("Export PDF")}));
    }

    // A link another user planted at the chosen name is not written through: a warning says
    // why, nothing is opened, and the file the link leads to is not made.
    void printToPdfLeavesAForeignLinkAlone()
    {
        if (::geteuid() != 0)
            QSKIP("giving a link to another user needs the super user");
        testSupport::ScopedPrompts prompts;
        DesktopRecorder desktop;
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("table.pdf"));
        const QString behind = folder.filePath(QStringLiteral("victim.pdf"));
        // The link points to a file that does not exist, so any write through it would show up as
        // a new file.
        QVERIFY(QFile::link(behind, target));
        // lchown changes the link itself; chown would follow it and fail on the missing file. The
        // new owner differs from user 0, under whom the test runs.
        QCOMPARE(::lchown(QFile::encodeName(target).constData(), 65534, 65534), 0);
        ExportPreviewWidget preview(nullptr);
        preview.setContent(QStringLiteral("<p>table</p>"), true);
        prompts.enqueue(target);
        // Answers the warning that follows the file dialog, so it has to be queued second.
        prompts.enqueue(int(QMessageBox::Ok));
        preview.printToPdf();
        QCOMPARE(prompts.askedTitles(),
            QStringList({QStringLiteral("Export PDF"), QStringLiteral("Export PDF")}));
        // value(1) gives an empty string when no second question was asked, so the check fails
        // with a message instead of an index error.
        QVERIFY2(prompts.askedTexts().value(1).startsWith(
                     QStringLiteral("The PDF file [%1] could not be written: ").arg(target)),
            qPrintable(prompts.askedTexts().value(1)));
        QVERIFY(desktop.opened.isEmpty());
        QVERIFY(!QFileInfo::exists(behind));
        // isSymLink looks at the link and not at its target: the link was not replaced by a PDF
        // either.
        QVERIFY(QFileInfo(target).isSymLink());
    }

    void reportDepthIsBoundedAndWrittenBackOnGenerate()
    {
        Fixture f;
        // The dialog keeps the address of these options and writes to it later, so they are
        // declared before it and outlive it.
        model::ExportOptions options;
        options.depth = 1;
        ExportReportDialog dialog(f.hierarchy());
        dialog.setItemsAndColumns({f.model->getRootContainer()}, {});
        dialog.setOptions(&options);
        QSpinBox* depth = dialog.depthSpinBox();
        // The fixture's tree limits the depth to 1, which the tool tip expresses as two columns.
        QCOMPARE(depth->maximum(), 1);
        QCOMPARE(depth->value(), 1);
        QCOMPARE(depth->toolTip(),
            QStringLiteral("Max. Visible Columns = 2 (Not including columns with properties)"));
        // Called directly, so the list is there at once and the test need not wait for a signal.
        dialog.onDataChanged(1);
        QVERIFY(dialog.browser()->toPlainText().contains(QStringLiteral("<b>floor</b>")));

        // A change in the spin box reaches the dialog's own options at once, but the caller's stay
        // at 1 until the list is generated.
        depth->setValue(0);
        QCOMPARE(dialog.options().depth, 0);
        QCOMPARE(options.depth, 1);
        // Cancelling leaves the caller's options alone and does not reset the spin box, so
        // onGenerateList still finds 0 and writes it back.
        dialog.onCancel();
        QCOMPARE(options.depth, 1);
        dialog.onGenerateList();
        QCOMPARE(options.depth, 0);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
};

VELMAR_TEST(TestExportPreviewWidget)
#include "tst_exportpreviewwidget.moc"
