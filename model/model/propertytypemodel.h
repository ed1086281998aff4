#pragma once

#include <model/propertyprovider.h>
#include <model/propertytype.h>

#include <basic/tablemodel.h>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace model {

class TableColumnsModel;

// Models that list property types with one on/off flag each (the active flag of the property
// types, the visible flag of the columns). Bookmarks are applied through it without knowing
// the concrete model.
class IPropertyListModel
{
public:
    virtual ~IPropertyListModel();

    // The key texts whose flag is on, in row order.
    virtual QStringList getCheckedKeys() const = 0;
    virtual void uncheckAll() = 0;
    virtual void checkAll() = 0;
    virtual void setChecked(const QStringList& keyTexts, bool on) = 0;
    // Brackets around several changes; listeners hear of them once, at the outermost end.
    virtual void beginUpdate() = 0;
    virtual void endUpdate() = 0;
};

// The property types that a domain project's providers offer for its domain, one row each,
// with an active and an equal-check flag per type. Only active types can be shown as columns:
// switching a type off hides its column in every column table of the project. The flags live
// in sets of key texts, not in the rows, so they survive every rebuild of the rows: a type
// that goes and comes back keeps them, a type seen for the first time is active and unmarked.
class PropertyTypeModel : public basic::TableModel,
                          public IPropertyConsumer,
                          public IPropertyListModel,
                          public IPropertyTypeMarks
{
    Q_OBJECT

public:
    enum Column {
        ColumnRow = 0,
        ColumnActive = 1,
        ColumnName = 2,
        ColumnDisplayName = 3,
        ColumnDataType = 4,
        ColumnUnit = 5,
        ColumnInheritable = 6,
        ColumnDomain = 7,
        ColumnEqualCheck = 8
    };

    explicit PropertyTypeModel(int domainMask, QObject* parent = nullptr);
    ~PropertyTypeModel() override;

    int getDomainMask() const { return m_domainMask; }
    // The domain's name in the property type tree, set by the owning project.
    const QString& getTitle() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    // The keys of the rows, in row order.
    const QList<PropertyTypeKey>& getKeys() const { return m_keys; }
    // The keys in row order whose registered type covers every bit of the mask; keys without a
    // registered type are left out.
    QList<PropertyTypeKey> getKeysOfDomain(int mask) const;

    // Read-only table: setData stays the default.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Active types first, each group in its former order; the active ones sorted by the
    // column. The row number and the inheritable flag do not sort.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const QStringList& headerLabels() const override;
    void swapItems(int i, int j) override;
    int itemCount() const override;
    // Name, display name (when set and different), datatype text and unit, without separators.
    QString itemText(int i) const override;

    // True for any text that is not switched off, also for texts that no row has.
    bool isActive(const QString& keyText) const override;
    bool isEqualCheck(const QString& keyText) const override;
    // Emits nothing.
    virtual void setEqualCheck(const QString& keyText, bool on);
    // With true the marked set becomes exactly the keys, with false it becomes empty.
    virtual void setEqualCheckKeys(const QList<PropertyTypeKey>& keys, bool on);
    void toggleEqualCheck(const QList<PropertyTypeKey>& keys);

    void setActive(const QString& keyText, bool active);
    // With false every listed type becomes inactive.
    void setAllActive(bool active);
    void toggleActive(const QList<PropertyTypeKey>& keys);
    void setActiveKeys(const QSet<PropertyTypeKey>& keys, bool active);
    // The key texts of the active rows, in row order.
    QStringList getActiveKeyTexts() const;
    QSet<PropertyTypeKey> getActiveKeys() const;
    QSet<PropertyTypeKey> getInactiveKeys() const;
    // The listed types that are active.
    int activeCount() const;
    // Every switched-off text, also of types that are no longer listed.
    int inactiveCount() const;

    // The column tables of the project register themselves while they live.
    QList<TableColumnsModel*> getTableColumnsModels() const { return m_tables; }
    void addTableColumnsModel(TableColumnsModel* table);
    void removeTableColumnsModel(TableColumnsModel* table);

    // --- Consumer ---
    // Rebuilds the rows from the providers' types, ordered by key text, unless the number was
    // handled last; then rebuilds every column table.
    void onAvailablePropertiesChanged(int changeNumber, const QString& providerName) override;
    void onPropertyValuesChanged(
        int changeNumber, const QList<IObject*>& objects, const QString& providerName) override;
    void addPropertyProvider(IPropertyProvider* provider, bool forForeignObjects) override;
    void removePropertyProvider(IPropertyProvider* provider) override;

    // --- Flag list: the active flags ---
    QStringList getCheckedKeys() const override { return getActiveKeyTexts(); }
    void uncheckAll() override { setAllActive(false); }
    void checkAll() override { setAllActive(true); }
    void setChecked(const QStringList& keyTexts, bool on) override;
    // Active-flag changes nest. The outermost end hides the columns of inactive types in every
    // column table and emits setActiveChanged() once; an end without a begin is ignored.
    void beginUpdate() override;
    void endUpdate() override;

signals:
    void setActiveChanged();
    void setEqualCheckChanged();
    // For the listeners of the property type tree; nothing here emits it.
    void setInheritanceChanged();
    void availablePropertyTypesChanged();

private:
    void beginEqualCheckUpdate();
    void endEqualCheckUpdate();

    QList<PropertyTypeKey> m_keys;
    QSet<QString> m_inactive;
    QSet<QString> m_equalCheck;
    int m_activeDepth = 0;
    int m_equalCheckDepth = 0;
    QList<TableColumnsModel*> m_tables;
    QString m_title;
    int m_domainMask;
    int m_lastChangeNumber = -1;
};

} // namespace model
