/*
 * Brings the tree below a container in line with the directory it is linked to. A container with a
 * remote location is handed to the nearest WebService; otherwise the directory's entries are
 * compared with the children, and files and folders the tree lacks are added. The first callback
 * of the walk opens a folder and lists what to visit below it, the second closes it once all of
 * that is done, so resets and open directories nest like the folders. The directory branch removes
 * nothing: a document whose file is gone stays and is only checked again.
 */
#include "documentelements.h"
#include "documentproject.h"
#include "objecthierarchy.h"
#include "webservice.h"

#include <model/globalproject.h>

#include <basic/depthfirst.h>
#include <basic/progress.h>
#include <basicGui/promptservice.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace domainDocuments {

void DocumentProject::synchronizeDirectory(Container* container)
{
    QSet<QString> openDirectories;
    synchronizeDirectory(container, QString(), openDirectories);
}

// `openDirectories` holds the canonical paths being synchronised further up, so that a link
// back to one of them is not followed round and round. `root` is the canonical path of the
// folder the synchronisation started in (empty for that folder itself): links that lead out of
// it are not followed. The folders below are walked depth first on a list of their own.
void DocumentProject::synchronizeDirectory(
    Container* start, const QString& root, QSet<QString>& openDirectories)
{
    struct Folder
    {
        Container* container = nullptr;
        QString root;
        // Set once the folder's entries are being synchronised: open until all below it are.
        QString canonical;
    };
    basic::walkDepthFirst(
        Folder{start, root, QString()},
        [&](Folder& reached, QVector<Folder>& below) {
            Container* container = reached.container;
            if (!container)
                return true;
            // The container itself may be the web service, otherwise the closest one above it does
            // the work. When no service is found on the way up, the container is treated like one
            // with a local directory.
            if (!locationText(container->getRemoteUrl()).isEmpty()) {
                basic::IProgress* progress
                    = getGlobalProject() ? getGlobalProject()->progress() : nullptr;
                if (auto* service = dynamic_cast<WebService*>(container)) {
                    service->synchronize(progress, container);
                    return true;
                }
                for (model::IContainer* up = container->getParent(); up; up = up->getParent()) {
                    if (auto* service = dynamic_cast<WebService*>(up)) {
                        service->synchronize(progress, container);
                        return true;
                    }
                }
            }
            if (locationText(container->getUrl()).isEmpty()) {
                basicGui::warning(nullptr, tr("Synchronize Directory"),
                    tr("Container %1 is not linked to a directory.").arg(container->getName()));
                return true;
            }
            const QString directory = locationText(getAbsoluteUrl(container));
            if (!QFileInfo::exists(directory)) {
                basicGui::warning(nullptr, tr("Synchronize Directory"),
                    tr("Directory [%1] does not exist.").arg(directory));
                return true;
            }
            // Links are resolved here: if /docs/a/back points to /docs, the result is /docs again,
            // which is found among the open directories and ends that branch.
            const QString canonical = QFileInfo(directory).canonicalFilePath();
            if (openDirectories.contains(canonical))
                return true;
            openDirectories.insert(canonical);
            // Stays empty for a container that returned early. The second callback relies on this:
            // it must not finish a reset that was never started, nor remove a path that a folder
            // further up still holds.
            reached.canonical = canonical;
            const QString folder = reached.root.isEmpty() ? canonical : reached.root;

            // The keys are resolved location texts and are compared below with the absolute paths
            // of the entries, so both sides have to be spelled alike for an entry to be
            // recognised.
            QSet<QString> knownDocuments;
            QHash<QString, Container*> knownContainers;
            for (int i = 0; i < container->childCount(); ++i) {
                model::IContainerObject* child = container->childAt(i);
                if (auto* document = dynamic_cast<Document*>(child)) {
                    knownDocuments.insert(locationText(getAbsoluteUrl(document)));
                    m_hierarchy->recheckFile(document);
                } else if (auto* sub = dynamic_cast<Container*>(child))
                    knownContainers.insert(locationText(getAbsoluteUrl(sub)), sub);
            }

            // Paired with finishReset in the second callback; the folders below start and finish
            // their own resets in between.
            m_hierarchy->startReset();
            // Without NoDotAndDotDot the folder itself and its parent would turn up as entries.
            // Hidden entries are not listed, since the filter does not ask for them.
            const QFileInfoList entries
                = QDir(directory).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot);
            for (const QFileInfo& entry : entries) {
                const QString name = entry.fileName();
                if (!isInsideFolder(entry, folder))
                    continue;
                const QString key = entry.absoluteFilePath();
                if (knownDocuments.contains(key) || knownContainers.contains(key)) {
                    // A known folder is not created again but still walked, so that new files
                    // deeper down are found.
                    if (entry.isDir() && knownContainers.contains(key))
                        below.append(Folder{knownContainers.value(key), folder, QString()});
                } else if (entry.isFile()) {
                    createDocumentOfFile(container, name);
                } else if (entry.isDir()) {
                    if (Container* sub = createContainer(container, name)) {
                        // Needed before the walk reaches the new container, which would otherwise
                        // end at the warning about a missing link. An entry "plans" is stored as
                        // "../plans" and resolved through getAbsoluteUrl at that point.
                        sub->setUrl(pathLocation(QStringLiteral("../") + name));
                        below.append(Folder{sub, folder, QString()});
                    }
                }
            }
            return true;
        },
        [&](const Folder& left) {
            if (left.canonical.isEmpty())
                return true;
            m_hierarchy->finishReset();
            openDirectories.remove(left.canonical);
            if (model::IGlobalProject* global = getGlobalProject()) {
                if (basic::IProgress* progress = global->progress())
                    progress->message(
                        tr("Container [%1] synchronized.").arg(left.container->getName()));
            }
            return true;
        });
}

} // namespace domainDocuments
