/*
 * Serves the offered languages from one constant table. Both lookups hand out pointers or
 * references into static records, so callers neither copy nor free them.
 */
#include "language.h"

namespace basic {

namespace {

// Built on first use, so that callers in other static initialisers find them ready.
const Language* offeredLanguages()
{
    static const Language records[] = {
        {QStringLiteral("English"), QStringLiteral("English"), QStringLiteral("en")},
        {QStringLiteral("German"), QStringLiteral("Deutsch"), QStringLiteral("de")},
        {QStringLiteral("French"), QString::fromUtf8(u8"Français"), QStringLiteral("fr")},
        {QStringLiteral("Spanish"), QString::fromUtf8(u8"Español"), QStringLiteral("es")},
        {QStringLiteral("Italian"), QStringLiteral("Italiano"), QStringLiteral("it")},
        {QStringLiteral("Polish"), QStringLiteral("Polski"), QStringLiteral("pl")},
        {QStringLiteral("Dutch"), QStringLiteral("Nederlands"), QStringLiteral("nl")},
    };
    return records;
}

// Has to equal the number of records above: both loops run to it, so a larger value reads past the
// table and a smaller one hides its last languages.
constexpr int offeredCount = 7;

} // namespace

QVector<const Language*> languages()
{
    const Language* records = offeredLanguages();
    QVector<const Language*> result;
    result.reserve(offeredCount);
    for (int i = 0; i < offeredCount; ++i)
        result.append(records + i);
    return result;
}

const Language& languageByCode(const QString& code)
{
    // Kept apart from the table, so languages() never lists it.
    static const Language undefinedLanguage
        = {QStringLiteral("undefined"), QStringLiteral("undefined"), QStringLiteral("na")};
    // "DE" finds German, while " de" with its blank ends at the undefined language.
    const QString lowered = code.toLower();
    const Language* records = offeredLanguages();
    for (int i = 0; i < offeredCount; ++i) {
        if (records[i].code == lowered)
            return records[i];
    }
    return undefinedLanguage;
}

} // namespace basic
