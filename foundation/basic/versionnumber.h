#pragma once

#include <QString>

namespace basic {

// A four-part version number, ordered numerically part by part.
class VersionNumber
{
public:
    // True when any part is not 0.
    bool isValid() const;

    bool operator<(const VersionNumber& other) const;
    bool operator>(const VersionNumber& other) const;
    bool operator>=(const VersionNumber& other) const;

    // "major.minor.patch", with ".build" appended when withBuild is true.
    QString toString(bool withBuild) const;
    // Reads up to four dot-separated unsigned numbers; any other text gives 0.0.0.0.
    static VersionNumber fromString(const QString& text);

    quint32 major = 0;
    quint32 minor = 0;
    quint32 patch = 0;
    quint32 build = 0;
};

} // namespace basic
