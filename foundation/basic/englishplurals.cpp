/*
 * Expands plural endings marked in source texts, as a translator that Qt asks for each text. A
 * null result means no translation. Installing makes the application the translator's parent,
 * which therefore deletes it.
 */
#include "englishplurals.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace basic {

QString EnglishPlurals::translate(const char*, const char* sourceText, const char*, int n) const
{
    if (n < 0 || !sourceText)
        return QString();
    const QString text = QString::fromUtf8(sourceText);
    return text.contains(QLatin1Char('(')) ? forms(text, n) : QString();
}

bool EnglishPlurals::isEmpty() const
{
    // No catalogue is loaded, so the base class would report an empty translator.
    return false;
}

QString EnglishPlurals::forms(const QString& text, int n)
{
    // An ending is a few lower-case letters in parentheses right behind a word.
    static const QRegularExpression ending(QStringLiteral("(?<=\\w)\\(([a-z]{1,3})\\)"));
    QString result = text;
    // "file (s)" stays unchanged, because the parenthesis must directly follow a word character.
    result.replace(ending, n == 1 ? QString() : QStringLiteral("\\1"));
    return result;
}

void installEnglishPlurals()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || application->findChild<EnglishPlurals*>())
        return;
    QCoreApplication::installTranslator(new EnglishPlurals(application));
}

} // namespace basic
