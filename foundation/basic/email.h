#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace basic {

// A message handed to the user's own mail program. The program and its argument template come
// from the configuration; each template element may hold the placeholders "$TMPFILE", "$TO",
// "$SUBJECT", "$BODY" and "$DATE". Without a configured program the message goes to the
// desktop's mail handler as a mailto: URL through xdg-open.
class Email
{
public:
    // Starts program detached with arguments (never through a shell); true when it started.
    using Launcher = std::function<bool(const QString& program, const QStringList& arguments)>;

    Email();
    Email(const Email& other) = default;
    Email& operator=(const Email& other) = default;
    virtual ~Email();

    void setMessage(const QString& to, const QString& subject, const QString& body);
    void setProgram(const QString& path);
    void setArguments(const QStringList& arguments);
    // Replaces the starting of processes, so that tests can see what would be started.
    void setLauncher(const Launcher& launcher);

    QString subject() const { return m_subject; }
    QString to() const { return m_to; }
    QString body() const { return m_body; }
    QString program() const { return m_program; }
    QStringList arguments() const { return m_arguments; }

    // Starts the mail program with attachment (may be empty). result: -2 when the attachment
    // path is not empty and no file is there (nothing is started), 1 when the program started,
    // -1 when it did not.
    void sendViaTemplate(const QString& attachment, int& result) const;

private:
    QString m_subject;
    QString m_to;
    QString m_body;
    QString m_program;
    QStringList m_arguments;
    Launcher m_launcher;
};

// Whether text is one e-mail address: a local part and a domain of dot-separated labels whose
// last label is a top-level domain (letters, or the "xn--" form of an international one).
// Letters ignore case; German umlauts and sharp s are allowed in the local part and the labels.
bool isValidEmail(const QString& text);

} // namespace basic
