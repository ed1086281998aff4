/*
 * Saves the display names, units and inheritable flags of the registered property types and sets
 * them again from the file, and does the same for property-type bookmarks in two files. The type
 * functions work on the static registry of model::PropertyType and need only a path, whereas the
 * project's bookmark functions take their folders from the BimProject. Reading creates no types,
 * so a type must be registered before readPropertyTypes runs to receive its settings.
 */
#include "persistencepropertytypes.h"

#include "persistencefolders.h"
#include "projectfiles.h"

#include <domainBim/bimproject.h>

#include <model/bookmark.h>
#include <model/bookmarkfiles.h>
#include <model/bookmarkmodels.h>
#include <model/propertytype.h>
#include <model/propertytypetree.h>

#include <basic/serializable.h>
#include <basic/textutils.h>
#include <basic/unitcatalog.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace domainBim {

namespace {

const QString RootElement = QStringLiteral("ptypes");
const QString DataElement = QStringLiteral("ptypedata");
const QString TypeElement = QStringLiteral("pt");
const QString KeyAttribute = QStringLiteral("key");
const QString DisplayNameAttribute = QStringLiteral("displayName");
const QString UnitAttribute = QStringLiteral("uom");
const QString InheritableAttribute = QStringLiteral("inh");
const QString BookmarkFileName = QStringLiteral("/bkmPropTypes.xml");

} // namespace

int PersistencePropertyTypes::writePropertyTypes(const QString& path)
{
    const QHash<QString, model::PropertyType*> registry = model::PropertyType::getRegistry();
    QStringList keys = registry.keys();
    // A QHash gives its keys in no fixed order; sorting makes the same registry produce the same
    // order of elements each time.
    std::sort(keys.begin(), keys.end());
    const bool written = writeProjectXmlFile(path, RootElement, [&](QXmlStreamWriter& writer) {
        writer.writeStartElement(DataElement);
        for (const QString& key : qAsConst(keys)) {
            const model::PropertyType* type = registry.value(key);
            writer.writeEmptyElement(TypeElement);
            writer.writeAttribute(KeyAttribute, basic::xmlSafeText(key));
            writer.writeAttribute(DisplayNameAttribute, basic::xmlSafeText(type->getDisplayName()));
            writer.writeAttribute(UnitAttribute, basic::xmlSafeText(type->getUnit()));
            writer.writeAttribute(InheritableAttribute, basic::boolToString(type->isInheritable()));
        }
        writer.writeEndElement();
    });
    // Leaving here keeps the modified marks, so after a failed write the types still count as
    // unsaved.
    if (!written)
        return -1;
    for (model::PropertyType* type : registry)
        type->clearModified();
    return 1;
}

void PersistencePropertyTypes::readPropertyTypes(const QString& path)
{
    QByteArray content;
    // A damaged file is read up to its error.
    if (readXmlFile(path, content) == -1)
        return;
    QXmlStreamReader reader(content);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != TypeElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        model::PropertyType* type
            = model::PropertyType::lookup(attributes.value(KeyAttribute).toString());
        if (!type)
            continue;
        type->setDisplayName(attributes.value(DisplayNameAttribute).toString());
        type->setUpdated();
        const QString unit = attributes.value(UnitAttribute).toString();
        // An empty or absent unit or "inh" leaves the type's present value alone, unlike the
        // display name above, which is taken over even when empty.
        if (!unit.isEmpty())
            type->setUnit(basic::UnitCatalog::ensureUnit(unit));
        const QString inheritable = attributes.value(InheritableAttribute).toString();
        if (!inheritable.isEmpty())
            type->setInheritable(basic::toBool(inheritable));
    }
    // The setters above may have marked types as modified although they now match the file. The
    // call covers the whole registry, so changes to types the file does not name lose their mark
    // as well.
    model::PropertyType::clearAllModified();
}

basic::ErrorCode PersistencePropertyTypes::writeBookmarks(BimProject& project)
{
    const model::PropertyTypeBookmarkModel& bookmarks
        = *project.getPropertyTypeModel()->getBookmarkModel();
    const QString folder = project.getProjectDirectory();
    basic::ErrorCode result(1, QString());
    if (writeBookmarkFile(bookmarks, globalFolder(project, folder) + BookmarkFileName,
            model::ITypedBookmark::KindGlobal)
            .code
        < 0)
        result.code = -1;
    // The session file is tried even when the global one failed. If both fail, -2 replaces -1, so
    // -2 does not tell that the global file was written.
    if (writeBookmarkFile(bookmarks, sessionFolder(project, folder) + BookmarkFileName,
            model::ITypedBookmark::KindUser)
            .code
        < 0)
        result.code = -2;
    return result;
}

void PersistencePropertyTypes::readBookmarks(BimProject& project)
{
    model::PropertyTypeBookmarkModel& bookmarks
        = *project.getPropertyTypeModel()->getBookmarkModel();
    const QString folder = project.getProjectDirectory();
    // The bookmarks already in the model are not removed first. The global file goes first, so its
    // names are taken before the session's bookmarks are added.
    readBookmarkFile(bookmarks, globalFolder(project, folder) + BookmarkFileName);
    readBookmarkFile(bookmarks, sessionFolder(project, folder) + BookmarkFileName);
}

basic::ErrorCode PersistencePropertyTypes::writeBookmarkFile(
    const model::PropertyTypeBookmarkModel& model, const QString& path, int type)
{
    return model::writePropertyTypeBookmarkFile(model, path, type);
}

void PersistencePropertyTypes::readBookmarkFile(
    model::PropertyTypeBookmarkModel& model, const QString& path)
{
    model::readPropertyTypeBookmarkFile(model, path);
}

} // namespace domainBim
