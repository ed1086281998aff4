/*
 * One process-wide flag, raised and restored by nesting scopes, decides whether a name check
 * consults the disk.
 */
#include "projectcopy.h"

#include <basic/singletons.h>
#include <basic/tempdirectory.h>

#include <QDir>
#include <QFileInfo>

namespace model {

namespace {

bool& copying()
{
    static bool active = false;
    return active;
}

void resetCopying()
{
    copying() = false;
}

const basic::SingletonResetRegistrar registrar(&resetCopying);

} // namespace

ProjectCopySave::ProjectCopySave(bool copy)
    : m_previous(copying())
{
    // An inner scope passing false can't end an outer copy: true || false stays true.
    copying() = m_previous || copy;
}

ProjectCopySave::~ProjectCopySave()
{
    copying() = m_previous;
}

bool isFreeModelFile(const QString& folder, const QString& name)
{
    if (!copying())
        return true;
    const QString path = QDir(folder).filePath(QDir::cleanPath(name));
    // exists() follows links and answers false for a dangling one, hence the second test.
    return !QFileInfo::exists(path) && !basic::isSymbolicLink(path);
}

} // namespace model
