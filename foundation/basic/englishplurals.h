#pragma once

#include <QTranslator>

namespace basic {

// The English forms of the texts that count (tr() with a number n): the source texts mark the
// plural ending in parentheses, "%n script(s) added.", "%n clash(es)". For n = 1 the marked
// endings are left out ("1 script added.", "1 clash"), for any other number they are written
// out ("2 scripts added.", "0 clashes"). Every marked ending of such a text counts n. Texts
// without a number are not translated.
class EnglishPlurals : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText,
        const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override;

    // The English form of the text for the number.
    static QString forms(const QString& text, int n);
};

// Installs the English forms into the running application once.
void installEnglishPlurals();

} // namespace basic
