/*
 * Turns clash results and two HTML templates into a PDF report. loadReportTemplates reads the page
 * and item templates; writePdf lets fillDocument build a text document from them, prints it into
 * memory and then writes the file. fillDocument splits the page template at its markers and calls
 * itemText for each result, which fills the placeholders through value. setRuns has to be called
 * before writing if the summary is to describe the runs, as checkedHtml lists only what it was
 * given.
 */
#include "clashreport.h"

#include <domainClashDetection/clashdetectionelements.h>
#include <domainClashDetection/clashdetectionproject.h>
#include <domainClashDetection/clashdetectionrun.h>

#include <domainGeometry3D/geometryboundedelement.h>
#include <domainGeometry3D/geometryproject.h>

#include <model/formula.h>
#include <model/globalproject.h>
#include <model/propertytype.h>

#include <domainQA/resultstatus.h>

#include <basic/displaydates.h>
#include <basic/fileutils.h>
#include <basic/wholefile.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QPair>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace domainClashDetectionGui {

namespace {

// Page breaks are recognised in both the page and the item template; the item list and summary
// markers only in the page template.
const QString pageBreakMarker = QStringLiteral("[[PAGEBREAK]]");
const QString itemListMarker = QStringLiteral("[[ITEMLIST]]");
// Printed where the run or the geometry object a placeholder refers to cannot be found.
const QString missing = QStringLiteral("???");
const QString summaryMarker = QStringLiteral("[[SUMMARY]]");

// A count of -1 means a text without a number; from 0 on it replaces %n and selects the plural
// form.
QString translated(const char* text, int count = -1)
{
    return QCoreApplication::translate(
        "domainClashDetectionGui::ClashReportWriter", text, nullptr, count);
}

// Rows of a count per text, in the order the texts first came.
QString countRows(const QList<QPair<QString, int>>& counts)
{
    QString rows;
    for (const auto& count : counts) {
        rows += QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td></tr>")
                    .arg(count.first.toHtmlEscaped())
                    .arg(count.second);
    }
    return rows;
}

QString labelledRow(const char* label, const QString& value)
{
    // Both values go in with one arg call, so a "%1" inside a value stays plain text and is not
    // filled in turn.
    return QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
        .arg(translated(label).toHtmlEscaped(), value.toHtmlEscaped());
}

// The entries of a run's set by name, and how many filter rules it has besides.
QString setText(const domainClashDetection::ClashDetectionCheckItem* root, int filterRules)
{
    QStringList names;
    for (int i = 0; i < root->childCount(); ++i) {
        if (const model::IObject* entry = root->getChildObject(i))
            names.append(entry->getName());
    }
    // Rules are given as a number, not by name: entries Walls and Pipes with two rules read
    // "Walls, Pipes, 2 filter rule(s)" when untranslated.
    if (filterRules > 0)
        names.append(translated("%n filter rule(s)", filterRules));
    return names.isEmpty() ? translated("(empty)") : names.join(QStringLiteral(", "));
}

void addCount(QList<QPair<QString, int>>& counts, const QString& text)
{
    // A linear search keeps the order of first appearance: the texts A, B, A give A 2 and B 1.
    for (auto& count : counts) {
        if (count.first == text) {
            ++count.second;
            return;
        }
    }
    counts.append(qMakePair(text, 1));
}

// A template in the project's own folder takes precedence over the built-in one. For a project
// named Plant that folder is "Plant.templates" in the project directory. When neither can be
// opened the text is empty.
QString readTemplate(
    const QString& projectDirectory, const QString& projectName, const QString& fileName)
{
    QFile beside(basic::pathInFolder(
        projectDirectory, projectName + QStringLiteral(".templates/") + fileName));
    if (beside.open(QIODevice::ReadOnly))
        return QString::fromUtf8(beside.readAll());
    QFile builtIn(QStringLiteral(":/templates/Resources/templates/") + fileName);
    return builtIn.open(QIODevice::ReadOnly) ? QString::fromUtf8(builtIn.readAll()) : QString();
}

// Inserts the parts of a report as blocks; a page break makes the next block start a page.
class BlockWriter
{
public:
    // Only a reference to the cursor is kept, so the cursor has to outlive the writer.
    explicit BlockWriter(QTextCursor& cursor)
        : m_cursor(cursor)
    {
    }

    void insert(const QString& html)
    {
        // Blank text after a page break would make a page of its own: the break waits for
        // text to show.
        if (m_breakNext && html.trimmed().isEmpty())
            return;
        // A fresh format with an explicit policy is needed, because insertBlock without one copies
        // the format of the current block and would carry a page break on to the next.
        QTextBlockFormat format;
        format.setPageBreakPolicy(
            m_breakNext ? QTextFormat::PageBreak_AlwaysBefore : QTextFormat::PageBreak_Auto);
        m_cursor.insertBlock(format);
        m_cursor.insertHtml(html);
        m_breakNext = false;
    }

    // Only a flag is set, so several breaks in a row make one new page, and a break with no text
    // after it makes none.
    void pageBreak() { m_breakNext = true; }

private:
    QTextCursor& m_cursor;
    bool m_breakNext = false;
};

} // namespace

// The name "X" stands for "X.Page.html" and "X.Item.html". Each is looked up separately, so a
// project can replace one and keep the built-in other.
ReportTemplates loadReportTemplates(
    const QString& projectDirectory, const QString& projectName, const QString& name)
{
    return {readTemplate(projectDirectory, projectName, name + QStringLiteral(".Page.html")),
        readTemplate(projectDirectory, projectName, name + QStringLiteral(".Item.html"))};
}

ClashReportWriter::ClashReportWriter(
    domainClashDetection::ClashDetectionProject* project, domainGeometry3D::Project* geometry)
    : m_project(project)
    , m_geometry(geometry)
{
}

// Answers the property as escaped HTML. found tells a property that exists but is empty from one
// that has no value, which the returned text alone cannot show. The flag inClashProject picks the
// project that is asked, since runs and results belong to one and the geometry objects to the
// other.
QString ClashReportWriter::value(model::IObject* object, bool inClashProject, const QString& name,
    const QString& type, bool& found) const
{
    found = false;
    auto* node = dynamic_cast<model::IContainerObject*>(object);
    model::IProject* project = inClashProject ? static_cast<model::IProject*>(m_project)
                                              : static_cast<model::IProject*>(m_geometry);
    if (!node)
        return QString();
    QVariant value;
    if (project) {
        value = project->getPropertyValue(node,
            model::PropertyTypeKey(name, model::stringToDataType(type)), true, false, nullptr, true,
            QSet<QString>());
    }
    // The name property falls back on the object's own name when the project gives no value or
    // there is no project.
    if (!value.isValid() && name == QLatin1String("zrName"))
        value = object->getName();
    found = value.isValid();
    // A time reads as every date the user reads, not in the form files keep.
    if (found && model::stringToDataType(type) == model::DataTypeDateTime) {
        const QDateTime time = value.toDateTime();
        // A value that does not convert to a valid time falls through and is printed as its plain
        // text.
        if (time.isValid())
            return basic::displayDateTime(time).toHtmlEscaped();
    }
    return value.toString().toHtmlEscaped();
}

void ClashReportWriter::setRuns(const QList<domainClashDetection::ClashDetectionRun*>& runs)
{
    // The list is copied but the runs are not, so they must exist until the report is written.
    m_runs = runs;
}

// The head of the summary: project name if there is one, time of creation, then for each run its
// sets, its finishing time and its options.
QString ClashReportWriter::checkedHtml() const
{
    const model::IGlobalProject* global = m_project ? m_project->getGlobalProject() : nullptr;
    QString html = QStringLiteral("<table cellpadding=\"2\" cellspacing=\"2\">");
    if (global && !global->getProjectName().isEmpty())
        html += labelledRow("Project", global->getProjectName());
    html += labelledRow("Report created", basic::displayDateTime(QDateTime::currentDateTime()))
        + QStringLiteral("</table>");
    for (const domainClashDetection::ClashDetectionRun* run : m_runs) {
        const QDateTime finished = run->getRunFinish();
        html += QStringLiteral("<p><b>%1</b></p>")
                    .arg(translated("Run: %1").arg(run->getName()).toHtmlEscaped())
            + QStringLiteral("<table cellpadding=\"2\" cellspacing=\"2\">")
            + labelledRow("Left set",
                setText(run->getLeftRoot(), run->getLeftFilters().rowCount()))
            + labelledRow("Right set",
                setText(run->getRightRoot(), run->getRightFilters().rowCount()))
            + labelledRow("Calculated",
                finished.isValid() ? basic::displayDateTime(finished)
                                   : translated("not yet"))
            + QStringLiteral("</table>") + run->getOptions().toHtml();
    }
    return html;
}

QString ClashReportWriter::summaryHtml(
    const QList<domainClashDetection::ClashDetectionResultItem*>& items) const
{
    QList<QPair<QString, int>> byStatus;
    // Going through the status values gives the rows the order of the enumeration, whatever the
    // order of the results. A status no result has gets no row.
    for (int status = domainQA::StatusUnknown; status <= domainQA::StatusIgnored; ++status) {
        int count = 0;
        for (domainClashDetection::ClashDetectionResultItem* item : items)
            count += item->status == status ? 1 : 0;
        if (count > 0)
            byStatus.append(qMakePair(domainQA::resultStatusToString(status), count));
    }
    QList<QPair<QString, int>> byKind;
    QList<QPair<QString, int>> byRun;
    for (domainClashDetection::ClashDetectionResultItem* item : items) {
        addCount(byKind, domainQA::resultTypeToString(item->resultType));
        domainClashDetection::ClashDetectionRun* run = item->getRun();
        // Results without a run are counted together under "./.".
        addCount(byRun, run ? run->getName() : QStringLiteral("./."));
    }
    const QString heading = QStringLiteral("<tr><td colspan=\"2\"><b>%1</b></td></tr>");
    return QStringLiteral("<p><b><font size=\"+2\">%1</font></b></p>")
               .arg(translated("Summary").toHtmlEscaped())
        + checkedHtml() + QStringLiteral("<p></p><table cellpadding=\"2\" cellspacing=\"2\">")
        + QStringLiteral("<tr><td><b>%1</b></td><td align=\"right\"><b>%2</b></td></tr>")
              .arg(translated("Results").toHtmlEscaped())
              .arg(items.size())
        + heading.arg(translated("By status").toHtmlEscaped()) + countRows(byStatus)
        + heading.arg(translated("By kind").toHtmlEscaped()) + countRows(byKind)
        + heading.arg(translated("By run").toHtmlEscaped()) + countRows(byRun)
        + QStringLiteral("</table>");
}

// Fills one copy of the item template. Placeholders have the form [[name##type]] for the result
// itself, or [[CLASHRUN##name##type]], [[LEFT##name##type]] and [[RIGHT##name##type]] for its run
// and its two objects.
QString ClashReportWriter::itemText(const QString& itemTemplate,
    domainClashDetection::ClashDetectionResultItem* item, int number, const QString& picture) const
{
    QString text = itemTemplate;
    // Picture and number have no ## in their markers and would be passed over by the loop, so they
    // are replaced beforehand.
    text.replace(QStringLiteral("[[IMAGE]]"), picture);
    text.replace(QStringLiteral("[[NR]]"), QString::number(number));
    const QStringList placeholders
        = model::extractPlaceholders(text, QStringLiteral("[["), QStringLiteral("]]"));
    for (const QString& placeholder : placeholders) {
        const QStringList parts = placeholder.split(QStringLiteral("##"));
        const QString marked = QStringLiteral("[[") + placeholder + QStringLiteral("]]");
        // A marker without ## is left in the text. [[PAGEBREAK]] depends on this, as fillDocument
        // splits the finished text at it.
        if (parts.size() < 2)
            continue;
        bool found = false;
        QString replacement;
        if (parts.size() == 3 && parts.first() == QLatin1String("CLASHRUN")) {
            domainClashDetection::ClashDetectionRun* run = item->getRun();
            if (!run) {
                text.replace(marked, missing);
                continue;
            }
            replacement = value(run, true, parts.at(1), parts.at(2), found);
        } else if (parts.size() == 3) {
            // Stays null for a first word other than LEFT or RIGHT, and the placeholder is then
            // printed as missing. An object the result already holds is used as it is; otherwise
            // it is looked up in the geometry project.
            domainGeometry3D::GeometryBoundedElement* object = nullptr;
            if (parts.first() == QLatin1String("LEFT"))
                object
                    = item->getLeftObject() ? item->getLeftObject() : item->resolveLeft(m_geometry);
            else if (parts.first() == QLatin1String("RIGHT"))
                object = item->getRightObject() ? item->getRightObject()
                                                : item->resolveRight(m_geometry);
            if (!object) {
                text.replace(marked, missing);
                continue;
            }
            replacement = value(object, false, parts.at(1), parts.at(2), found);
        } else {
            replacement = value(item, true, parts.at(0), parts.at(1), found);
        }
        // When the object exists but the property has no value, the placeholder itself stays
        // visible in the report, unlike the question marks for a missing object.
        if (found)
            text.replace(marked, replacement);
    }
    return text;
}

void ClashReportWriter::fillDocument(QTextDocument& document, const ReportTemplates& templates,
    const QList<domainClashDetection::ClashDetectionResultItem*>& items,
    const PictureSource& pictures, const ItemStep& step) const
{
    QTextCursor cursor(&document);
    BlockWriter blocks(cursor);
    bool stopped = false;
    QString page = templates.page;
    // The summary counts all items, so it is built only for a template that asks for it. It goes
    // in before the split, while the page is still one text.
    if (page.contains(summaryMarker))
        page.replace(summaryMarker, summaryHtml(items));
    const QStringList pages = page.split(pageBreakMarker);
    for (int p = 0; p < pages.size(); ++p) {
        const QStringList pieces = pages.at(p).split(itemListMarker);
        // The list belongs between two pieces: "A[[ITEMLIST]]B" gives the pieces A and B, and the
        // items follow A. The last piece has no list after it, which the check below ensures.
        for (int k = 0; k < pieces.size(); ++k) {
            blocks.insert(pieces.at(k));
            if (k + 1 == pieces.size())
                continue;
            for (int i = 0; i < items.size() && !stopped; ++i) {
                // The step is asked before the picture of an item is made. Once it answers false,
                // this item and the later ones are left out, also from further lists, while the
                // remaining text of the page template is still added.
                if (step && !step(i, items.at(i))) {
                    stopped = true;
                    break;
                }
                const QString picture = pictures ? pictures(items.at(i)) : QString();
                // Numbers start at 1, so the item at index 0 is number 1.
                const QStringList parts
                    = itemText(templates.item, items.at(i), i + 1, picture).split(pageBreakMarker);
                for (int part = 0; part < parts.size(); ++part) {
                    blocks.insert(parts.at(part));
                    if (part + 1 < parts.size())
                        blocks.pageBreak();
                }
            }
        }
        // Breaks go between pages only, so the last page is not followed by an empty one.
        if (p + 1 < pages.size())
            blocks.pageBreak();
    }
}

// False means the file was not written. A report ended early by the step is still written with the
// items up to there and counts as a success.
bool ClashReportWriter::writePdf(const QString& fileName, const ReportTemplates& templates,
    const QList<domainClashDetection::ClashDetectionResultItem*>& items,
    const PictureSource& pictures, const ItemStep& step) const
{
    // The report is made in memory and written whole: a full disk leaves the former report,
    // never a cut-off one.
    basic::WholeFile file(fileName);
    // Opened before the document is filled, so a target that cannot be written fails before any
    // picture is made.
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextDocument document;
    fillDocument(document, templates, items, pictures, step);
    QByteArray pdf;
    {
        // The writer and the buffer live only in this block, so both are finished with pdf before
        // its size is checked below.
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        // The page and resolution of a high-resolution PDF printer.
        const QPrinter printer(QPrinter::HighResolution);
        QPdfWriter writer(&buffer);
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        document.print(&writer);
    }
    // A write that took fewer bytes than the report has counts as failed, and what was written is
    // given up.
    if (pdf.isEmpty() || file.write(pdf) != pdf.size()) {
        file.cancelWriting();
        return false;
    }
    // Committing can fail too, so its answer is the result of the whole call.
    return file.commitWhole();
}

} // namespace domainClashDetectionGui
