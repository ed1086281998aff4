#pragma once

#include <navigator/appconfig.h>
#include <navigator/navigatorproject.h>

#include <domainBim/document.h>
#include <domainBim/navigatorprojectinfo.h>
#include <domainBim/domaingeometry.h>

#include <domainDB/databasemodel.h>

#include <db/connectiondata.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>

#include <model/model.h>
#include <model/project.h>

#include <QSet>
#include <QStringList>

namespace testSupport {

// The running version becomes 3.0.0 (build 17), the version the navigator then writes.
inline void setVersion(velmarCore::NavigatorProject& navigator)
{
    velmarCore::AppConfig config(QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta"));
    config.versionMajor = 3;
    config.versionMinor = 0;
    config.versionPatch = 0;
    config.versionBuild = 17;
    navigator.setApplicationConfig(&config);
}

// A geometry model "M" with the elements e1 to e3 below its top container.
inline void addTestElements(velmarCore::NavigatorProject& navigator)
{
    domainBim::DomainGeometry* domain = navigator.getDomainGeometry();
    domainGeometry3D::Model* model
        = domain->createModel(QStringLiteral("M"), true, QString(), QStringLiteral("top"));
    auto* top = domain->findContainer(model->getID(), QStringLiteral("top"));
    for (const char* id : {"e1", "e2", "e3"})
        model->getRepository()->addObject(new domainGeometry3D::GenericElement(
            top, QString::fromLatin1(id), QString::fromLatin1(id)));
}

// The sorted identifiers of e1 to e3 among the elements.
inline QStringList ownIds(const QSet<model::Element*>& elements)
{
    QStringList ids;
    for (const model::Element* element : elements)
        if (QStringList({"e1", "e2", "e3"}).contains(element->getID()))
            ids.append(element->getID());
    ids.sort();
    return ids;
}

// The line of the navigator's last save report that begins with the text; empty when none
// does.
inline QString saveReportLine(const velmarCore::NavigatorProject& navigator, const QString& begin)
{
    for (const QString& text : navigator.getSaveReport())
        if (text.startsWith(begin))
            return text;
    return QString();
}

// Names the project file and opens the SQLite property database beside it; true when it opened.
inline bool openProjectDatabase(
    velmarCore::NavigatorProject& navigator, const QString& projectFile, const QString& databaseFile)
{
    domainBim::NavigatorProjectInfo info = navigator.getProjectInfo();
    info.setFileName(projectFile);
    navigator.setProjectInfo(info);
    db::ConnectionData connection;
    connection.setDbType(db::ConnectionData::DbTypeSqlite);
    connection.FileName = databaseFile;
    basic::ErrorCode opened;
    navigator.getDataBaseModel()->openDatabase(opened, connection, false);
    return opened.succeeded();
}

} // namespace testSupport
