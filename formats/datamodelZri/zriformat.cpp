#include "zriformat.h"

#include <basic/unitcatalog.h>

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace datamodelZri {

namespace {

const QString metre = QStringLiteral("m");
const QString namespaceMark = QStringLiteral("0zr0");
const QString namespaceSeparator = QStringLiteral("::");

} // namespace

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
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

qint64 readLong(QStringView text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

int readInt(QStringView text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

bool readBool(QStringView text, bool acceptOne)
{
    return text == QLatin1String("true") || (acceptOne && text == QLatin1String("1"));
}

QString formatFixed(double value)
{
    return QString::number(value, 'f', 6);
}

QString formatGeneral(double value)
{
    return QString::number(value, 'g', 6);
}

QString formatBool(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString qualifyId(const QString& id, const QString& idNamespace)
{
    if (idNamespace.isEmpty() || id.isEmpty())
        return id;
    const QString prefix = idNamespace + namespaceSeparator;
    return id.startsWith(prefix) ? id : prefix + id;
}

QString objectId(const model::IdMapping& mapping, QStringView text, const QString& idNamespace)
{
    return qualifyId(model::mapId(mapping, text.toString()), idNamespace);
}

QString materialId(const model::IdMapping& mapping, QStringView text)
{
    return model::mapId(mapping, text.toString());
}

int repairDuplicateIds(model::IdMapping& mapping, const QStringList& keysInOrder)
{
    // The suffixes skip identifiers the file already uses, so that a repaired entry never
    // collides with another one.
    QSet<QString> used;
    for (auto it = mapping.constBegin(); it != mapping.constEnd(); ++it)
        used.insert(it.value());
    QHash<QString, int> suffixes;
    QSet<QString> kept;
    QSet<QString> done;
    int changed = 0;
    for (const QString& key : keysInOrder) {
        if (done.contains(key) || !mapping.contains(key))
            continue;
        done.insert(key);
        const QString id = mapping.value(key);
        if (!kept.contains(id)) {
            kept.insert(id);
            continue;
        }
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
    const QByteArray digest = QCryptographicHash::hash(
        QFileInfo(fileName).completeBaseName().toLatin1(), QCryptographicHash::Md5);
    return QLatin1Char('-') + QString::fromLatin1(digest.toHex()) + namespaceMark;
}

bool hasIdNamespace(const QString& id)
{
    return id.endsWith(namespaceMark);
}

} // namespace datamodelZri
