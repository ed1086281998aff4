#pragma once

#include <basic/tablemodel.h>

#include <QList>
#include <QSet>
#include <QString>

namespace model {
class Element;
} // namespace model

namespace domainGeometry3D {

class GeometricElement;

// A named, commented set of elements that are shown wired together. The elements are not
// owned; the schema does not remember whether it was applied.
class WireModeSchema
{
public:
    QString id;
    QString name;
    QString comment;
    QSet<GeometricElement*> elements;
};

// The wire-mode schemas of the geometry project as a table: an icon, the name and comment
// (both editable) and the number of elements. The model owns its schemas.
class WireModeSchemaModel : public basic::TableModel
{
    Q_OBJECT

public:
    enum Column { IconColumn = 0, NameColumn = 1, CommentColumn = 2, ElementCountColumn = 3 };

    explicit WireModeSchemaModel(QObject* parent = nullptr);
    ~WireModeSchemaModel() override;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A rename to a name that another schema has (case-sensitive) is refused with a message.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Stable: by name ignoring case, by comment, or by number of elements.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const QStringList& headerLabels() const override;
    void swapItems(int i, int j) override;
    int itemCount() const override { return m_schemas.size(); }
    QString itemText(int) const override { return QString(); }

    QList<WireModeSchema*> getSchemas() const { return m_schemas; }
    // Takes ownership; the table re-reads its rows.
    void appendSchema(WireModeSchema* schema);
    // Deletes every schema.
    void clearSchemas();
    // The geometric elements among the objects leave every schema; the table is not told.
    void removeElements(const QList<model::Element*>& objects);
    // The first schema of exactly that name, or none.
    WireModeSchema* findSchema(const QString& name) const;

private:
    QList<WireModeSchema*> m_schemas;
};

} // namespace domainGeometry3D
