#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testSupport {

// Sets the application up the same way for every test executable: fixed names, the C
// locale as default, and the prompt service that refuses unexpected prompts.
void prepareApplication();

// Returns every process-wide singleton to its start state; call it from a test's init().
void resetSingletons();

// The folder of the checked-in fixtures (tests/data).
QString dataPath(const QString& relative = QString());

// The whole content of a file; empty when it cannot be read.
QByteArray readFile(const QString& path);

// The opening text given levels times, the inner text, then the closing text as many times:
// nesting as deep as a hostile file makes it.
QByteArray nested(const QByteArray& open, const QByteArray& inner, const QByteArray& close,
    int levels);

// A temporary folder removed with the object; path() of a new one exists and is empty.
class TempFolder
{
public:
    TempFolder();

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // Writes a file below the folder, creating subfolders; returns its full path.
    QString writeFile(const QString& name, const QByteArray& content) const;

private:
    QTemporaryDir m_dir;
};

} // namespace testSupport
