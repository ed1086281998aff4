#pragma once

#include <QString>
#include <QVector>

namespace basic {

// A user-interface language; the configuration stores its code.
struct Language
{
    QString name; // in English
    QString nativeName; // in the language itself
    QString code; // ISO 639-1, lower case
};

// The offered languages, English first. The records live as long as the process.
QVector<const Language*> languages();
// The offered language with the code (compared in lower case, not trimmed), or the
// undefined language ("na").
const Language& languageByCode(const QString& code);

} // namespace basic
