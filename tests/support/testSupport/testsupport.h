#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVector>

namespace testSupport {

// Sets the application up the same way for every test executable: fixed names, the C
// locale as default, and the prompt service that refuses unexpected prompts.
void prepareApplication();

// Returns every process-wide singleton to its start state; call it from a test's init().
void resetSingletons();

// The folder of the checked-in fixtures (tests/data).
QString dataPath(const QString& relative = QString());

// A file of the shared real-world samples, which stay outside the repository: the folder named
// by VELMAR_SHARED_SAMPLES, else the "shared/samples" folder beside the repository or one level
// above it. The path is given whether or not the file exists; tests skip when it does not.
QString sharedSamplePath(const QString& relative);

// The whole content of a file; empty when it cannot be read.
QByteArray readFile(const QString& path);

// Where to cut a file to try a reader on one that ends early: up to `count` offsets, strictly
// between 0 and its size, spread evenly from the first byte (inside any header) to one byte
// before the end; ascending, without repeats. A cut that would take only white space away
// leaves the file whole and is left out.
QVector<int> cutPoints(const QByteArray& whole, int count = 10);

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
