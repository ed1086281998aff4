#pragma once

#include <model/idmapping.h>

#include <QString>
#include <QStringList>
#include <QStringView>

// Small helpers shared by the zrixml readers and writers: units, number forms and the
// identifier scheme.
namespace datamodelZri {

// The unit code of a "unit" attribute: "foot" and "inch" in any letter case become "ft" and
// "in", every other text stays as it is.
QString unitCode(const QString& unit);
// The factor from the unit to metres; 0.0 when the unit catalogue knows the code as no length
// unit convertible to metres.
double unitScale(const QString& unit);

// Numbers as read: any decimal notation, surrounding blanks allowed; an unreadable number reads
// as 0.
double readDouble(QStringView text);
qint64 readLong(QStringView text);
int readInt(QStringView text);
// A whole number without sign (surrounding blanks allowed); false when the text is none.
bool readUnsigned(QStringView text, uint& value);
// Numbers as the writers write them, read without the general conversion to the value it
// gives: a minus sign or none, digits, for a double a point and digits or none; a whole number
// of at most 18 digits. False for any other text.
bool readPlainDouble(QStringView text, double& value);
bool readPlainLong(QStringView text, qint64& value);
// "true" (and "1" where the reader allows it) is true, everything else false.
bool readBool(QStringView text, bool acceptOne = false);

// Number forms as written: coordinates, translations, optimal boxes and texture coordinates in
// fixed notation with six decimals; lengths, stations, text items and level heights with six
// significant digits.
QString formatFixed(double value);
QString formatGeneral(double value);
QString formatBool(bool value);

// An object identifier as read: the mapped identifier (or the text itself when it is no key),
// qualified with the import namespace as "namespace::identifier". An identifier that already
// carries the namespace keeps it as it is, so that reading a saved import adds no second one.
QString objectId(const model::IdMapping& mapping, QStringView text, const QString& idNamespace);
QString qualifyId(const QString& id, const QString& idNamespace);
// A material identifier as read: mapped, never qualified.
QString materialId(const model::IdMapping& mapping, QStringView text);

// Gives every repeated identifier of the mapping a unique one: walking the keys in the given
// order (the order of the file), the first key of an identifier keeps it and the n-th further
// one gets the identifier followed by ":n". Returns how many entries were changed.
int repairDuplicateIds(model::IdMapping& mapping, const QStringList& keysInOrder);

// The identifier namespace of a model file: "-", the MD5 digest of the file's complete base name
// (Latin-1) in lower-case hexadecimal, and "0zr0".
QString makeIdNamespace(const QString& fileName);
// Whether an identifier ends with the namespace mark "0zr0".
bool hasIdNamespace(const QString& id);

} // namespace datamodelZri
