/*
 * Builds the paths of the folders beside a project file, creates folders and loads small XML files
 * through the project file reader.
 */
#include "persistencefolders.h"

#include "projectfiles.h"

#include <model/globalproject.h>

#include <basic/serializable.h>

#include <QDir>
#include <QFile>

namespace domainBim {

QString globalFolder(const model::IGlobalProject& project, const QString& folder)
{
    // Both values are filled in by one call, so a "%1" inside a folder name is not replaced again.
    return QStringLiteral("%1/%2.global").arg(folder, project.getProjectName());
}

QString sessionFolder(const model::IGlobalProject& project, const QString& folder)
{
    return QStringLiteral("%1/%2.session.%3")
        .arg(folder, project.getProjectName(), project.getProjectUser());
}

bool ensureFolder(const QString& path)
{
    // An existing folder also counts as success.
    return QDir().mkpath(path);
}

int readXmlFile(const QString& path, QByteArray& content)
{
    QString whereDamaged;
    return readProjectXmlFile(path, content, whereDamaged);
}

} // namespace domainBim
