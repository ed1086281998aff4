/*
 * Passes a message to a mail program in a separate process. sendViaTemplate works from what the
 * setters stored: without a program it opens a mailto: URL through xdg-open, otherwise it starts
 * that program with the placeholders in its arguments filled in. The start itself goes through a
 * replaceable launcher. The address check at the end is independent of all this.
 */
#include "email.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPair>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>
#include <QVector>

#include <algorithm>

namespace basic {

namespace {

using Placeholders = QVector<QPair<QString, QString>>;

// Replaces the placeholders in one pass, so that a value which itself holds a placeholder
// (a subject with "$BODY" in it) is inserted as it is and never expanded in turn.
QString expandPlaceholders(const QString& text, const Placeholders& values)
{
    QString result;
    int i = 0;
    while (i < text.size()) {
        // The first entry that the text at i starts with wins, with no check for a word end: for
        // the subject "Plan", "$SUBJECTS" becomes "PlanS".
        const auto value = std::find_if(
            values.cbegin(), values.cend(), [&text, i](const QPair<QString, QString>& entry) {
                return text.midRef(i).startsWith(entry.first);
            });
        if (value == values.cend()) {
            result += text.at(i++);
        } else {
            result += value->second;
            i += value->first.size();
        }
    }
    return result;
}

QByteArray queryItem(const char* name, const QString& value)
{
    return QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
}

// The mailto: URL of a message; every part is percent-encoded, so nothing in it can reach the
// handler as anything but text.
QString mailtoUrl(
    const QString& to, const QString& subject, const QString& body, const QString& attachment)
{
    QList<QByteArray> items;
    if (!subject.isEmpty())
        items.append(queryItem("subject", subject));
    if (!body.isEmpty())
        items.append(queryItem("body", body));
    // Made absolute because the mail program need not share this process's working directory.
    if (!attachment.isEmpty())
        items.append(queryItem("attach", QFileInfo(attachment).absoluteFilePath()));
    // "@" and "," stay unencoded so that an address list remains readable as one.
    QByteArray url = "mailto:" + QUrl::toPercentEncoding(to, "@,");
    if (!items.isEmpty())
        url += '?' + items.join('&');
    return QString::fromLatin1(url);
}

bool startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

} // namespace

Email::Email()
    : m_launcher(startDetached)
{
}

Email::~Email() = default;

void Email::setMessage(const QString& to, const QString& subject, const QString& body)
{
    m_to = to;
    m_subject = subject;
    m_body = body;
}

void Email::setProgram(const QString& path)
{
    m_program = path;
}

void Email::setArguments(const QStringList& arguments)
{
    m_arguments = arguments;
}

void Email::setLauncher(const Launcher& launcher)
{
    m_launcher = launcher;
}

// Sets result to 1 when the program was started, -1 when there is no launcher or it failed, and -2
// when the attachment does not exist. A 1 says nothing about whether the message was sent. An
// empty attachment is allowed, and "$TMPFILE" then expands to nothing.
void Email::sendViaTemplate(const QString& attachment, int& result) const
{
    result = 0;
    if (!attachment.isEmpty() && !QFileInfo::exists(attachment)) {
        result = -2;
        return;
    }

    QString program = m_program;
    QStringList arguments;
    if (program.isEmpty()) {
        program = QStringLiteral("xdg-open");
        arguments.append(mailtoUrl(m_to, m_subject, m_body, attachment));
    } else {
        const Placeholders values {{QStringLiteral("$TMPFILE"), attachment},
            {QStringLiteral("$TO"), m_to}, {QStringLiteral("$SUBJECT"), m_subject},
            {QStringLiteral("$BODY"), m_body},
            {QStringLiteral("$DATE"), QDateTime::currentDateTime().toString(Qt::ISODate)}};
        // Each element is expanded separately, so a body with spaces or line breaks remains a
        // single argument.
        for (const QString& element : m_arguments)
            arguments.append(expandPlaceholders(element, values));
    }
    result = m_launcher && m_launcher(program, arguments) ? 1 : -1;
}

bool isValidEmail(const QString& text)
{
    // Anchored, so the whole text must match and a trailing space fails. The domain needs at least
    // one dot; umlauts may stand before its last label, which is 2 to 63 plain letters or an
    // "xn--" form.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral(
            "[a-z\u00e4\u00f6\u00fc\u00df0-9._%&$#~+-]+@(?:[a-z\u00e4\u00f6\u00fc\u00df0-9-]+\\.)+"
            "(?:[a-z]{2,63}|xn--[a-z0-9-]{1,59})")),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text).hasMatch();
}

} // namespace basic
