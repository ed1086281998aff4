#pragma once

#include <basic/tablemodel.h>
#include <model/propertytype.h>

#include <QList>

namespace model {
class IPropertyProvider;
}

namespace domainBim {

class PropertyCode;

// The property scripts of one computed-property provider, in table order, with the columns
// of their registered property types: name, display name, unit and datatype. The table owns
// the scripts; adding one announces new available properties through the provider.
class PropertyCodeModel : public basic::TableModel
{
    Q_OBJECT

public:
    enum Column : int { ColumnName, ColumnDisplayName, ColumnUnit, ColumnDataType };

    explicit PropertyCodeModel(QObject* parent = nullptr);
    ~PropertyCodeModel() override;

    void setProvider(model::IPropertyProvider* provider) { m_provider = provider; }

    // Appends a script under a name made unique among all scripts ("Area", "Area~(2)", ...),
    // registers its inheritable property type for the provider's domains and answers its row.
    int addPropertyCode(const QString& name, int dataType, const QString& displayName,
        const QString& code, const QString& unit, bool cached);
    // Null outside the rows.
    PropertyCode* getPropertyCode(int row) const;
    // The first script of the key and its row; null and -1 when none has it.
    PropertyCode* findPropertyCode(const model::PropertyTypeKey& key, int& row) const;
    bool hasKeyText(const QString& keyText) const;
    // Deletes the first script of the name and datatype; 1 when there was one, else 0. The
    // registered property type stays.
    int removePropertyCode(const QString& name, int dataType);
    // Deletes the script of the row; nothing outside the rows.
    void removeRow(int row);
    const QList<PropertyCode*>& getPropertyCodes() const { return m_codes; }

    void clearAllCaches();
    // The caches of the first script of the key only.
    void clearCache(const model::PropertyTypeKey& key);
    // Deletes every script inside one model reset.
    void clear();

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Every cell is editable.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Edits the script's registered type: a new name or datatype registers a new type (refused
    // with dataError when another script has that key), a display name or unit changes the
    // type. True when something changed; the script's texts and caches stay.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // By name, display name or unit ignoring case, or by datatype name; other columns keep the
    // order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const QStringList& headerLabels() const override;
    void swapItems(int i, int j) override;
    int itemCount() const override { return int(m_codes.size()); }
    QString itemText(int i) const override;

signals:
    void dataError(const QModelIndex& index, const QString& keyText);

private:
    void notifyProvider();
    // A new registered type of the name and datatype for the script, keeping the unit, the
    // display name and (unless `inheritable` says otherwise) the inheritance of the old one.
    bool changeKey(const QModelIndex& index, PropertyCode& script, const model::PropertyType& old,
        const QString& name, int dataType, bool inheritable, const QString& displayName);

    QList<PropertyCode*> m_codes;
    model::IPropertyProvider* m_provider = nullptr;
};

} // namespace domainBim
