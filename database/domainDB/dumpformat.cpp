#include "dumpformat.h"

#include <QTextCodec>

namespace domainDB::dump {

namespace {

const QString EscapeOpen = QStringLiteral("[#");

struct Escape
{
    const char* plain;
    const char* escaped;
};

// What each escape stands for. A "/" is escaped only before a "-": without "/-" inside a field
// the first "/-/" after the start of a field is always its separator.
const Escape Escapes[]
    = {{"[#", "[#open]"}, {"\n", "[#newline]"}, {"\r", "[#return]"}, {"/", "[#sep]"}};

} // namespace

const QString FieldSeparator = QStringLiteral("/-/");

QString escapeField(const QString& text)
{
    QString result = text;
    return result.replace(EscapeOpen, QLatin1String("[#open]"))
        .replace(QLatin1Char('\n'), QLatin1String("[#newline]"))
        .replace(QLatin1Char('\r'), QLatin1String("[#return]"))
        .replace(QLatin1String("/-"), QLatin1String("[#sep]-"));
}

QString unescapeField(const QString& text)
{
    if (!text.contains(EscapeOpen))
        return text;
    QString result;
    result.reserve(text.size());
    int position = 0;
    while (position < text.size()) {
        const int open = text.indexOf(EscapeOpen, position);
        if (open < 0) {
            result += text.midRef(position);
            break;
        }
        result += text.midRef(position, open - position);
        position = open;
        bool known = false;
        for (const Escape& escape : Escapes) {
            const QLatin1String escaped(escape.escaped);
            if (text.midRef(open).startsWith(escaped)) {
                result += QLatin1String(escape.plain);
                position += escaped.size();
                known = true;
                break;
            }
        }
        if (!known) {
            result += EscapeOpen;
            position += EscapeOpen.size();
        }
    }
    return result;
}

QStringList splitRecord(const QString& line)
{
    QStringList fields = line.split(FieldSeparator);
    fields.removeLast();
    for (QString& field : fields)
        field = unescapeField(field);
    return fields;
}

QString joinRecord(const QStringList& fields)
{
    QString line;
    for (const QString& field : fields)
        line += escapeField(field) + FieldSeparator;
    return line;
}

bool isSectionEnd(const QString& line)
{
    return line.startsWith(QLatin1String("END")) && !line.contains(FieldSeparator);
}

QString decode(const QByteArray& bytes)
{
    QTextCodec::ConverterState state;
    const QString text
        = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars == 0)
        return text;
    return QTextCodec::codecForName("Windows-1252")->toUnicode(bytes);
}

} // namespace domainDB::dump
