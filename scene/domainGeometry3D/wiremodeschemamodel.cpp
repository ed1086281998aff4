/*
 * A list of schemas is shown as a table of icon, name, comment and element count, with name and
 * comment editable in place. The row number is the position in m_schemas, so sorting rearranges
 * the list itself and thereby the order in which the schemas are saved. An accepted edit marks the
 * model modified, while adding, clearing and removing elements contain no such step of their own.
 */
#include "wiremodeschemamodel.h"

#include "geometricelement.h"

#include <basicGui/promptservice.h>

#include <QIcon>

#include <functional>

namespace domainGeometry3D {

WireModeSchemaModel::WireModeSchemaModel(QObject* parent)
    : basic::TableModel(parent)
{
}

// The model owns its schemas, so pointers got from findSchema() or getSchemas() must not be used
// after the model is gone or clearSchemas() has run.
WireModeSchemaModel::~WireModeSchemaModel()
{
    qDeleteAll(m_schemas);
}

QVariant WireModeSchemaModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_schemas.size())
        return QVariant();
    const WireModeSchema* schema = m_schemas.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case NameColumn:
            return schema->name;
        case CommentColumn:
            return schema->comment;
        case ElementCountColumn:
            return schema->elements.size();
        default:
            return QVariant();
        }
    }
    if (role == Qt::DecorationRole && index.column() == IconColumn)
        return QIcon(
            QStringLiteral(":/showhide/Resources/showhide/cubes_wire_mode_blue_16x16.png"));
    return QVariant();
}

// Answers true only when a text really changed, so an edit that leaves it as it was neither marks
// the model modified nor emits dataChanged().
bool WireModeSchemaModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() < 0
        || index.row() >= m_schemas.size())
        return false;
    WireModeSchema* schema = m_schemas.at(index.row());
    const QString text = value.toString();
    if (index.column() == NameColumn) {
        // The unchanged name has to be caught before the search below, which would find this very
        // schema and report its own name as in use.
        if (text.isEmpty() || text == schema->name)
            return false;
        // The comparison is exact, so "walls" is accepted beside "Walls".
        if (findSchema(text)) {
            basicGui::information(nullptr, tr("Rename Wire Mode Schema"),
                tr("Name '%1' is already in use.\nPlease choose a different name!").arg(text));
            return false;
        }
        schema->name = text;
    } else if (index.column() == CommentColumn) {
        // Unlike a name, a comment may be empty and may occur more than once.
        if (text == schema->comment)
            return false;
        schema->comment = text;
    } else {
        return false;
    }
    setModified(true);
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags WireModeSchemaModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = basic::TableModel::flags(index);
    if (index.column() == NameColumn || index.column() == CommentColumn)
        result |= Qt::ItemIsEditable;
    return result;
}

void WireModeSchemaModel::sort(int column, Qt::SortOrder order)
{
    // Each case sets a strict ascending order. Descending exchanges the arguments instead of
    // negating the result: for two counts of 5, less is false both ways round, whereas its
    // negation would be true both ways and break the strict order a sort needs.
    std::function<bool(const WireModeSchema*, const WireModeSchema*)> less;
    switch (column) {
    case NameColumn:
        less = [](const WireModeSchema* a, const WireModeSchema* b) {
            return a->name.compare(b->name, Qt::CaseInsensitive) < 0;
        };
        break;
    case CommentColumn:
        less = [](const WireModeSchema* a, const WireModeSchema* b) {
            return a->comment < b->comment;
        };
        break;
    case ElementCountColumn:
        less = [](const WireModeSchema* a, const WireModeSchema* b) {
            return a->elements.size() < b->elements.size();
        };
        break;
    default:
        return;
    }
    // Rows hidden by a filter stay behind the shown ones.
    if (order == Qt::DescendingOrder)
        sortShownItems(m_schemas,
            [&less](const WireModeSchema* a, const WireModeSchema* b) { return less(b, a); });
    else
        sortShownItems(m_schemas, less);
}

const QStringList& WireModeSchemaModel::headerLabels() const
{
    // Static because a reference is returned; the labels are translated once, on the first call.
    static const QStringList labels {
        QStringLiteral(" "), tr("Name"), tr("Comment"), tr("#Elements")};
    return labels;
}

void WireModeSchemaModel::swapItems(int i, int j)
{
    if (i >= 0 && j >= 0 && i < m_schemas.size() && j < m_schemas.size())
        m_schemas.swapItemsAt(i, j);
}

// The schema must be non-null and made with new: the rows read through the pointer, and the model
// deletes it in the end.
void WireModeSchemaModel::appendSchema(WireModeSchema* schema)
{
    m_schemas.append(schema);
    resetModel();
}

void WireModeSchemaModel::clearSchemas()
{
    qDeleteAll(m_schemas);
    // Emptied before the reset, so that nothing rereading the rows then can meet a deleted schema.
    m_schemas.clear();
    resetModel();
}

// Has to be called while the objects still exist, because the cast reads them and the schemas hold
// plain pointers to their elements. A schema that loses its last element stays in the list.
void WireModeSchemaModel::removeElements(const QList<model::Element*>& objects)
{
    for (model::Element* object : objects) {
        auto* element = dynamic_cast<GeometricElement*>(object);
        if (!element)
            continue;
        for (WireModeSchema* schema : qAsConst(m_schemas))
            schema->elements.remove(element);
    }
}

WireModeSchema* WireModeSchemaModel::findSchema(const QString& name) const
{
    for (WireModeSchema* schema : m_schemas) {
        if (schema->name == name)
            return schema;
    }
    return nullptr;
}

} // namespace domainGeometry3D
