/*
 * Translates status and type codes into texts and colours, and status texts back into codes, by
 * position in fixed lists. Codes start at 1 and list positions at 0, so each lookup shifts by one,
 * and the lists must keep the order of the enums.
 */
#include "resultstatus.h"

#include <basic/filenumbers.h>

#include <QStringList>

namespace domainQA {

namespace {

const QStringList& statusTexts()
{
    static const QStringList texts = {QStringLiteral("New"), QStringLiteral("Open"),
        QStringLiteral("Assigned"), QStringLiteral("Critical"), QStringLiteral("Resolved"),
        QStringLiteral("Resolved, Accepted"), QStringLiteral("Ignored")};
    return texts;
}

const QList<QColor>& statusColors()
{
    static const QList<QColor> colors = {QColor(QStringLiteral("#ffff00")),
        QColor(QStringLiteral("#ff9600")), QColor(QStringLiteral("#b496c7")),
        QColor(QStringLiteral("#FF0000")), QColor(QStringLiteral("#30FF8A")),
        QColor(QStringLiteral("#00FF00")), QColor(QStringLiteral("#eddb86"))};
    return colors;
}

} // namespace

QColor getResultStatusColor(int status)
{
    return status >= StatusNew && status <= StatusIgnored ? statusColors().at(status - 1)
                                                          : QColor();
}

QString resultStatusToString(int status)
{
    return status >= StatusNew && status <= StatusIgnored ? statusTexts().at(status - 1)
                                                          : QStringLiteral("Unknown");
}

int resultStatusFromString(const QString& text)
{
    // indexOf() gives -1 for an unlisted text, which becomes 0, StatusUnknown. "Open" stands at
    // position 1 and gives 2. The comparison is case-sensitive.
    return statusTexts().indexOf(text) + 1;
}

QString resultTypeToString(int type)
{
    static const QStringList texts = {QStringLiteral("Inclusion"), QStringLiteral("Clash"),
        QStringLiteral("Contact"), QStringLiteral("ObjectIssue"), QStringLiteral("EqualObjects"),
        QStringLiteral("DistanceFail")};
    return type >= TypeInclusion && type <= TypeDistanceFail ? texts.at(type - 1)
                                                             : QStringLiteral("Unknown");
}

int resultStatusFromValue(const QVariant& value)
{
    bool isNumber = false;
    const int code = basic::plainInteger(value, &isNumber);
    // A numeric 0 is not accepted here; it goes on as the text "0", matches nothing and still ends
    // as StatusUnknown.
    if (isNumber && code >= 1)
        return code;
    return resultStatusFromString(value.toString());
}

} // namespace domainQA
