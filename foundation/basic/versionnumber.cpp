/*
 * Orders version numbers and converts them to and from dotted text. Both > and >= are derived from
 * operator<, so a change to the ordering there reaches them too.
 */
#include "versionnumber.h"
#include "filenumbers.h"

#include <QStringList>

#include <tuple>

namespace basic {

bool VersionNumber::isValid() const
{
    return major != 0 || minor != 0 || patch != 0 || build != 0;
}

bool VersionNumber::operator<(const VersionNumber& other) const
{
    return std::tie(major, minor, patch, build)
        < std::tie(other.major, other.minor, other.patch, other.build);
}

bool VersionNumber::operator>(const VersionNumber& other) const
{
    return other < *this;
}

bool VersionNumber::operator>=(const VersionNumber& other) const
{
    return !(*this < other);
}

QString VersionNumber::toString(bool withBuild) const
{
    QString text = QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
    if (withBuild)
        text += QStringLiteral(".%1").arg(build);
    return text;
}

VersionNumber VersionNumber::fromString(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    // The loop below indexes four targets, so a fifth part must be turned away first.
    if (parts.size() >= 5)
        return VersionNumber();
    // Parts left out stay 0: 2.5 gives 2.5.0.0.
    VersionNumber version;
    quint32* const targets[4] = {&version.major, &version.minor, &version.patch, &version.build};
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        *targets[i] = basic::plainUnsigned(parts.at(i), &ok);
        if (!ok)
            return VersionNumber();
    }
    return version;
}

} // namespace basic
