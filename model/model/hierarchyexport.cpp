/*
 * Writes an object hierarchy as an HTML table, as semicolon-separated text or as an indented
 * report. Each export call puts its options, columns, cancel flag and progress into an ExportRun
 * on its own stack and binds it to the hierarchy through an ExportScope; the recursive writers
 * read it from there and so work only while the scope lives. HTML and CSV buffer a container's
 * subtree and print its heading row only when something came out, whereas the report writes top
 * down to a depth and row limit. Cancelling sends false up through the recursion levels.
 */
#include "hierarchyexport.h"

#include "element.h"
#include "objecthierarchy.h"
#include "project.h"
#include "property.h"

#include <basic/progress.h>
#include <basic/serializable.h>
#include <basic/wholefile.h>

#include <basic/filenumbers.h>

#include <QLocale>
#include <QSet>
#include <QTextStream>

namespace model {

namespace {

const QString ObjectNameColumn = QStringLiteral("_OBJECT_NAME_");
const QString NameKey = QStringLiteral("zrName");
const QString IdKey = QStringLiteral("zrID");
constexpr QChar CsvSeparator = QLatin1Char(';');

// The key a column is read with: the object name column reads the name property.
PropertyTypeKey valueKey(const PropertyTypeKey& column)
{
    return column.getName() == ObjectNameColumn ? PropertyTypeKey(NameKey, DataTypeString) : column;
}

// The registered type's display name (its name when it has none); empty when unregistered.
QString headingOf(const PropertyTypeKey& column)
{
    const PropertyType* type = PropertyType::lookupByKey(column);
    return type ? type->getDisplayName() : QString();
}

QString outlineNumber(const QString& prefix, int number)
{
    // An empty prefix starts the numbering at the top: 3 gives "3", while prefix "2" and 3 give
    // "2.3".
    return prefix.isEmpty() ? QString::number(number)
                            : prefix + QLatin1Char('.') + QString::number(number);
}

// The roots of a table export: the given ones, or the hierarchy's root container.
QVector<IContainerObject*> tableRoots(const QVector<IContainerObject*>& roots, IContainer* root)
{
    if (!roots.isEmpty() || !root)
        return roots;
    return {root};
}

QString cells(int count)
{
    return count > 0 ? QStringLiteral("<td/>").repeated(count) : QString();
}

} // namespace

ExportOptions::~ExportOptions() = default;

namespace {

// A text that a spreadsheet program would run as a formula: it starts with "=", "+", "-" or
// "@" (or a tab or carriage return, behind which one may stand) and is no plain number.
bool looksLikeFormula(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.at(0);
    if (first != QLatin1Char('=') && first != QLatin1Char('+') && first != QLatin1Char('-')
        && first != QLatin1Char('@') && first != QLatin1Char('\t') && first != QLatin1Char('\r'))
        return false;
    bool number = false;
    // A sign also starts ordinary numbers, so "-5" is left alone while "-A1" counts as a formula.
    // The C locale is tried first and the default locale second, as a value may be written in
    // either style.
    basic::plainLocaleNumber(QLocale::c(), text, &number);
    if (!number)
        basic::plainLocaleNumber(QLocale(), text, &number);
    return !number;
}

} // namespace

// The apostrophe is added before the quoting test, so it ends up inside the quotes. With ";" as
// separator, =A1;B1 becomes "'=A1;B1", a"b becomes "a""b", and plain text comes back unchanged.
QString csvField(const QString& value, QChar separator)
{
    // Values come from anyone's model files: a spreadsheet program shows such a value as text
    // behind the apostrophe instead of running it.
    QString text = value;
    if (looksLikeFormula(value))
        text.prepend(QLatin1Char('\''));
    if (!text.contains(separator) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The callback fills the stream; its false answer, for instance from a cancelled export, discards
// the file just as a stream error does. True comes back only when writing, flushing and the final
// commit have all succeeded.
bool saveExportFile(const QString& path, const std::function<bool(QTextStream& stream)>& write)
{
    basic::WholeFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    const bool written = write(stream);
    // QTextStream buffers its output, so a write error may show in the status only after the
    // flush, and the commit needs the last buffered text to have reached the file.
    stream.flush();
    if (!written || stream.status() != QTextStream::Ok) {
        file.cancelWriting();
        return false;
    }
    return file.commitWhole();
}

// --- The run of one export -------------------------------------------------------------------

struct IObjectHierarchy::ExportRun
{
    const ExportOptions& options;
    const QList<PropertyTypeKey>& columns;
    // Polled repeatedly, so the flag can be raised while rows are being written; null means the
    // export cannot be cancelled.
    const bool* cancel;
    basic::IProgress* progress;
    // Zero means no limit; the HTML and CSV exports pass zero.
    int rowLimit;
};

// Sets the run for the writers and takes it away again, also on an early return.
class IObjectHierarchy::ExportScope
{
public:
    ExportScope(IObjectHierarchy* hierarchy, const ExportRun& run)
        : m_hierarchy(hierarchy)
    {
        // Only the address is stored, so the run has to be declared before the scope: locals are
        // destroyed in reverse order, and the pointer is cleared while the run still exists.
        m_hierarchy->m_exportRun = &run;
    }
    // Clears the pointer instead of restoring an earlier one, so a hierarchy can run one export at
    // a time; a nested one would leave the outer writers without a run.
    ~ExportScope() { m_hierarchy->m_exportRun = nullptr; }
    ExportScope(const ExportScope&) = delete;
    ExportScope& operator=(const ExportScope&) = delete;

private:
    IObjectHierarchy* m_hierarchy;
};

bool IObjectHierarchy::isExportCancelled() const
{
    return m_exportRun->cancel && *m_exportRun->cancel;
}

void IObjectHierarchy::exportStatus(const QString& text) const
{
    if (m_exportRun->progress)
        m_exportRun->progress->status(text);
}

// The HTML and CSV row writers call this before each child: it polls for cancelling and reports
// progress at row counts 0, 5, 10 and so on. The count stands still over hidden children, so the
// same figure may be reported several times.
bool IObjectHierarchy::continueExport(IContainerObject* child, int rows) const
{
    if (isExportCancelled())
        return false;
    if (rows % 5 == 0) {
        const QString name = child->getObject() ? child->getObject()->getName() : QString();
        exportStatus(tr("%1 %2 ...").arg(QString::number(rows), name));
    }
    return true;
}

// A node whose object is no element, or that has no object, counts as visible; for elements a
// negative answer of the project means hidden.
bool IObjectHierarchy::isExportVisible(IContainerObject* node) const
{
    const auto* element = dynamic_cast<const Element*>(node->getObject());
    return !element || getProject()->isVisible(element) >= 0;
}

// A hidden node yields only its name and identifier. This matters for a hidden container with
// visible children: its heading row is still written and stays recognisable, while its other cells
// are empty.
QString IObjectHierarchy::exportValue(IContainerObject* node, const PropertyTypeKey& column)
{
    const PropertyTypeKey key = valueKey(column);
    if (!isExportVisible(node) && key.getName() != NameKey && key.getName() != IdKey)
        return QString();
    return getProject()
        ->getPropertyValue(node, key, m_evaluateFormulas, true, nullptr, true, {})
        .toString();
}

// --- HTML ------------------------------------------------------------------------------------

bool IObjectHierarchy::exportHtml(const ExportOptions& options, QTextStream& stream,
    const QList<PropertyTypeKey>& columns, const QVector<IContainerObject*>& roots,
    const bool* cancel, basic::IProgress* progress)
{
    if (!getProject())
        return false;
    const ExportRun run {options, columns, cancel, progress, 0};
    ExportScope scope(this, run);
    exportStatus(tr("Start export to HTML ..."));

    stream << "<html><head><style> .xlText {mso-number-format:'\\@';} </style>"
           << "<style><!--table .xlText {mso-number-format:'\\@'; } --></style></head><body>"
           << "<table cellspacing=\"2\" cellpadding=\"4\">\n"
           << "<tr bgcolor=\"#d0d0d0\">";
    if (options.numbering)
        stream << "<td>OZ</td>";
    for (const PropertyTypeKey& column : columns) {
        const QString heading = headingOf(column);
        stream << "<td>"
               << (PropertyType::lookupByKey(column) ? heading.toHtmlEscaped()
                                                     : QStringLiteral("--"))
               << "</td>";
    }
    stream << "</tr>\n";

    const QVector<IContainerObject*> nodes = tableRoots(roots, getRootContainer());
    // Shared by all roots, so the alternating row colours run on from one root to the next.
    int rows = 0;
    for (int i = 0; i < nodes.size(); ++i) {
        if (isExportCancelled())
            return false;
        IContainerObject* root = nodes.at(i);
        // With several roots the root's position becomes the prefix, giving 2.1 and 2.2 below the
        // second; a single root leaves the prefix empty, and its children count 1, 2.
        const QString number = nodes.size() > 1 ? QString::number(i + 1) : QString();
        if (root != getRootContainer()) {
            stream << "<tr bgcolor=\"#b3b3b3\">";
            if (options.numbering) {
                stream << (number.isEmpty() ? QStringLiteral("<td></td>")
                                            : QStringLiteral("<td>[%1]</td>").arg(number));
            }
            writeHtmlCells(stream, root);
            stream << "</tr>";
        }
        if (auto* container = dynamic_cast<IContainer*>(root)) {
            if (!writeHtmlRows(stream, number, container, rows))
                return false;
        }
    }
    stream << "</body></table>\n";
    exportStatus(tr("Export to HTML finished."));
    return true;
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
bool IObjectHierarchy::writeHtmlRows(
    QTextStream& stream, const QString& prefix, IContainer* container, int& rows)
{
    const bool numbering = m_exportRun->options.numbering;
    // Counts the rows written on this level, not the children looked at: when the second of three
    // children is left out, the others get 1 and 2.
    int numbered = 0;
    for (int i = 0; i < container->childCount(); ++i) {
        IContainerObject* child = container->childAt(i);
        if (!continueExport(child, rows))
            return false;
        const QString number = outlineNumber(prefix, numbered + 1);
        if (auto* childContainer = dynamic_cast<IContainer*>(child)) {
            // The subtree goes into a buffer because only afterwards is it known whether the
            // container needs a heading row. Its number can be handed down already, since it is
            // used up only when a row is written.
            QString buffer;
            QTextStream childStream(&buffer);
            if (!writeHtmlRows(childStream, number, childContainer, rows))
                return false;
            childStream.flush();
            // A filled buffer brings the heading row even for a hidden container. An empty one
            // falls through to the code below, where the container is treated like a leaf and gets
            // a plain row if it is visible itself.
            if (!buffer.isEmpty()) {
                ++numbered;
                stream << "<tr bgcolor=\"#d1d1d1\">";
                if (numbering)
                    stream << "<td>[" << number << "]</td>";
                writeHtmlCells(stream, child);
                stream << "</tr>" << buffer;
                continue;
            }
        }
        if (!isExportVisible(child))
            continue;
        ++rows;
        ++numbered;
        stream << (rows % 2 == 1 ? "<tr bgcolor=\"#f3f3f3\">" : "<tr>");
        if (numbering)
            stream << "<td>" << number << "</td>";
        writeHtmlCells(stream, child);
        stream << "</tr>";
    }
    return true;
}

void IObjectHierarchy::writeHtmlCells(QTextStream& stream, IContainerObject* object)
{
    for (const PropertyTypeKey& column : m_exportRun->columns) {
        // Spreadsheet programs keep text columns as text.
        stream << (valueKey(column).getDataType() == DataTypeString ? "<td class='xlText'>"
                                                                    : "<td>")
               << exportValue(object, column).toHtmlEscaped() << "</td>";
    }
}

// --- CSV -------------------------------------------------------------------------------------

bool IObjectHierarchy::exportCsv(const ExportOptions& options, QTextStream& stream,
    const QList<PropertyTypeKey>& columns, const QVector<IContainerObject*>& roots,
    const bool* cancel, basic::IProgress* progress)
{
    if (!getProject())
        return false;
    const ExportRun run {options, columns, cancel, progress, 0};
    ExportScope scope(this, run);
    exportStatus(tr("Start export to CSV ..."));

    if (options.numbering)
        stream << "OZ;";
    // A separator follows each field, also the last, so the heading, type and value lines end
    // alike and have the same number of fields.
    for (const PropertyTypeKey& column : columns)
        stream << csvField(headingOf(column), CsvSeparator) << CsvSeparator;
    stream << '\n';
    if (options.numbering)
        stream << "xs:string;";
    for (const PropertyTypeKey& column : columns)
        stream << dataTypeToString(column.getDataType()) << CsvSeparator;
    stream << '\n';

    const QVector<IContainerObject*> nodes = tableRoots(roots, getRootContainer());
    for (int i = 0; i < nodes.size(); ++i) {
        if (isExportCancelled())
            return false;
        IContainerObject* root = nodes.at(i);
        const QString number = nodes.size() > 1 ? QString::number(i + 1) : QString();
        if (root != getRootContainer()) {
            if (options.numbering)
                stream << '\'' << number << CsvSeparator;
            writeCsvCells(stream, root);
            stream << '\n';
        }
        // Starts again for each root, unlike in exportHtml; here the count feeds only the progress
        // text.
        int rows = 0;
        if (auto* container = dynamic_cast<IContainer*>(root)) {
            if (!writeCsvRows(stream, number, container, rows))
                return false;
        }
    }
    exportStatus(tr("Export to CSV finished."));
    return true;
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
bool IObjectHierarchy::writeCsvRows(
    QTextStream& stream, const QString& prefix, IContainer* container, int& rows)
{
    const bool numbering = m_exportRun->options.numbering;
    int numbered = 0;
    const auto writeRow = [&](QTextStream& out, const QString& number, IContainerObject* node) {
        ++rows;
        if (numbering)
            out << "' " << number << CsvSeparator;
        writeCsvCells(out, node);
        out << '\n';
    };
    for (int i = 0; i < container->childCount(); ++i) {
        IContainerObject* child = container->childAt(i);
        if (!continueExport(child, rows))
            return false;
        const QString number = outlineNumber(prefix, numbered + 1);
        if (auto* childContainer = dynamic_cast<IContainer*>(child)) {
            // The container's row comes before its children but counts only when they
            // wrote something; its place in the row count is kept for it.
            const int containerRow = rows;
            // With 4 rows so far, the container takes 5 and two visible leaves bring the count to
            // 7. If nothing is written below it, the count returns to 4, and writeRow makes it 5
            // if the container itself is visible.
            ++rows;
            QString buffer;
            QTextStream childStream(&buffer);
            if (!writeCsvRows(childStream, number, childContainer, rows))
                return false;
            childStream.flush();
            if (!buffer.isEmpty()) {
                ++numbered;
                if (numbering)
                    stream << "' " << number << CsvSeparator;
                writeCsvCells(stream, child);
                stream << '\n' << buffer;
                continue;
            }
            rows = containerRow;
        }
        if (!isExportVisible(child))
            continue;
        ++numbered;
        writeRow(stream, number, child);
    }
    return true;
}

void IObjectHierarchy::writeCsvCells(QTextStream& stream, IContainerObject* object)
{
    for (const PropertyTypeKey& column : m_exportRun->columns)
        stream << csvField(exportValue(object, column), CsvSeparator) << CsvSeparator;
}

// --- Report ----------------------------------------------------------------------------------

bool IObjectHierarchy::exportReport(QTextStream& stream, const ExportOptions& options,
    const QList<PropertyTypeKey>& columns, const QVector<IContainerObject*>& roots, int rowLimit,
    const bool* cancel, basic::IProgress* progress)
{
    if (!getProject())
        return false;
    const ExportRun run {options, columns, cancel, progress, rowLimit};
    ExportScope scope(this, run);
    m_visitedContainers = 0;

    // The hierarchy's root is no object of its own: without roots the report starts with the
    // top-level rows.
    QList<IContainerObject*> nodes;
    if (!roots.isEmpty()) {
        nodes = roots.toList();
    } else if (IContainer* root = getRootContainer()) {
        for (int i = 0; i < root->childCount(); ++i)
            nodes.append(root->childAt(i));
    }
    stream << "<table width=\"100%\" cellspacing=\"2\" cellpadding=\"4\">\n";
    int rows = 0;
    // The result is kept instead of returned at once, so that the table is closed and the status
    // text cleared on a cancelled report too.
    const bool written = writeReportRows(stream, nodes, 0, rows);
    stream << "</table>";
    exportStatus(QString());
    return written;
}

bool IObjectHierarchy::writeReportRows(
    QTextStream& stream, const QList<IContainerObject*>& nodes, int depth, int& rows)
{
    const int maxDepth = m_exportRun->options.depth;
    const int rowLimit = m_exportRun->rowLimit;
    // The depth is inclusive: 2 allows levels 0, 1 and 2. The row limit is tested on entry, so
    // with 10 a further list is still entered at 10 rows and refused at 11. Reaching either bound
    // answers true, because a shortened report still counts as finished; false is kept for
    // cancelling.
    if (depth > maxDepth || (rowLimit > 0 && rows > rowLimit))
        return true;
    ++m_visitedContainers;
    for (IContainerObject* node : nodes) {
        // A node without an element is passed over with its whole subtree. writeReportRow relies
        // on this test, as it uses the node's object unchecked.
        if (!dynamic_cast<Element*>(node->getObject()))
            continue;
        if (isExportCancelled())
            return false;
        exportStatus(tr("Generate Report %1 ...").arg(m_visitedContainers));
        writeReportRow(stream, node, depth, rows);
        auto* container = dynamic_cast<IContainer*>(node);
        if (!container)
            continue;
        for (int i = 0; i < container->childCount(); ++i) {
            IContainerObject* child = container->childAt(i);
            // Children that are not containers get no row of their own, though the child count in
            // writeReportRow still includes them.
            if (!dynamic_cast<IContainer*>(child))
                continue;
            if (!writeReportRows(stream, {child}, depth + 1, rows))
                return false;
        }
    }
    return true;
}

void IObjectHierarchy::writeReportRow(
    QTextStream& stream, IContainerObject* node, int depth, int& rows)
{
    IProject* project = getProject();
    // Whatever the depth, the cells before the property values span maxDepth + 1 columns. With
    // maxDepth 3, a group row at depth 2 has 1 empty cell, the name and 2 empty cells; a counted
    // row there has the number, the name, 1 empty cell and the child count.
    const int maxDepth = m_exportRun->options.depth;
    const QString name = basic::xmlEscape(node->getObject()->getName());
    auto* container = dynamic_cast<IContainer*>(node);
    const int childCount = container ? container->childCount() : 0;

    if (depth == 0) {
        // The header row of a root stays open; the next row's start ends it.
        rows = 0;
        stream << "<tr bgcolor=\"#888\"><td colspan=\"" << maxDepth + 1
               << "\"><font color=\"#ffffff\">" << name << "</font></td>";
        for (const PropertyTypeKey& column : m_exportRun->columns) {
            stream << "<td colspan=\"2\"><font color=\"#ffffff\">"
                   << basic::xmlEscape(column.getName()) << "</font></td>";
        }
        return;
    }
    // A hidden container keeps its row when a visible object lies beneath it, so that the visible
    // one is not left without its parent.
    if (!isExportVisible(node)) {
        if (!container || !project->anyObjectWithStatus(container, IStatusObject::Visible, true))
            return;
    }

    // Above the deepest level a node with children becomes a group row; at the deepest level it
    // becomes a counted row with its child count in brackets. A group row restarts the count, and
    // with it the numbers, the stripes and the measure for the row limit.
    if (depth == 1 || (childCount > 0 && (depth < maxDepth || maxDepth < 2))) {
        rows = 0;
        stream << (depth == 1 ? "<tr bgcolor=\"#8cb450\">" : "<tr bgcolor=\"#bebebe\">")
               << cells(depth - 1) << "<td>" << name << "</td>" << cells(maxDepth - depth + 1);
    } else {
        ++rows;
        stream << (rows % 2 == 1 ? "<tr bgcolor=\"#f3f3f3\">" : "<tr>");
        // Numbered when the parent holds at least two visible leaves in its subtree.
        bool numbered = false;
        if (IContainer* parent = container ? node->getParent() : nullptr) {
            // Collected afresh from the parent for each counted row. A visible container counts as
            // a leaf only when nothing visible is found below it; a lone leaf gets an empty cell
            // instead of the number 1.
            QSet<Element*> visible;
            project->collectObjectsByStatus(parent, visible, IStatusObject::Visible, true, 0);
            int leaves = 0;
            for (Element* element : qAsConst(visible)) {
                auto* branch = dynamic_cast<IContainer*>(element);
                if (!branch || !project->anyObjectWithStatus(branch, IStatusObject::Visible, true))
                    ++leaves;
            }
            numbered = leaves >= 2;
        }
        stream << (numbered ? QStringLiteral("<td>%1.</td>").arg(rows) : QStringLiteral("<td/>"))
               << cells(depth - 2) << "<td>" << name << "</td>" << cells(maxDepth - depth)
               << (childCount > 0 ? QStringLiteral("<td>(%1)</td>").arg(childCount)
                                  : QStringLiteral("<td/>"));
    }

    for (const PropertyTypeKey& column : m_exportRun->columns) {
        const PropertyTypeKey key = valueKey(column);
        QString symbol;
        // The value cell shows the evaluated result, so the symbol tells that a formula stands
        // behind it. It follows the property's own text: "=SUM" at the start gives a sigma,
        // exactly "=AVG" an overlined x, another text beginning with "=" a florin sign. The
        // general test comes last, as it would also match the other two.
        if (m_evaluateFormulas) {
            const IProperty* value
                = project->getProperty(node, key.getName(), key.getDataType(), true, nullptr);
            const QString text = value ? value->toString() : QString();
            if (text.startsWith(QLatin1String("=SUM")))
                symbol = QStringLiteral("&#931;");
            else if (text == QLatin1String("=AVG"))
                symbol = QStringLiteral("<font style=\"text-decoration: overline;\">x</font>");
            else if (text.startsWith(QLatin1Char('=')))
                symbol = QStringLiteral("&#402;");
        }
        // The symbol is markup built above and goes out as it is, while the value is model text
        // and has to be escaped.
        stream << "<td>" << exportValue(node, column).toHtmlEscaped()
               << "</td><td align=\"center\" width=\"20\">" << symbol << "</td>";
    }
    stream << "</tr>";
}

} // namespace model
