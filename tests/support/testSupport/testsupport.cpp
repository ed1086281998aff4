#include "testsupport.h"

#include "scriptedprompts.h"

#include <basic/singletons.h>
#include <basicGui/promptservice.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace testSupport {

void prepareApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("velmar-tests"));
    QCoreApplication::setApplicationName(QStringLiteral("velmar-tests"));
    QLocale::setDefault(QLocale::c());
    static ScriptedPrompts refuseUnexpected;
    basicGui::setPromptService(&refuseUnexpected);
}

void resetSingletons()
{
    basic::resetSingletons();
}

QString dataPath(const QString& relative)
{
    const QByteArray root = qgetenv("VELMAR_TEST_DATA");
    const QString base
        = root.isEmpty() ? QStringLiteral(VELMAR_TEST_DATA_DIR) : QString::fromLocal8Bit(root);
    return relative.isEmpty() ? base : QDir(base).filePath(relative);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray nested(
    const QByteArray& open, const QByteArray& inner, const QByteArray& close, int levels)
{
    QByteArray text;
    text.reserve((open.size() + close.size()) * levels + inner.size());
    for (int i = 0; i < levels; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < levels; ++i)
        text += close;
    return text;
}

TempFolder::TempFolder()
    : m_dir(QDir::tempPath() + QStringLiteral("/velmar-test-XXXXXX"))
{
}

QString TempFolder::writeFile(const QString& name, const QByteArray& content) const
{
    const QString path = m_dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(content);
    return path;
}

} // namespace testSupport
