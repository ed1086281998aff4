/*
 * Appends a numbered mark to a property name and cuts it off again, only where it ends the name:
 * "U~(2)" gives "U".
 */
#include "propertynames.h"

#include <QRegularExpression>

namespace datamodelIFC {

QString markedPropertyName(const QString& joined, int number)
{
    return QStringLiteral("%1~(%2)").arg(joined).arg(number);
}

QString unmarkedPropertyName(const QString& name)
{
    static const QRegularExpression mark(QStringLiteral("~\\([2-9][0-9]*\\)$"));
    const QRegularExpressionMatch found = mark.match(name);
    return found.hasMatch() ? name.left(found.capturedStart()) : name;
}

} // namespace datamodelIFC
