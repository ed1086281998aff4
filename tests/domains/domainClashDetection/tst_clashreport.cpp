/*
 * Checks the clash report at each stage: filling placeholders in one item, choosing templates,
 * counting the summary, laying out a document and writing the PDF. ReportSite supplies a small
 * project with one run and two results, and each test passes results from it to a
 * ClashReportWriter built on its clash and geometry projects. Text and document stages are
 * compared in memory. Most PDF tests turn the written file back into text with the external
 * pdftotext program and are skipped when it is missing.
 */
#include <domainClashDetectionGui/clashreport.h>

#include <domainClashDetection/clashdetectionelements.h>
#include <domainClashDetection/clashdetectionmodel.h>
#include <domainClashDetection/clashdetectionproject.h>
#include <domainClashDetection/clashdetectionrun.h>

#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/idomaingeometry.h>

#include <model/repository.h>

#include <modelTestSupport/testglobalproject.h>

#include <testSupport/childprocess.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QProcess>
#include <QTextDocument>
#include <QtTest>

#include <memory>

using domainClashDetection::ClashDetectionResultItem;
using domainClashDetection::ClashDetectionRun;
using domainClashDetectionGui::ClashReportWriter;

namespace {

// The clash project takes a geometry domain in its constructor; this one answers null to a request
// for a model, so no geometry is needed for the report texts.
class NoGeometryDomain : public domainGeometry3D::IDomainGeometry
{
public:
    domainGeometry3D::Model* createModel(const QString&) override { return nullptr; }
};

// A run "Walls & <Ducts>" with a result whose name and comment hold markup characters and
// whose objects are not loaded, and a result outside any run.
struct ReportSite
{
    // The clash project is given the addresses of global and domain, and geometry that of global.
    // Those two members are therefore declared before the project pointers, so that they are
    // constructed first and destroyed last.
    ReportSite()
        : geometry(std::make_unique<domainGeometry3D::Project>(&global))
    {
        global.addProject(geometry.get());
        clash = std::make_unique<domainClashDetection::ClashDetectionProject>(&global, &domain);
        global.addProject(clash.get());
        model = clash->createModel();
        run = clash->createRun(model->getRoot(), QString(), QStringLiteral("Walls & <Ducts>"));
        result = new ClashDetectionResultItem(
            run, QStringLiteral("r1"), QStringLiteral("<b>A & B</b>"));
        result->setComment(QStringLiteral("x<y> \"quoted\""));
        // The tests below expect this number to be printed as "Open".
        result->status = 2;
        result->setLeftID(QStringLiteral("not-loaded"));
        model->getRepository()->addObject(result);
        // Its parent is the model's root instead of a run, which is what makes it a result without
        // a run name.
        loose = new ClashDetectionResultItem(
            model->getRoot(), QStringLiteral("r2"), QStringLiteral("Loose"));
        model->getRepository()->addObject(loose);
    }

    ~ReportSite()
    {
        // The clash project goes first and the geometry project second, both while global and
        // domain still exist.
        clash.reset();
        geometry.reset();
    }

    modelTestSupport::TestGlobalProject global;
    NoGeometryDomain domain;
    std::unique_ptr<domainGeometry3D::Project> geometry;
    std::unique_ptr<domainClashDetection::ClashDetectionProject> clash;
    domainClashDetection::ClashDetectionModel* model = nullptr;
    ClashDetectionRun* run = nullptr;
    ClashDetectionResultItem* result = nullptr;
    ClashDetectionResultItem* loose = nullptr;
};

} // namespace

class TestClashReport : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // Values from the result are escaped for HTML, while a placeholder with an unknown key or
    // without a type stays in the text as it stands. That way a typing error in a template shows
    // up in the report.
    void placeholdersAreFilledAndEscaped()
    {
        ReportSite site;
        ClashReportWriter writer(site.clash.get(), site.geometry.get());
        // The bars keep neighbouring values apart in the expected text. The number 3 and the text
        // "PNG" do not come from the result: they are the arguments that fill NR and IMAGE.
        const QString text
            = writer.itemText(QStringLiteral("[[NR]]|[[zrName##xs:string]]|"
                                             "[[Comment##xs:string]]|[[Status##xs:string]]|"
                                             "[[CLASHRUN##zrName##xs:string]]|"
                                             "[[LEFT##zrName##xs:string]]|[[Unknown##xs:string]]|"
                                             "[[IMAGE]]|[[plain]]"),
                site.result, 3, QStringLiteral("PNG"));
        QCOMPARE(text,
            QStringLiteral("3|&lt;b&gt;A &amp; B&lt;/b&gt;|x&lt;y&gt; &quot;quoted&quot;|Open|"
                           "Walls &amp; &lt;Ducts&gt;|???|[[Unknown##xs:string]]|PNG|[[plain]]"));
        QCOMPARE(
            writer.itemText(QStringLiteral("[[CLASHRUN##zrName##xs:string]]"), site.loose, 1, {}),
            QStringLiteral("???"));
    }

    // Templates are looked up in the given folder first, and the built-in ones step in when there
    // is no file. A name that has neither gives an empty item template instead of an error.
    void builtInTemplates()
    {
        const domainClashDetectionGui::ReportTemplates item
            = domainClashDetectionGui::loadReportTemplates(QStringLiteral("/nowhere"),
                QStringLiteral("P"), QStringLiteral("cd/cdPrintTemplateItemView"));
        QVERIFY(item.page.startsWith(QStringLiteral("[[SUMMARY]][[PAGEBREAK]][[ITEMLIST]]")));
        QVERIFY(item.item.contains(QStringLiteral("[[PAGEBREAK]]")));
        testSupport::TempFolder folder;
        // The path is made of the second argument plus ".templates", then the template name, then
        // the part: here "P.templates", "cd/cdPrintTemplateItemView" and ".Page.html". Only the
        // page part is replaced by this file.
        folder.writeFile(QStringLiteral("P.templates/cd/cdPrintTemplateItemView.Page.html"), "own");
        QCOMPARE(domainClashDetectionGui::loadReportTemplates(folder.path(), QStringLiteral("P"),
                     QStringLiteral("cd/cdPrintTemplateItemView"))
                     .page,
            QStringLiteral("own"));
        QVERIFY(domainClashDetectionGui::loadReportTemplates(
            folder.path(), QStringLiteral("P"), QStringLiteral("none"))
                    .item.isEmpty());
    }

    // The summary counts the items by status, kind and run, in the order they first come.
    void summaryCountsTheItems()
    {
        ReportSite site;
        // With the values set here the list holds statuses 2, 2, 5 and kinds 6, 2, 2. Kind 6 comes
        // first in the summary with a count of 1, ahead of kind 2 with a count of 2, which shows
        // that the order follows the items and not the number or the count.
        site.loose->status = 2;
        site.loose->resultType = 2;
        site.result->resultType = 6;
        auto* third = new ClashDetectionResultItem(site.run, QStringLiteral("r3"), QString());
        third->status = 5;
        third->resultType = 2;
        site.model->getRepository()->addObject(third);
        QTextDocument document;
        const ClashReportWriter writer(site.clash.get(), site.geometry.get());
        document.setHtml(writer.summaryHtml({site.result, site.loose, third}));
        // Collapsing all white space to single blanks makes table cells and line breaks comparable
        // as one run of text. A result without a run is counted under "./.".
        const QString text = document.toPlainText().simplified();
        QVERIFY2(
            text.contains(QStringLiteral("Results 3 By status Open 2 Resolved 1 By kind "
                                         "DistanceFail 1 Clash 2 By run Walls & <Ducts> 2 ./. 1")),
            qPrintable(text));
    }

    // A cancel before an item leaves it and every later item out; the items before stay.
    void cancelledItemsAreLeftOut()
    {
        ReportSite site;
        ClashReportWriter writer(site.clash.get(), site.geometry.get());
        QList<int> asked;
        // The step gets an index that starts at 0, while the printed number starts at 1. Returning
        // false for index 1 therefore keeps "Item 1" and drops "Item 2".
        const ClashReportWriter::ItemStep step = [&asked](int index, ClashDetectionResultItem*) {
            asked.append(index);
            return index < 1;
        };
        QTextDocument document;
        // The list has three entries so that there is one after the cancelled item; the step must
        // not even be asked about it. The page text around the item list is still written, as
        // "Tail" shows.
        writer.fillDocument(document,
            {QStringLiteral("Head [[ITEMLIST]] Tail"), QStringLiteral("<p>Item [[NR]]</p>")},
            {site.result, site.loose, site.result}, {}, step);
        QCOMPARE(asked, QList<int>({0, 1}));
        const QString text = document.toPlainText();
        QVERIFY(text.contains(QStringLiteral("Item 1")));
        QVERIFY(!text.contains(QStringLiteral("Item 2")));
        QVERIFY(text.contains(QStringLiteral("Tail")));
    }

    // The PDF holds the texts as the user wrote them, one page per item with the item view.
    void pdfReport()
    {
        // The executable is searched for on the PATH before anything is built, so a machine
        // without it reports a skipped test and not a failed one.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        ReportSite site;
        ClashReportWriter writer(site.clash.get(), site.geometry.get());
        testSupport::TempFolder folder;
        const QString file = folder.filePath(QStringLiteral("report.pdf"));
        const auto templates = domainClashDetectionGui::loadReportTemplates(
            folder.path(), QStringLiteral("P"), QStringLiteral("cd/cdPrintTemplateItemView"));
        QVERIFY(writer.writePdf(file, templates, {site.result, site.loose}, {}));
        QProcess pdftotext;
        // The file name "-" makes pdftotext write to its standard output, where the test reads it.
        pdftotext.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(30000));
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
        // The markup characters were escaped for the HTML stage and have to appear as plain
        // characters again in the PDF. Seeing "&lt;b&gt;" or a bold "A & B" here would mean one
        // escape too many or too few.
        QVERIFY2(text.contains(QStringLiteral("<b>A & B</b>")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("x<y> \"quoted\"")));
        QVERIFY(text.contains(QStringLiteral("Walls & <Ducts>")));
        QVERIFY(text.contains(QStringLiteral("2 . Loose")));
        // Each item ends its page.
        const QStringList pages = text.split(QLatin1Char('\f'));
        // Gives the index of the first page that holds the text, or -1 when no page does.
        auto pageOf = [&pages](const QString& what) {
            for (int i = 0; i < pages.size(); ++i) {
                if (pages.at(i).contains(what))
                    return i;
            }
            return -1;
        };
        // This has to be checked before the comparison: if "1 . " were missing, its -1 plus 1
        // would equal 0 and match a second item found on the first page.
        QVERIFY(pageOf(QStringLiteral("1 . ")) >= 0);
        QCOMPARE(pageOf(QStringLiteral("2 . Loose")), pageOf(QStringLiteral("1 . ")) + 1);
        // The folder "missing" was not created, so the file cannot be opened and the writer has to
        // answer false.
        QVERIFY(!writer.writePdf(
            folder.filePath(QStringLiteral("missing/report.pdf")), templates, {}, {}));
    }

    // On a full disk the report answers failure and the former report stays whole.
    void fullDiskKeepsTheFormerReport()
    {
        ReportSite site;
        ClashReportWriter writer(site.clash.get(), site.geometry.get());
        testSupport::TempFolder folder;
        const QString file = folder.writeFile(QStringLiteral("report.pdf"), "former report");
        const auto templates = domainClashDetectionGui::loadReportTemplates(
            folder.path(), QStringLiteral("P"), QStringLiteral("cd/cdPrintTemplateItemView"));
        // The lambda turns the writer's answer into the child's result, 1 for a written report and
        // 0 for a failure, so 0 is the wanted outcome.
        const int outcome = testSupport::runInChild(
            [&] {
                return writer.writePdf(file, templates, {site.result, site.loose}, {}) ? 1 : 0;
            },
            2000);
        QCOMPARE(outcome, 0);
        // Reading the same path again shows that the old bytes were not cut off or partly
        // overwritten by the failed attempt.
        QCOMPARE(testSupport::readFile(file), QByteArray("former report"));
    }

    // A report says what was checked against what, whether the run found a clash or none:
    // the project, the run with its two sets, its tolerance and when it ran, every date in the
    // user's form.
    void reportSaysWhatWasChecked_data()
    {
        // The number of results decides which items are passed in, and also the count and the
        // creation date expected in the text.
        QTest::addColumn<int>("results");
        QTest::newRow("no clash") << 0;
        QTest::newRow("one clash") << 1;
    }
    void reportSaysWhatWasChecked()
    {
        QFETCH(int, results);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        const QLocale locale;
        // German dates are written day first with dots, so 4 March 2027 has to appear as
        // 04.03.2027. The ISO form, which is looked for at the end, would show a date that
        // bypassed the user's locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        ReportSite site;
        site.global.projectName = QStringLiteral("Tower");
        (new domainClashDetection::ClashDetectionCheckItem(site.run->getLeftRoot()))
            ->setRefID(QStringLiteral("walls"));
        (new domainClashDetection::ClashDetectionCheckItem(site.run->getRightRoot()))
            ->setRefID(QStringLiteral("ducts"));
        // The run's end and the clash's creation are one minute apart, so the text tells which of
        // the two dates was printed.
        site.run->setRunFinish(QDateTime(QDate(2027, 3, 4), QTime(14, 5)));
        site.result->created = QDateTime(QDate(2027, 3, 4), QTime(14, 6));
        ClashReportWriter writer(site.clash.get(), site.geometry.get());
        // The run is handed over on its own, because with an empty item list no result could lead
        // the writer to it.
        writer.setRuns({site.run});
        testSupport::TempFolder folder;
        const QString file = folder.filePath(QStringLiteral("report.pdf"));
        const auto templates = domainClashDetectionGui::loadReportTemplates(
            folder.path(), QStringLiteral("P"), QStringLiteral("cd/cdPrintTemplateItemView"));
        QList<ClashDetectionResultItem*> items;
        // The result exists in the model in both rows; the report has to count the items it is
        // given and not those the model holds.
        if (results == 1)
            items.append(site.result);
        QVERIFY(writer.writePdf(file, templates, items, {}));
        QLocale::setDefault(locale);
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(30000));
        const QString text
            = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
        for (const QString& expected : {QStringLiteral("Project Tower"),
                 QStringLiteral("Run: Walls & <Ducts>"), QStringLiteral("Left set <walls>"),
                 QStringLiteral("Right set <ducts>"), QStringLiteral("Calculated 04.03.2027 14:05"),
                 QStringLiteral("- Eps Clashes: -0.01"),
                 QStringLiteral("Results %1").arg(results)})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
        // The format is spelled out here because the default locale has already been set back,
        // while the report was written under the German one.
        QVERIFY2(text.contains(QStringLiteral("Report created ")
                     + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))),
            qPrintable(text));
        // The clash's own "Created", in the user's form too.
        QVERIFY2(text.contains(QStringLiteral("04.03.2027 14:06")) == (results == 1),
            qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("2027-03-04")), qPrintable(text));
    }

    // The built-in item view reads in English: a summary page, then one page per item and no
    // blank page after the last.
    void itemViewHasASummaryAndNoBlankPage()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        ReportSite site;
        ClashReportWriter writer(site.clash.get(), site.geometry.get());
        testSupport::TempFolder folder;
        const QString file = folder.filePath(QStringLiteral("report.pdf"));
        const auto templates = domainClashDetectionGui::loadReportTemplates(
            folder.path(), QStringLiteral("P"), QStringLiteral("cd/cdPrintTemplateItemView"));
        QVERIFY(writer.writePdf(file, templates, {site.result, site.loose}, {}));
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(30000));
        // Three pages split at their form feeds give four parts, the last one empty. It is checked
        // and taken off before the pages are counted.
        QStringList pages
            = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\f'));
        // Every page ends with a form feed.
        QCOMPARE(pages.takeLast(), QString());
        // One summary page plus one page for each of the two items.
        QCOMPARE(pages.size(), 3);
        QVERIFY2(pages.at(0).contains(QStringLiteral("Summary")), qPrintable(pages.at(0)));
        QVERIFY(pages.at(1).contains(QStringLiteral("1 . ")));
        QVERIFY(pages.at(2).contains(QStringLiteral("2 . Loose")));
        // The const view keeps the range loop from detaching, and so copying, the shared list.
        for (const QString& page : qAsConst(pages))
            QVERIFY(!page.trimmed().isEmpty());
        const QString all = pages.join(QLatin1Char('\n'));
        for (const char* word : {"Created", "Comment", "Status", "Objects"})
            QVERIFY2(all.contains(QLatin1String(word)), word);
        // These are the German labels for words checked above; none of them may be left in the
        // English view.
        for (const char* word : {"Erzeugt", "Kommentar", "Objekte"})
            QVERIFY2(!all.contains(QLatin1String(word)), word);
    }
};

// Q_OBJECT classes defined in a .cpp file need their moc output included at the end of that same
// file, or their meta-object code is not built.
VELMAR_TEST(TestClashReport)
#include "tst_clashreport.moc"
