#pragma once

#include <basic/tablemodel.h>

#include <QMap>
#include <QString>
#include <QStringList>

namespace basic {

// A unit is carried by its code (empty for none), as the catalogue lists it.
using Unit = QString;

// The description of one unit code in the process-wide registry.
struct UnitRecord
{
    QString name;
    QString code;
    // The power of length: 1 length, 2 area, 3 volume, 0 every other quantity.
    int dimension = 0;
    // The code this unit scales to; a base unit names itself.
    QString baseUnit;
    // The value of one of this unit in the base unit.
    double scaleFactor = 0.0;
    // Opaque, not owned.
    void* userData = nullptr;
    int roundingDigits = 0;
};

// The process-wide unit registry (static functions) and a table model that lists an
// ordered selection of registered codes. instance() is the default catalogue with the
// built-in units; project files store the codes, so the built-in codes must not change.
class UnitCatalog : public TableModel
{
    Q_OBJECT

public:
    explicit UnitCatalog(QObject* parent = nullptr);

    // Registry. registerUnit overwrites every field of a code already registered and
    // returns the code; an empty code registers nothing.
    static QString registerUnit(const QString& name, const QString& code, int dimension,
        int roundingDigits, const QString& baseUnit, double scaleFactor, void* userData = nullptr);
    // Enters a bare record for a code met in a file, unless the code is registered.
    static QString ensureUnit(const QString& code);
    // The fields of a code's record; empty texts and zeros for an unregistered code.
    static QString unitName(const QString& code);
    static int unitDimension(const QString& code);
    static int roundingDigits(const QString& code);
    static QString baseUnit(const QString& code);
    static double scaleFactor(const QString& code);
    static void* userData(const QString& code);
    // The factor that turns a value in `from` into one in `to`; 0.0 when the registry
    // knows no direct conversion (units that only share a base, other dimensions).
    static double conversionFactor(const QString& from, const QString& to);

    // The default catalogue, "DefaultUnitCatalog", built on first use.
    static UnitCatalog* instance();
    // The code when the default catalogue lists it, else an empty text.
    static QString findUnit(const QString& code);

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    // Lists a code at the end; false for an empty code or one already listed. Emits no
    // model signal.
    bool addUnit(const QString& code);
    // The code when this catalogue lists it, else an empty text.
    QString listedCode(const QString& code) const { return m_codeMap.value(code); }
    // The first listed code whose registered name is the name; empty when none.
    QString codeOfName(const QString& name) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Edits are accepted and discarded.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const QStringList& headerLabels() const override;
    void swapItems(int i, int j) override;
    int itemCount() const override;
    // Empty: the text filter matches no unit.
    QString itemText(int i) const override;

private:
    QString m_name;
    QMap<QString, QString> m_codeMap;
    QStringList m_codes;
};

} // namespace basic
