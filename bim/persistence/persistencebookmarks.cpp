/*
 * Saves and loads a project's bookmarks as XML, by two separate routes. Column bookmarks are
 * streamed here, one section per object hierarchy. Filter bookmarks are left to the filter model's
 * bookmark model; the code here only builds the path, prepares the folder and picks the kind.
 * Nothing is kept between calls, and where a result is given it goes into the caller's status.
 */
#include "persistencebookmarks.h"

#include "persistencefolders.h"
#include "projectfiles.h"

#include <model/bookmark.h>
#include <model/bookmarkfiles.h>
#include <model/bookmarkmodels.h>
#include <model/objecthierarchy.h>
#include <model/project.h>

#include <basic/serializable.h>

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainBim {

namespace {

// Reading looks for the two section names only and does not check the root, so after a change to a
// section name the bookmarks in saved files would go unnoticed.
const QString RootElement = QStringLiteral("domainBkm");
const QString HierarchyElement = QStringLiteral("domainHierarchy");
const QString SelectionSetsElement = QStringLiteral("selectionSets");

// Neither model is checked for null, so a hierarchy passed here must have a columns model with a
// bookmark model.
model::TableBookmarkModel& columnBookmarks(model::IObjectHierarchy& hierarchy)
{
    return *hierarchy.getTableColumnsModel()->getBookmarkModel();
}

} // namespace

void PersistenceBookmarks::writeDomainBookmarks(
    model::IProject& project, const QString& path, int& status)
{
    const bool written
        = writeProjectXmlFile(path, RootElement, [&project](QXmlStreamWriter& writer) {
              writer.writeStartElement(HierarchyElement);
              model::writeBookmarks(columnBookmarks(*project.getObjectHierarchy()), writer,
                  model::ITypedBookmark::KindGlobal);
              writer.writeEndElement();
              // Without a second hierarchy the section is left out altogether, not written empty.
              if (model::IObjectHierarchy* second = project.getSecondObjectHierarchy()) {
                  writer.writeStartElement(SelectionSetsElement);
                  model::writeBookmarks(
                      columnBookmarks(*second), writer, model::ITypedBookmark::KindGlobal);
                  writer.writeEndElement();
              }
          });
    // An earlier failure outlives a later success, so one status can serve several files: 0
    // becomes 1, while -1 stays -1 even when this file is written.
    if (!written)
        status = -1;
    else if (status == 0)
        status = 1;
}

void PersistenceBookmarks::readDomainBookmarks(model::IProject& project, const QString& path)
{
    QByteArray content;
    // A damaged file is read up to its error.
    if (readXmlFile(path, content) == -1)
        return;
    QXmlStreamReader reader(content);
    // atEnd also turns true on an XML error, so broken content cannot keep the loop running.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Stays null for "selectionSets" in a project without a second hierarchy; that section is
        // then skipped whole, so its content is not searched for section names.
        model::IObjectHierarchy* hierarchy = nullptr;
        if (reader.name() == HierarchyElement)
            hierarchy = project.getObjectHierarchy();
        else if (reader.name() == SelectionSetsElement)
            hierarchy = project.getSecondObjectHierarchy();
        else
            continue;
        // Up to the section's own end tag: a section without a list takes nothing of the next.
        if (hierarchy)
            model::readBookmarks(
                columnBookmarks(*hierarchy), reader, false, reader.name().toString());
        else
            reader.skipCurrentElement();
    }
}

void PersistenceBookmarks::writeGlobalFilterBookmarks(
    model::IProject& project, const QString& folder, const QString& fileName, int& status)
{
    writeFilterBookmarks(project,
        globalFolder(*project.getGlobalProject(), folder) + QLatin1Char('/') + fileName,
        model::ITypedBookmark::KindGlobal, status);
}

void PersistenceBookmarks::writeSessionFilterBookmarks(
    model::IProject& project, const QString& folder, const QString& fileName, int& status)
{
    writeFilterBookmarks(project,
        sessionFolder(*project.getGlobalProject(), folder) + QLatin1Char('/') + fileName,
        model::ITypedBookmark::KindUser, status);
}

void PersistenceBookmarks::readGlobalFilterBookmarks(
    int& status, model::IProject& project, const QString& folder, const QString& fileName)
{
    readFilterBookmarks(status, project,
        globalFolder(*project.getGlobalProject(), folder) + QLatin1Char('/') + fileName);
}

void PersistenceBookmarks::readSessionFilterBookmarks(
    int& status, model::IProject& project, const QString& folder, const QString& fileName)
{
    readFilterBookmarks(status, project,
        sessionFolder(*project.getGlobalProject(), folder) + QLatin1Char('/') + fileName);
}

void PersistenceBookmarks::writeFilterBookmarks(
    model::IProject& project, const QString& path, int kind, int& status)
{
    // Set first, so that a folder that cannot be made reports failure without writeFile being
    // called.
    status = -1;
    if (ensureFolder(QFileInfo(path).path()))
        project.getFilterModel()->getBookmarkModel()->writeFile(status, path, kind);
}

void PersistenceBookmarks::readFilterBookmarks(
    int& status, model::IProject& project, const QString& path)
{
    // The check keeps a missing file from touching the status: a caller's 0 stays 0.
    if (QFile::exists(path))
        project.getFilterModel()->getBookmarkModel()->readFile(path, status);
}

} // namespace domainBim
