#pragma once

#include <domainGeometry3D/painteroptions.h>

#include <model/globalproject.h>

#include <QMetaType>
#include <QString>
#include <QStringList>

namespace domainBim {

// What the global project announces when a project was opened or created.
struct ProjectOpenedInfo
{
    QString fileName;
    // The colour scheme to activate when no saved view is restored.
    QString colorSchema;
    bool hasPainterOptions = false;
    domainGeometry3DGL::PainterOptions painterOptions;
    model::OpenProjectOptions openOptions;
    // Source files of schedules re-imported during opening because they had changed.
    QStringList updatedFiles;
    // A new project made in a folder under a name, and so with a project file.
    bool createdOnDisk = false;
};

// What the global project announces when a project was closed, taken before it was cleared.
struct ProjectClosedInfo
{
    QString projectName;
    QString fileName;
};

// What the global project announces when a project was saved.
struct ProjectSavedInfo
{
    QString fileName;
};

} // namespace domainBim

Q_DECLARE_METATYPE(domainBim::ProjectOpenedInfo)
Q_DECLARE_METATYPE(domainBim::ProjectClosedInfo)
Q_DECLARE_METATYPE(domainBim::ProjectSavedInfo)
