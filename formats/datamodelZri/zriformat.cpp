/*
 * Converts between the texts of zrixml attributes and the values the program works with: numbers,
 * length units, truth values and identifiers. The number readers first try a narrow form that is
 * read directly, and hand other texts, trimmed, to the general conversion in basic. Identifiers go
 * through a mapping first and, for objects, then get the import namespace in front. That mapping
 * can hold one identifier for several keys until repairDuplicateIds has run, so the repair belongs
 * before the lookups that need distinct objects.
 */
#include "zriformat.h"

#include <basic/unitcatalog.h>

#include <basic/filenumbers.h>

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <charconv>
#include <limits>

namespace datamodelZri {

namespace {

const QString metre = QStringLiteral("m");
const QString namespaceMark = QStringLiteral("0zr0");
const QString namespaceSeparator = QStringLiteral("::");

// Accepts ASCII digits alone, unlike QChar::isDigit, because the callers subtract '0' or narrow
// the character to char.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The length of the run of digits that starts at from.
int digitRun(QStringView text, int from)
{
    int end = from;
    while (end < text.size() && isDigit(text.at(end)))
        ++end;
    return end - from;
}

} // namespace

// Both the plain reading and the general conversion round the decimal exactly.
bool readPlainDouble(QStringView text, double& value)
{
    char ascii[32];
    // Texts longer than the buffer are refused here, which leaves them to the general conversion.
    if (text.isEmpty() || text.size() > int(sizeof ascii))
        return false;
    int position = text.at(0) == QLatin1Char('-') ? 1 : 0;
    const int whole = digitRun(text, position);
    if (whole == 0)
        return false;
    position += whole;
    if (position < text.size()) {
        if (text.at(position) != QLatin1Char('.'))
            return false;
        const int fraction = digitRun(text, position + 1);
        // A point needs at least one digit after it and nothing behind those digits: "1.5" passes,
        // "1." and "1.5e3" do not.
        if (fraction == 0 || position + 1 + fraction != text.size())
            return false;
    }
    // The checks above let only digits, a minus sign and a point through, so narrowing each
    // character to char loses nothing.
    for (int i = 0; i < text.size(); ++i)
        ascii[i] = char(text.at(i).unicode());
    return basic::plainFromChars(ascii, ascii + text.size(), value).ec == std::errc();
}

// At most 18 digits cannot overflow.
bool readPlainLong(QStringView text, qint64& value)
{
    // For "-42" sign is 1 and digits is 2, which together match the length 3; a lone "-" fails
    // because it has no digits.
    const int sign = !text.isEmpty() && text.at(0) == QLatin1Char('-') ? 1 : 0;
    const int digits = digitRun(text, sign);
    if (digits == 0 || digits > 18 || sign + digits != text.size())
        return false;
    value = 0;
    for (int i = sign; i < text.size(); ++i)
        value = value * 10 + (text.at(i).unicode() - '0');
    if (sign)
        value = -value;
    return true;
}

QString unitCode(const QString& unit)
{
    if (unit.compare(QLatin1String("foot"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("ft");
    if (unit.compare(QLatin1String("inch"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("in");
    return unit;
}

double unitScale(const QString& unit)
{
    // The blanks are trimmed here because unitCode compares the whole text.
    const QString code = unitCode(unit.trimmed());
    if (code == metre)
        return 1.0;
    // The built-in units are registered with the default catalogue.
    basic::UnitCatalog::instance();
    if (basic::UnitCatalog::unitDimension(code) != 1)
        return 0.0;
    return basic::UnitCatalog::conversionFactor(code, metre);
}

double readDouble(QStringView text)
{
    double plain = 0.0;
    if (readPlainDouble(text, plain))
        return plain;
    bool ok = false;
    // Comes into play for texts such as " 1.5 " or "1e3", which the plain form refuses.
    const double value = basic::plainNumber(text.trimmed(), &ok);
    return ok ? value : 0.0;
}

qint64 readLong(QStringView text)
{
    qint64 plain = 0;
    if (readPlainLong(text, plain))
        return plain;
    bool ok = false;
    const qint64 value = basic::plainLong(text.trimmed(), &ok);
    return ok ? value : 0;
}

int readInt(QStringView text)
{
    // A plain number outside the int range is not cast, as that would change its value; the
    // general conversion decides about it.
    qint64 plain = 0;
    if (readPlainLong(text, plain) && plain >= std::numeric_limits<int>::min()
        && plain <= std::numeric_limits<int>::max())
        return int(plain);
    bool ok = false;
    const int value = basic::plainInteger(text.trimmed(), &ok);
    return ok ? value : 0;
}

bool readUnsigned(QStringView text, uint& value)
{
    const int digits = digitRun(text, 0);
    // Nine digits give at most 999999999, which fits a 32-bit uint, so the loop cannot overflow.
    if (digits > 0 && digits <= 9 && digits == text.size()) {
        value = 0;
        for (const QChar c : text)
            value = value * 10 + uint(c.unicode() - '0');
        return true;
    }
    bool ok = false;
    value = basic::plainUnsigned(text.trimmed(), &ok);
    return ok;
}

bool readBool(QStringView text, bool acceptOne)
{
    // The comparison is exact: "True" and " true" both read as false.
    return text == QLatin1String("true") || (acceptOne && text == QLatin1String("1"));
}

QString formatFixed(double value)
{
    // 1.5 becomes "1.500000".
    return QString::number(value, 'f', 6);
}

QString formatGeneral(double value)
{
    // 1234567.0 becomes "1.23457e+06": large values switch to an exponent and lose digits beyond
    // the sixth.
    return QString::number(value, 'g', 6);
}

QString formatBool(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString qualifyId(const QString& id, const QString& idNamespace)
{
    // An empty identifier stays empty, so that a missing reference does not turn into a bare
    // prefix.
    if (idNamespace.isEmpty() || id.isEmpty())
        return id;
    const QString prefix = idNamespace + namespaceSeparator;
    return id.startsWith(prefix) ? id : prefix + id;
}

namespace {

// The identifier the mapping gives the text, as model::mapId gives it: the text is looked up in
// a key kept for each thread rather than in a string made for each lookup (the identifiers of
// every object and value of a document are looked up so).
QString mappedId(const model::IdMapping& mapping, QStringView text)
{
    if (text.isEmpty())
        return model::mapId(mapping, text.toString());
    // The key only serves the comparison and is never returned, so the next lookup on the thread
    // can overwrite it.
    thread_local QString key;
    key.setUnicode(reinterpret_cast<const QChar*>(text.data()), int(text.size()));
    const auto it = mapping.constFind(key);
    return it == mapping.constEnd() ? text.toString() : it.value();
}

} // namespace

QString objectId(const model::IdMapping& mapping, QStringView text, const QString& idNamespace)
{
    return qualifyId(mappedId(mapping, text), idNamespace);
}

QString materialId(const model::IdMapping& mapping, QStringView text)
{
    return mappedId(mapping, text);
}

int repairDuplicateIds(model::IdMapping& mapping, const QStringList& keysInOrder)
{
    // The suffixes skip identifiers the file already uses, so that a repaired entry never
    // collides with another one.
    QSet<QString> used;
    used.reserve(mapping.size());
    for (auto it = mapping.constBegin(); it != mapping.constEnd(); ++it)
        used.insert(it.value());
    // No identifier stands for two keys, as in nearly every file.
    if (used.size() == mapping.size())
        return 0;
    QHash<QString, int> suffixes;
    QSet<QString> kept;
    QSet<QString> done;
    int changed = 0;
    for (const QString& key : keysInOrder) {
        // A key listed twice still has one entry in the mapping. Without this test its second
        // appearance would find its own identifier already kept and rename it.
        if (done.contains(key) || !mapping.contains(key))
            continue;
        done.insert(key);
        const QString id = mapping.value(key);
        if (!kept.contains(id)) {
            kept.insert(id);
            continue;
        }
        // Counting goes on from the last suffix given for this identifier. With 1 and 2 both
        // mapped to "a" and 3 to "a:1", key 1 keeps "a", key 2 finds "a:1" used and gets "a:2",
        // and key 3 keeps "a:1".
        int suffix = suffixes.value(id);
        QString unique;
        do
            unique = id + QLatin1Char(':') + QString::number(++suffix);
        while (used.contains(unique));
        suffixes.insert(id, suffix);
        used.insert(unique);
        model::replaceIdMapping(mapping, key, unique);
        ++changed;
    }
    return changed;
}

QString makeIdNamespace(const QString& fileName)
{
    // Only the name counts, not the folder or the last suffix: "x/house.v2.xml" and
    // "y/house.v2.xml" both digest "house.v2" and share a namespace. The result has 1 + 32 + 4 =
    // 37 characters.
    const QByteArray digest = QCryptographicHash::hash(
        QFileInfo(fileName).completeBaseName().toLatin1(), QCryptographicHash::Md5);
    return QLatin1Char('-') + QString::fromLatin1(digest.toHex()) + namespaceMark;
}

bool hasIdNamespace(const QString& id)
{
    return id.endsWith(namespaceMark);
}

} // namespace datamodelZri
