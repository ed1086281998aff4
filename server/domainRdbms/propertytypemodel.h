#pragma once

#include <domainRdbms/propertytypeentry.h>

#include <basic/tablemodel.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace basic {
class ErrorCode;
} // namespace basic

namespace domainRdbms {

class DataRDBMS;

// The property types of the server for the logged-in user's scope and the current project
// variant. The saved entries are the types as last read or written; the table rows are working
// copies of the variant's linked user-defined types (origin "Database") that the table face
// edits. A row that differs from the saved entry of its key, or whose key has none, carries an
// edit that is not written yet. Owned by the server model, which reads and writes through it.
class PropertyTypeModel : public basic::TableModel
{
    Q_OBJECT

public:
    explicit PropertyTypeModel(DataRDBMS* rdbms);
    ~PropertyTypeModel() override;

    // --- Table face ---
    // "Name", "Display Name", "Datatype", "Domain(s)", "Unit".
    const QStringList& headerLabels() const override;
    void swapItems(int i, int j) override;
    int itemCount() const override { return rows.size(); }
    QString itemText(int) const override { return QString(); }
    // Name, effective display name, datatype text, domains text, unit; inactive rows grey.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Name, display name and unit are editable for administrators and for users whose
    // property-type permission is at least 2.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Edits the row and writes at once (when the server model writes immediately); a new name
    // that a live type of the datatype carries already is refused.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // --- The caches ---
    // Brings the entry in: stored (or updated) as saved entry, registered in the global
    // registry when linked, a row when linked and of origin "Database". An invalid entry
    // closes the server database (-1 and the abort message): null.
    PropertyTypeEntry* registerPropertyType(
        basic::ErrorCode& result, const PropertyTypeEntry& entry);
    // Copies the entry into the saved entry of its key (keeping the saved link flag unless
    // told to take the entry's) and into the first row of its RecID.
    PropertyTypeEntry* updateSavedPropertyType(const PropertyTypeEntry& entry, bool takeLinked);
    // The first row of the key (deleted rows only with includeDeleted); with includeDeleted
    // and no row, the saved entry of the key when it is not linked.
    PropertyTypeEntry* findPropertyType(const QString& key, bool includeDeleted) const;
    PropertyTypeEntry* findPropertyType(
        const QString& name, int datatype, bool includeDeleted) const;
    PropertyTypeEntry* findPropertyTypeByRecId(int recId) const;
    // Every row for 0xffffff, else the rows whose mask holds every bit of the mask.
    QList<PropertyTypeEntry*> getPropertyTypesOfDomains(int domainMask) const;
    // The union of the rows' domain masks.
    int getDomains() const;
    // The keys of the active rows, in row order.
    QStringList getActivePropertyTypeKeys() const;
    QList<int> getRecIdsOfOrigin(int origin) const;
    const QList<PropertyTypeEntry*>& getRows() const { return rows; }
    const QHash<QString, PropertyTypeEntry*>& getSavedTypes() const { return typesByKey; }
    // Empties the model; no signal.
    void clear();

    // --- Editing ---
    // Code 2 when a row equals the entry already; otherwise saves and persists it: 1, or -1
    // (also for an origin other than "Database"); 3, writing nothing, for an entry without a
    // name, a value table or domains.
    void editPropertyType(const PropertyTypeEntry& entry, basic::ErrorCode& result);
    // A new type of origin "Database" in the current user's scope; -6 without a user.
    void createPropertyType(basic::ErrorCode& result, const QString& name, int datatype,
        const QString& unit, int domains, bool inheritable);
    // Takes the rows out of the table (rows outside it are ignored), marks their values deleted
    // and persists; count is the number of values marked. -4 without the right.
    void removePropertyTypes(basic::ErrorCode& result, const QList<int>& rowNumbers, int& count);
    // The rows whose key is in the list; false when none matched or the removal failed.
    bool removePropertyTypesByKey(const QStringList& keys, int& count);
    // Inside a transaction of the server model true (the outermost commit writes); otherwise
    // writes types and values now.
    bool persistChanges();

    // --- Database ---
    // The saved entry of the type, loaded when the cache lacks it: code 1; 3 and null when the
    // database has none; -1 and null when closed or the read failed.
    PropertyTypeEntry* getOrLoadPropertyType(
        basic::ErrorCode& result, const QString& name, const QString& datatypeText, int origin);
    PropertyTypeEntry* getOrLoadPropertyType(
        basic::ErrorCode& result, const QString& name, int datatype, int origin);
    // Creates the type row (RecID and stamps into the entry) and links it when linked.
    void insertPropertyType(basic::ErrorCode& result, PropertyTypeEntry& entry);
    // A null variant: the current one.
    void insertProjectVariantLink(
        basic::ErrorCode& result, const PropertyTypeEntry& entry, const QUuid& variantRecId);
    void deleteProjectVariantLinks(basic::ErrorCode& result, int propertyTypeRecId,
        const QUuid& variantRecId, bool allVariants);
    // The link of the current variant as the entry's deleted and linked flags say.
    void updateProjectVariantLink(basic::ErrorCode& result, const PropertyTypeEntry& entry);
    // The type row and the link in one transaction level, then the caches.
    void updatePropertyType(basic::ErrorCode& result, const PropertyTypeEntry& entry);
    // Creates, updates or links as needed.
    void savePropertyType(basic::ErrorCode& result, const PropertyTypeEntry& entry);
    // Writes the rows and unlinks the user-defined types taken out of the table.
    void writeAllCustomPropertyTypesRdbms(basic::ErrorCode& result);
    void writePropertyTypesOfOrigin(
        basic::ErrorCode& result, int origin, const QList<PropertyTypeEntry*>& entries);
    // Every type of the scope with its link to the current variant, in place of the caches;
    // with keepActive the active flags of the rows survive.
    void reloadFromDatabase(basic::ErrorCode& result, bool keepActive);

signals:
    void propertyTypeCreated();
    void propertyTypeDeleted();
    void propertyTypeNameChanged();

private:
    // Whether the logged-in user may act at the property-type level; the failure in result.
    bool hasPermission(basic::ErrorCode& result, int level);
    void deleteRows();
    // Writes an edit of the table face when the server model writes at once.
    bool writeThrough();

    DataRDBMS* rdbms;
    // Key text to the saved entry of every type of the scope known to the model. Owned.
    QHash<QString, PropertyTypeEntry*> typesByKey;
    // The table rows: copies, never the saved entries themselves. Owned.
    QList<PropertyTypeEntry*> rows;
    QHash<int, QString> keysByRecId;
};

} // namespace domainRdbms
