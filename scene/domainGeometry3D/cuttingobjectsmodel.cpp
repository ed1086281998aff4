/*
 * Keeps the cutting lines in one list, m_lines, and answers a table view's questions about them,
 * where a row is simply a position in that list. Edits arrive in setData, which hands distances
 * and points to helpers and reports changes through updateCell. A second shared state,
 * m_filterObjects, decides which rows the proxy shows, which are editable and how their text is
 * coloured. Code that adds or removes lines does so between beginUpdate and endUpdate.
 * Transformations of containers arrive in two slots that meet in followTransformation, which may
 * split a line before moving it.
 */
#include "cuttingobjectsmodel.h"

#include "cuttingline.h"
#include "geometriccontainer.h"
#include "surface.h"

#include <basic/filenumbers.h>
#include <basic/textutils.h>

#include <QColor>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <functional>

namespace domainGeometry3D {

namespace {

using LineOrder = std::function<bool(const CuttingLine*, const CuttingLine*)>;

// Places not-a-number after every number, so that the order stays a strict weak order.
bool numberLess(double a, double b)
{
    // With b not a number, a comes first only if it is a number itself; two such values count as
    // equal. Testing b first settles that case, so the next test only has to deal with a.
    if (std::isnan(b))
        return !std::isnan(a);
    if (std::isnan(a))
        return false;
    return a < b;
}

// Invalid times before valid ones, valid times by their instant.
bool timeLess(const QDateTime& a, const QDateTime& b)
{
    // When exactly one of the two is valid, the invalid one is less. Two invalid times fall
    // through to the last line, where both directions give false and they count as equal.
    if (a.isValid() != b.isValid())
        return !a.isValid();
    return a.isValid() && a.toMSecsSinceEpoch() < b.toMSecsSinceEpoch();
}

// The ascending order of a sortable column; none for the point columns and unknown columns.
LineOrder orderOfColumn(int column)
{
    switch (column) {
    case CuttingObjectsModel::ColumnObjects:
        return [](const CuttingLine* a, const CuttingLine* b) {
            return a->getObjects().size() < b->getObjects().size();
        };
    case CuttingObjectsModel::ColumnRelative:
        return [](const CuttingLine* a, const CuttingLine* b) {
            return !a->isRelative() && b->isRelative();
        };
    // Sorted by the mode's number, so the order does not change with the language of the names
    // shown.
    case CuttingObjectsModel::ColumnMode:
        return
            [](const CuttingLine* a, const CuttingLine* b) { return a->getMode() < b->getMode(); };
    case CuttingObjectsModel::ColumnDistance:
        return [](const CuttingLine* a, const CuttingLine* b) {
            return numberLess(a->getDistance(), b->getDistance());
        };
    case CuttingObjectsModel::ColumnCreated:
        return [](const CuttingLine* a, const CuttingLine* b) {
            return timeLess(a->getCreated(), b->getCreated());
        };
    case CuttingObjectsModel::ColumnCreatedBy:
        return [](const CuttingLine* a, const CuttingLine* b) {
            return a->getCreator() < b->getCreator();
        };
    case CuttingObjectsModel::ColumnComment:
        return [](const CuttingLine* a, const CuttingLine* b) {
            return a->getComment() < b->getComment();
        };
    // The empty function tests as false, by which sort() knows to leave the rows as they are.
    default:
        return {};
    }
}

// A text for the tooltip's HTML that never breaks at a hyphen.
QString tooltipText(const QString& text)
{
    // Escaping has to come first: done afterwards, it would escape the ampersand of the inserted
    // entity, and the tooltip would show the entity's code in place of a hyphen.
    return text.toHtmlEscaped().replace(QLatin1Char('-'), QLatin1String("&#8209;"));
}

QString objectsTooltip(const CuttingLine& line)
{
    static const QString cell
        = QStringLiteral("<td style=\"white-space: nowrap; text-align: left\">");
    QString html = QStringLiteral("<html><span style=\"white-space:nowrap;\"><b>")
        + CuttingObjectsModel::tr("Cut") + QStringLiteral(" ID: ") + tooltipText(line.getId())
        + QStringLiteral("</b></span>");
    if (!line.getObjects().isEmpty()) {
        html += QStringLiteral("<hr><table cellpadding=\"2\"><tr><th align=\"left\">Name</th>"
                               "<th align=\"left\">ID</th></tr>");
        // The sorted list is used because the set itself has no dependable order, and the tooltip
        // would otherwise list the same objects differently from time to time.
        for (const GeometryBaseElement* object : CuttingObjectsModel::objectsInOrder(line)) {
            html += QStringLiteral("<tr>") + cell + tooltipText(object->getName())
                + QStringLiteral("</td>") + cell + tooltipText(object->getID())
                + QStringLiteral("</td></tr>");
        }
        html += QStringLiteral("</table>");
    }
    return html + QStringLiteral("</html>");
}

// A vertical line shows no distance. Otherwise the number has three decimals in the form of the
// default locale: with a decimal point, 1.5 becomes "1.500", and "dz:1.500" for a horizontal line.
QVariant distanceText(const CuttingLine& line)
{
    if (line.getMode() == CuttingLine::Vertical)
        return {};
    const QString text = QStringLiteral("%L1").arg(line.getDistance(), 0, 'f', 3);
    if (line.getMode() == CuttingLine::Horizontal)
        return QStringLiteral("dz:") + text;
    return text;
}

// The moved cutting objects that the elements below a container stand for: a composite part
// stands for its owner, a composite container for itself.
QSet<GeometryBaseElement*> movedObjects(const GeometricContainer* container)
{
    QSet<model::Element*> elements;
    model::collectChildElements(container, elements);
    QSet<GeometryBaseElement*> moved;
    for (model::Element* element : qAsConst(elements)) {
        if (auto* surface = dynamic_cast<Surface*>(element)) {
            // A part is replaced by its parent because lines are matched against whole elements.
            // Several parts of one owner insert it only once, since the result is a set; a part
            // whose parent is no geometry element adds nothing.
            if (!surface->isCompositePart())
                moved.insert(surface);
            else if (auto* owner = dynamic_cast<GeometryBaseElement*>(surface->getParent()))
                moved.insert(owner);
        } else if (auto* child = dynamic_cast<GeometricContainer*>(element)) {
            // A container that is not composite is skipped.
            if (child->isComposite())
                moved.insert(child);
        }
    }
    return moved;
}

} // namespace

// --- Proxy ---------------------------------------------------------------------------------

bool CuttingObjectsProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    // The row is refused if the source is another kind of model or if cuttingLineAt gives null for
    // it. An empty filter set intersects nothing, so it refuses every row.
    const auto* model = qobject_cast<const CuttingObjectsModel*>(sourceModel());
    const CuttingLine* line = model ? model->cuttingLineAt(sourceRow) : nullptr;
    return line && line->getObjects().intersects(model->getFilterObjects());
}

// --- Lines ---------------------------------------------------------------------------------

CuttingObjectsModel::CuttingObjectsModel(Project* project, QObject* parent)
    : basic::TableModel(parent)
    , m_project(project)
{
    m_proxy.setSourceModel(this);
}

CuttingObjectsModel::~CuttingObjectsModel()
{
    // Lines handed out through removeCuttingLines are no longer in the list, so their new owner's
    // pointers are not touched here.
    qDeleteAll(m_lines);
}

void CuttingObjectsModel::addCuttingLine(CuttingLine* line)
{
    // A line held twice would be deleted twice by clear() or the destructor.
    if (!line || m_lines.contains(line))
        return;
    beginUpdate();
    m_lines.append(line);
    endUpdate();
}

// The line is already in the table, and owned by the model, when the caller gets it. Until it is
// given objects, a call of removeObjects would delete it as an empty line.
CuttingLine* CuttingObjectsModel::createCuttingLine()
{
    auto* line = new CuttingLine;
    addCuttingLine(line);
    return line;
}

void CuttingObjectsModel::clear()
{
    // Pointers obtained earlier from cuttingLineAt, cuttingLinesOf or getCuttingLines dangle after
    // this.
    beginUpdate();
    qDeleteAll(m_lines);
    m_lines.clear();
    endUpdate();
}

CuttingLine* CuttingObjectsModel::cuttingLineAt(int row) const
{
    // rowCount() can be smaller than the list, as lines hidden by the text filter stand behind the
    // shown ones; such lines give null here although m_lines holds them.
    if (row < 0 || row >= rowCount())
        return nullptr;
    return m_lines.value(row);
}

QList<CuttingLine*> CuttingObjectsModel::cuttingLinesOf(const GeometryBaseElement* element) const
{
    QList<CuttingLine*> lines;
    for (CuttingLine* line : m_lines) {
        // The set stores non-const pointers, so the cast is needed for the lookup alone; the
        // element is not changed. Lines hidden by the text filter are searched too.
        if (line->getObjects().contains(const_cast<GeometryBaseElement*>(element)))
            lines.append(line);
    }
    return lines;
}

void CuttingObjectsModel::removeCuttingLines(const QList<CuttingLine*>& lines)
{
    if (lines.isEmpty())
        return;
    beginUpdate();
    for (CuttingLine* line : lines)
        m_lines.removeAll(line);
    endUpdate();
}

void CuttingObjectsModel::removeObjects(const QList<model::Element*>& elements)
{
    // Work goes on in a copy so that the filter is replaced at most once, after all elements are
    // handled. The elements must still be alive during the call, as dynamic_cast reads them.
    QSet<GeometryBaseElement*> filterObjects = m_filterObjects;
    for (model::Element* element : elements) {
        auto* object = dynamic_cast<GeometryBaseElement*>(element);
        if (!object)
            continue;
        for (CuttingLine* line : qAsConst(m_lines))
            line->removeObject(object);
        filterObjects.remove(object);
    }
    // A deleted filter object's address may come back as another element.
    if (filterObjects.size() != m_filterObjects.size())
        setFilterObjects(filterObjects);
    // Empty lines are gathered first because removing them changes the list being walked.
    QList<CuttingLine*> empty;
    for (CuttingLine* line : qAsConst(m_lines)) {
        if (line->getObjects().isEmpty())
            empty.append(line);
    }
    // The lines leave the table before they are deleted; in the other order the table would still
    // hold dead pointers while it updates.
    removeCuttingLines(empty);
    qDeleteAll(empty);
}

void CuttingObjectsModel::setFilterObjects(const QSet<GeometryBaseElement*>& objects)
{
    // Treated as a change of the whole table, since proxy rows, text colours and edit flags all
    // depend on the set.
    beginUpdate();
    m_filterObjects = objects;
    endUpdate();
}

QString CuttingObjectsModel::modeName(int mode)
{
    // setData compares typed text with these same names, so display and input have to go through
    // this one method.
    switch (mode) {
    case CuttingLine::Horizontal:
        return tr("horizontal");
    case CuttingLine::Vertical:
        return tr("vertical");
    case CuttingLine::Perpendicular:
        return tr("perpendicular");
    case CuttingLine::Alignment:
        return tr("alignment");
    default:
        return {};
    }
}

// --- Table ---------------------------------------------------------------------------------

QList<GeometryBaseElement*> CuttingObjectsModel::objectsInOrder(const CuttingLine& line)
{
    QList<GeometryBaseElement*> objects = line.getObjects().values();
    std::sort(objects.begin(), objects.end(),
        [](const GeometryBaseElement* a, const GeometryBaseElement* b) {
            if (a->getID() != b->getID())
                return a->getID() < b->getID();
            return a->getName() < b->getName();
        });
    return objects;
}

const QStringList& CuttingObjectsModel::headerLabels() const
{
    // The positions must match the Column enumeration, and the number of labels gives
    // onCuttingLineUpdated its last column, 8.
    static const QStringList labels {tr("#Objects"), tr("Start"), tr("End"), tr("Relative"),
        tr("Mode"), tr("Distance"), tr("Created"), tr("CreatedBy"), tr("Comment")};
    return labels;
}

void CuttingObjectsModel::swapItems(int i, int j)
{
    m_lines.swapItemsAt(i, j);
}

QString CuttingObjectsModel::itemText(int i) const
{
    // Goes by the list and not by rowCount(), so lines hidden by the text filter also get their
    // text; an index outside the list gives an empty one.
    const CuttingLine* line = m_lines.value(i);
    if (!line)
        return {};
    QStringList ids;
    for (const GeometryBaseElement* object : objectsInOrder(*line))
        ids.append(object->getID());
    return ids.join(QLatin1Char(' '));
}

bool CuttingObjectsModel::isLocked(const CuttingLine& line) const
{
    // One shared object is enough to lock, while holdsAllFilterObjects asks for all of them. With
    // the filter {A, B}, a line cutting {A, C} is locked and gray, one cutting {A, B, C} is locked
    // and black. With an empty filter no line is locked and valid lines are black.
    return line.getObjects().intersects(m_filterObjects);
}

bool CuttingObjectsModel::holdsAllFilterObjects(const CuttingLine& line) const
{
    return std::all_of(m_filterObjects.cbegin(), m_filterObjects.cend(),
        [&line](GeometryBaseElement* object) { return line.getObjects().contains(object); });
}

QVariant CuttingObjectsModel::data(const QModelIndex& index, int role) const
{
    const CuttingLine* line = index.isValid() ? cuttingLineAt(index.row()) : nullptr;
    if (!line)
        return {};
    const int column = index.column();
    const bool valid = line->isValid();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        // Points are shown with three decimals but edited with six, so that opening and confirming
        // an editor loses less of the coordinate.
        const int decimals = role == Qt::DisplayRole ? 3 : 6;
        switch (column) {
        case ColumnObjects:
            return line->getObjects().size();
        case ColumnStart:
            return line->getStart().toString(decimals, QLatin1Char(';'));
        case ColumnEnd:
            return line->getEnd().toString(decimals, QLatin1Char(';'));
        case ColumnRelative:
            return basic::boolToYesNo(line->isRelative());
        case ColumnMode: {
            const QString name = modeName(line->getMode());
            return name.isEmpty() ? QVariant() : QVariant(name);
        }
        case ColumnDistance:
            return distanceText(*line);
        case ColumnCreated:
            return line->getCreated().toString(Qt::ISODate);
        case ColumnCreatedBy:
            return line->getCreator();
        case ColumnComment:
            return line->getComment();
        default:
            return {};
        }
    }
    case Qt::ToolTipRole:
        // Comes before the validity test, so the objects of an invalid line can still be looked
        // up.
        if (column == ColumnObjects)
            return objectsTooltip(*line);
        if (!valid)
            return tr("Invalid Cutting Line");
        if (column == ColumnStart || column == ColumnEnd) {
            const geometry3D::Point& point
                = column == ColumnStart ? line->getStart() : line->getEnd();
            return QStringLiteral("(") + point.toString(6, QLatin1Char(';')) + QStringLiteral(")");
        }
        return {};
    case Qt::BackgroundRole:
        return line->isHighlighted() ? QVariant(QColor(255, 180, 20, 255)) : QVariant();
    case Qt::ForegroundRole:
        // Red for an invalid line takes precedence over the filter's black and gray.
        if (!valid)
            return QColor(Qt::red);
        return holdsAllFilterObjects(*line) ? QColor(Qt::black) : QColor(Qt::gray);
    case Qt::SizeHintRole:
        return column == ColumnObjects ? QVariant(QSize(24, 22)) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags CuttingObjectsModel::flags(const QModelIndex& index) const
{
    const CuttingLine* line = index.isValid() ? cuttingLineAt(index.row()) : nullptr;
    if (!line)
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Besides locked rows, the object count is excluded because it is derived, and the distance of
    // a vertical line because that cell is blank.
    const bool editable = !isLocked(*line) && index.column() != ColumnObjects
        && !(index.column() == ColumnDistance && line->getMode() == CuttingLine::Vertical);
    return editable ? flags | Qt::ItemIsEditable : flags;
}

void CuttingObjectsModel::updateCell(const QModelIndex& index, CuttingLine* line, bool announce)
{
    // dataChanged goes out for each accepted edit. The second signal is sent for points, distance
    // and mode, but not for the relative flag or the comment.
    emit dataChanged(index, index);
    if (announce)
        emit cuttingLineUpdated(line);
}

bool CuttingObjectsModel::setDistance(
    const QModelIndex& index, CuttingLine& line, const QString& text)
{
    // What a percentage of the line would mean is not settled; such texts change nothing.
    if (text.trimmed().endsWith(QLatin1Char('%')))
        return false;
    bool ok = false;
    const double distance = basic::plainNumber(text.trimmed(), &ok);
    // Written as a negated range so that not-a-number, which fails both comparisons, is refused
    // too. A line of length 5 accepts 0 and 5 but not 5.1.
    if (!ok || !(distance >= 0.0 && distance <= line.getStart().distance(line.getEnd())))
        return false;
    // Adding zero turns a negative zero into zero.
    line.setDistance(distance + 0.0);
    updateCell(index, &line, true);
    return true;
}

bool CuttingObjectsModel::setPoint(const QModelIndex& index, CuttingLine& line, const QString& text)
{
    bool ok = false;
    const geometry3D::Point point = geometry3D::Point::fromString(text, QLatin1Char(';'), &ok);
    if (!ok)
        return false;
    // setData calls this for the start and end columns only, so anything but the start means the
    // end. A point equal to the old one is still stored and announced.
    if (index.column() == ColumnStart)
        line.setStart(point);
    else
        line.setEnd(point);
    updateCell(index, &line, true);
    return true;
}

bool CuttingObjectsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    CuttingLine* line = index.isValid() ? cuttingLineAt(index.row()) : nullptr;
    if (!line || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    switch (index.column()) {
    case ColumnDistance:
        return setDistance(index, *line, text);
    case ColumnStart:
    case ColumnEnd:
        return setPoint(index, *line, text);
    case ColumnRelative: {
        const bool relative = basic::isYes(text);
        // An unchanged value answers false and sends no signal; mode and comment do the same.
        if (relative == line->isRelative())
            return false;
        line->setRelative(relative);
        updateCell(index, line, false);
        return true;
    }
    case ColumnMode: {
        // Text that matches no mode name selects perpendicular.
        int mode = CuttingLine::Perpendicular;
        for (int candidate = CuttingLine::Horizontal; candidate <= CuttingLine::Alignment;
             ++candidate) {
            if (text == modeName(candidate)) {
                mode = candidate;
                break;
            }
        }
        if (mode == line->getMode())
            return false;
        line->setMode(mode);
        updateCell(index, line, true);
        return true;
    }
    case ColumnComment:
        if (text == line->getComment())
            return false;
        line->setComment(text);
        updateCell(index, line, false);
        return true;
    default:
        return false;
    }
}

void CuttingObjectsModel::sort(int column, Qt::SortOrder order)
{
    const LineOrder less = orderOfColumn(column);
    if (!less)
        return;
    // Rows hidden by the text filter stay behind the shown ones.
    if (order == Qt::DescendingOrder)
        sortShownItems(
            m_lines, [&less](const CuttingLine* a, const CuttingLine* b) { return less(b, a); });
    else
        sortShownItems(m_lines, less);
}

// --- Slots ---------------------------------------------------------------------------------

void CuttingObjectsModel::onCuttingLineUpdated(CuttingLine* line)
{
    const int row = m_lines.indexOf(line);
    // A line not in the list gives -1, and one hidden by the text filter lies beyond the rows;
    // neither has cells to refresh.
    if (row < 0 || row >= rowCount())
        return;
    emit dataChanged(index(row, 0), index(row, headerLabels().size() - 1));
}

void CuttingObjectsModel::onCoordinatesTransformed(
    GeometricContainer* container, const geometry3D::STR& transformation)
{
    followTransformation(container, transformation);
}

void CuttingObjectsModel::onCoordinatesReset(
    GeometricContainer* container, const geometry3D::STR& transformation)
{
    // Undoing a transformation is the same work with its inverse.
    followTransformation(container, transformation.inverse());
}

void CuttingObjectsModel::followTransformation(
    GeometricContainer* container, const geometry3D::STR& transformation)
{
    if (!container)
        return;
    const QSet<GeometryBaseElement*> moved = movedObjects(container);
    QList<CuttingLine*> toMove;
    beginUpdate();
    // The count is taken before the loop because createCuttingLine appends to the same list.
    // Without it the new lines would be visited as well and could enter toMove a second time, to
    // be moved twice.
    const int count = m_lines.size();
    for (int i = 0; i < count; ++i) {
        CuttingLine* line = m_lines.at(i);
        if (!line->isRelative())
            continue;
        QSet<GeometryBaseElement*> movedObjectsOfLine = line->getObjects();
        movedObjectsOfLine.intersect(moved);
        if (movedObjectsOfLine.isEmpty())
            continue;
        // If all of a line's objects moved, the line itself moves. With objects {A, B, C} of which
        // A and B moved, the old line keeps C and stays in place, while a new line takes A and B
        // and moves.
        if (movedObjectsOfLine.size() == line->getObjects().size()) {
            toMove.append(line);
            continue;
        }
        for (GeometryBaseElement* object : qAsConst(movedObjectsOfLine))
            line->removeObject(object);
        CuttingLine* split = createCuttingLine();
        // The copy comes before the setters, which then put the line's own objects, time and
        // creator over whatever was copied.
        split->copyFrom(*line);
        split->setObjects(movedObjectsOfLine);
        split->setCreated(QDateTime::currentDateTime());
        split->setCreator(tr("Coordinate Transformation"));
        toMove.append(split);
    }
    endUpdate();
    if (toMove.isEmpty())
        return;
    // Coordinates change only after all splits are done, so each new line has copied the position
    // from before the transformation.
    for (CuttingLine* line : qAsConst(toMove)) {
        geometry3D::Point start = line->getStart();
        geometry3D::Point end = line->getEnd();
        transformation.transform(start);
        transformation.transform(end);
        line->setStart(start);
        line->setEnd(end);
    }
    // The new coordinates were set without dataChanged, so the whole model is reset to show them.
    resetModel();
}

} // namespace domainGeometry3D
