/*
 * Reads what a DWF section says about itself and turns it into factory settings and model objects:
 * unit, scale, textures, the object tree and the table from stream nodes to object ids. Almost
 * everything ends up in the shared m_factory, so the section unit has to be set before the scale
 * is worked out from it. The tree is built by a recursive walk in which the properties of an
 * instance may replace its id and name before its container is made. Nodes are registered under
 * the id the container really got, and the W3D handlers later look objects up by node, so a tree
 * built after the stream would leave its geometry unassigned.
 */
#include "datadwf.h"

#include "dwftoolkit.h"
#include "factory.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>

#include <model/metadata.h>
#include <model/repository.h>

#include <basic/unitcatalog.h>

#include <basic/filenumbers.h>

#include <QDebug>
#include <QPixmap>

#include <memory>

namespace datamodelDWF {

using domainGeometry3D::GeometricContainer;

// Runs for sections of other kinds too: their name, unit and eModelSection then keep the defaults,
// while properties and resources are still read. Besides filling the result it changes the
// factory's unit, scale options and textures.
SectionDef DataDWF::readSectionDef(DWFToolkit::DWFSection* section)
{
    SectionDef result;
    result.isEModel = section->type() == QLatin1String(DWFToolkit::DWFEModelSection::kzName);
    // Both the type text and the class must agree. A section that merely carries the type name
    // would otherwise leave a null eModelSection beside a true isEModel.
    auto* eModel = dynamic_cast<DWFToolkit::DWFEModelSection*>(section);
    if (!eModel)
        result.isEModel = false;
    if (result.isEModel) {
        result.name = section->title();
        result.eModelSection = eModel;
        result.unit = section->unitsType();
        qDebug("Global unit set to [%s]", qUtf8Printable(result.unit));
        progressMessage(tr("Section unit [%1].").arg(result.unit));
        // An empty unit, or one the catalogue does not know, makes the factory work in metres,
        // while result.unit keeps the text as the section wrote it.
        if (!result.unit.isEmpty() && !basic::UnitCatalog::findUnit(result.unit).isEmpty()) {
            m_factory->setSectionUnit(result.unit);
        } else {
            qDebug("*** ERROR: Unit fault *** | Unit set to [m]");
            m_factory->setSectionUnit(QStringLiteral("m"));
        }
    }
    qDebug("Section: name=[%s], objectId=[%s], type=[%s], title=[%s], label=[%s]",
        qUtf8Printable(section->name()), qUtf8Printable(section->objectId()),
        qUtf8Printable(section->type()), qUtf8Printable(section->title()),
        qUtf8Printable(section->label()));
    qDebug(">>> Properties >>>");
    qDebug("Found %d Properties in Section %s", section->properties().getPropertyCount(),
        qUtf8Printable(section->name()));
    qDebug("Properties of Section:");
    for (const DWFToolkit::DWFProperty* property : section->properties().getProperties()) {
        // Names are compared in lower case, in German and English, and a later property of the
        // same meaning overwrites an earlier one. A date in another format than the one below
        // gives an invalid QDateTime.
        const QString name = property->name().toLower();
        if (name == QLatin1String("autor") || name == QLatin1String("author"))
            result.author = property->value();
        else if (name == QLatin1String("erstellt") || name == QLatin1String("created"))
            result.created
                = QDateTime::fromString(property->value(), QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        else if (name == QLatin1String("erstellt von") || name == QLatin1String("creator"))
            result.creator = property->value();
    }
    for (const auto& entry : section->getResourcesByRole()) {
        const QString& role = entry.first;
        const DWFToolkit::DWFResource* resource = entry.second;
        progressMessage(tr("Resource: %1 (%2 Bytes)").arg(role).arg(resource->size()));
        if (role == QLatin1String("3d streaming graphics")) {
            result.has3DGraphics = true;
            if (auto* graphic = dynamic_cast<const DWFToolkit::DWFGraphicResource*>(resource)) {
                double factor = basic::UnitCatalog::scaleFactor(m_factory->sectionUnit());
                if (factor == 0.0)
                    factor = 1.0;
                const double* t = graphic->transform();
                result.transform = vmp::aMatrix(4);
                // The resource's values are transposed on the way: t[12] (i = 0, j = 3) lands in
                // transform[0][3].
                for (int i = 0; i < 4; ++i) {
                    for (int j = 0; j < 4; ++j)
                        result.transform[i][j] = t[4 * j + i] * factor;
                }
                result.scale = t[0];
                // A first element of zero or less leaves the factory's scale and unit options
                // untouched. With t[0] = 2 and a factor of 0.001 the option becomes 0.002, while
                // result.scale stays 2, without the unit.
                if (result.scale > 0.0) {
                    m_factory->options.scale = result.scale * factor;
                    m_factory->options.unit = m_factory->sectionUnit();
                    qDebug("Scalefactor set to %f!", m_factory->options.scale);
                    progressMessage(tr("Scalefactor set to %1.").arg(m_factory->options.scale));
                }
            }
        } else if (role == QLatin1String("content definition")) {
            result.hasContentDefinition = true;
        } else if (role == QLatin1String("object definition")
            || role == QLatin1String("2d streaming graphics")) {
            result.hasObjectDefinition = true;
        } else if (role == QLatin1String("texture")) {
            if (!m_factory->options.importTextures) {
                qDebug("Texture found, skipped because import is off!");
                continue;
            }
            qDebug("Texture found, loading ...!");
            if (!dynamic_cast<const DWFToolkit::DWFImageResource*>(resource)) {
                qDebug("*** ERROR *** Type mismatch - not a Image resource!");
                continue;
            }
            QByteArray bytes;
            // A resource that gives no stream leaves bytes empty and so ends in the zero-byte
            // warning below.
            if (std::unique_ptr<DWFCore::DWFInputStream> stream = resource->getInputStream()) {
                char block[4096];
                while (stream->available() > 0)
                    bytes.append(block, int(stream->read(block, sizeof block)));
            }
            if (bytes.isEmpty()) {
                qDebug("<%s> WARNING: texture [%s] has zero bytes!", Q_FUNC_INFO,
                    qUtf8Printable(resource->title()));
                continue;
            }
            auto pixmap = std::make_unique<QPixmap>();
            if (pixmap->loadFromData(bytes)) {
                qDebug("Texture [%s] (%s, %s) loaded", qUtf8Printable(resource->title()),
                    qUtf8Printable(resource->mime()), qUtf8Printable(resource->href()));
                // After release() this method no longer frees the pixmap, so the factory has to
                // keep it. When loading fails the unique_ptr deletes it.
                m_factory->addTexture(resource->title(), pixmap.release());
            } else {
                qDebug("<%s> WARNING: Failed to load texture [%s] to pixmap!", Q_FUNC_INFO,
                    qUtf8Printable(resource->title()));
                progressMessage(
                    tr("WARNING: Failed to load texture [%1] to pixmap!").arg(resource->title()));
            }
        }
    }
    return result;
}

bool DataDWF::buildNodeIDObjectIDHash(DWFToolkit::DWFContent* content)
{
    qDebug("Building NodeID-ObjectID Hash ...");
    progressMessage(tr("Building NodeID-ObjectID Hash ..."));
    if (!content || content->getInstances().isEmpty()) {
        qDebug("*** No (valid) Instances!");
        return false;
    }
    for (const DWFToolkit::DWFInstance& instance : content->getInstances())
        m_factory->addNodeObjectId(instance.node, instance.renderedElement);
    return true;
}

bool DataDWF::buildObjectTreeFromObjectDef(
    GeometricContainer* root, DWFToolkit::DWFEModelSection* section)
{
    qDebug("Building object tree from object definition ...");
    progressMessage(tr("Building object tree from object definition ..."));
    // Both members are filled by addDefinedInstance during the walk. They are reset before the
    // checks, so that a section without a definition does not keep the figures of the one before.
    m_objectCount = 0;
    m_sectionIds.clear();
    if (!section || section->findResourcesByRole(QStringLiteral("object definition")).isEmpty()) {
        qDebug("*** No DWF object definition in this section");
        return false;
    }
    std::unique_ptr<DWFToolkit::DWFObjectDefinition> definition;
    try {
        definition = section->getObjectDefinition(0xFF);
    } catch (...) {
        progressMessage(tr("Error parsing xml file within getObjectDefinition() !"));
        qDebug("Error buildObjectTreeFromObjectDef");
    }
    if (definition) {
        if (definition->getRootInstances().isEmpty())
            return false;
        for (const auto& instance : definition->getRootInstances())
            addDefinedInstance(root, *definition, *instance, 0);
    }
    qDebug("%lld Objects added ...", m_objectCount);
    progressMessage(tr("%1 Objects added.").arg(m_objectCount));
    return true;
}

// Walks the instance tree the definitions resolved; DWFObjectDefinition bounds it.
// NOLINTNEXTLINE(misc-no-recursion)
void DataDWF::addDefinedInstance(GeometricContainer* parent,
    const DWFToolkit::DWFObjectDefinition& definition,
    const DWFToolkit::DWFDefinedObjectInstance& instance, int depth)
{
    QString id = instance.identifier();
    // The identifiers of an object definition are its section's own: one that an earlier
    // section's objects hold already is told apart by the section's number.
    if (m_factory->model->getRepository()->getObject(id) && !m_sectionIds.contains(id))
        id += QStringLiteral("-s%1").arg(m_sectionNumber);
    // The id is recorded with its suffix: in section 2 an "A1" held by an earlier section is
    // stored as "A1-s2". An id repeated within the section and already recorded here gets no
    // suffix; startContainer numbers it instead.
    m_sectionIds.insert(id);
    bool ok = false;
    const int node = basic::plainInteger(instance.node(), &ok, 10);
    QString name;
    ++m_objectCount;
    progressStatus(tr("Read Object #%1").arg(m_objectCount));
    // Returning before the container is made drops the whole subtree. The callers' loops go on,
    // and while the cancel stands each further instance ends here as well.
    if (progressCanceled())
        return;
    // Taken before collectProperties, which may put a handle or GUID in place of id. The alias at
    // the end needs the identifier the definition used.
    const QString originalId = id;
    bool hasOwnId = false;
    QStringList guids;
    const QList<DwfPropertyData*> records = collectProperties(
        definition.getInstanceProperties(instance), id, name, hasOwnId, depth, guids);
    const QString parentId = parent ? parent->getID() : QString();
    const bool parentIsSubPart = parent && parent->getName().startsWith(QLatin1String("SubPart"));
    if (name.startsWith(QLatin1String("SubPart")) && parent && !parentIsSubPart) {
        // The first sub part level is marked "-:-s:", a deeper one ":s:". A part named "SubPart 3"
        // below "A" becomes "A-:-s:3", since mid(8) drops "SubPart" and the character after it.
        // This replaces whatever id the properties gave. A sub part directly below another sub
        // part takes the name space branch instead.
        const QString separator = parentId.contains(QLatin1String("-:-s:"))
            ? QStringLiteral(":s:")
            : QStringLiteral("-:-s:");
        id = parentId + separator + name.mid(8);
        if (!parentId.contains(QLatin1String("-:-s:")))
            parent->setComposite(true);
    } else if (!m_factory->options.nameSpace.isEmpty()) {
        id = m_factory->options.nameSpace + QStringLiteral("::") + id;
    }
    // An object counts as composite when it has a handle or GUID of its own, or when nothing lies
    // below it.
    const bool composite = hasOwnId || instance.resolvedChildren().isEmpty();
    // An identifier the file gives twice comes back numbered for the later object: its node,
    // values and GUIDs go to the object made.
    GeometricContainer* container = m_factory->startContainer(parent, id, name, composite);
    m_factory->addNodeObjectId(ok ? node : 0, container->getID());
    for (const QString& guid : qAsConst(guids))
        m_factory->addGuidObjectId(guid, container->getID());
    m_factory->createProperties(container->getID(), records);
    // The records belong to this method, so createProperties must not keep the pointers, and a
    // return added before this line would leak them.
    qDeleteAll(records);
    if (id != originalId)
        m_factory->addObjectIdAlias(originalId, id);
    for (const auto& child : instance.resolvedChildren())
        addDefinedInstance(container, definition, *child, depth + 1);
}

// Returns records the caller must delete, and rewrites id, name, hasOwnId and guids on the way. A
// handle or GUID wins over a hidden long "id", and hasOwnId is set just for the former. If neither
// is there, id stays as passed in.
QList<DwfPropertyData*> DataDWF::collectProperties(
    const DWFToolkit::DWFPropertyContainer& properties, QString& id, QString& name, bool& hasOwnId,
    int depth, QStringList& guids)
{
    QList<DwfPropertyData*> result;
    QString ownId;
    QString hiddenId;
    bool first = true;
    model::MetaData* metaData = m_factory->model ? &m_factory->model->getMetaData() : nullptr;
    for (const DWFToolkit::DWFProperty* property : properties.getProperties()) {
        if (property->value().isEmpty())
            continue;
        // Properties with an empty value were skipped above, so "first" means the first one that
        // has a value.
        const bool wasFirst = first;
        first = false;
        const QString lower = property->name().toLower();
        const bool hidden = property->category().toLower() == QLatin1String("hidden");
        if (lower == QLatin1String("handle") || lower == QLatin1String("guid"))
            ownId = property->value();
        // Every non-empty "id" is kept as a GUID, hidden or not and whatever its length; just a
        // hidden one of at least 22 characters may also become the object's id.
        if (lower == QLatin1String("id"))
            guids.append(property->value());
        if (lower == QLatin1String("id") && hidden && property->value().size() >= 22)
            hiddenId = property->value();
        if (lower == QLatin1String("_name") && hidden) {
            name = property->value();
            if (m_factory->options.relabel)
                removeLabelNumber(name);
            // A hidden "_name" in first place serves as the name alone. Further down the list it
            // is also recorded as an ordinary property.
            if (wasFirst)
                continue;
        }
        auto record = std::make_unique<DwfPropertyData>();
        // This is still the id passed in, because a handle or GUID replaces it after the loop. The
        // caller passes the final id to createProperties separately.
        record->id = id;
        record->name = property->name();
        record->value = property->value();
        record->category = property->category();
        record->type = property->type();
        record->units = property->units();
        getCustomizedAttributes(property, *record);
        // At the root level the properties describe the export: three of them go to the model's
        // metadata, and the unique_ptr frees the record at the continue. A root instance therefore
        // returns no records, though its id, name and GUIDs are still taken.
        if (depth <= 0) {
            if (metaData) {
                if (property->name() == QLatin1String("Autor"))
                    metaData->setExportCreatedBy(property->value());
                else if (property->name() == QLatin1String("Erstellt"))
                    metaData->setExportCreated(QDateTime::fromString(
                        property->value(), QStringLiteral("dd.MM.yyyy hh:mm:ss")));
                else if (property->name() == QLatin1String("Erstellt von"))
                    metaData->setSourceApp(property->value());
            }
            continue;
        }
        result.append(record.release());
    }
    if (!ownId.isEmpty()) {
        id = ownId;
        hasOwnId = true;
    } else if (!hiddenId.isEmpty()) {
        id = hiddenId;
    }
    return result;
}

// Fills dataType, value2 and unit2 and leaves the record's plain value and units alone. If a key
// occurs twice the later one stands.
void DataDWF::getCustomizedAttributes(
    const DWFToolkit::DWFProperty* property, DwfPropertyData& record)
{
    for (const auto& entry : property->getCustomizedAttributeList()) {
        for (const auto& pair : entry.second) {
            if (pair.first == QLatin1String("dataType"))
                record.dataType = pair.second;
            else if (pair.first == QLatin1String("value"))
                record.value2 = pair.second;
            else if (pair.first == QLatin1String("unit"))
                record.unit2 = pair.second;
            else
                qDebug("<%s> Unkown customized property entry found: %s!", Q_FUNC_INFO,
                    qUtf8Printable(pair.first));
        }
    }
}

// Cuts a trailing number in brackets: in "Wall (12)" the bracket is at 5, mid(6, 2) gives "12",
// and left(5) trimmed leaves "Wall". "Wall (a)" stays because its content is no integer, and
// "(12)" stays because cutting it would leave an empty name.
void DataDWF::removeLabelNumber(QString& label)
{
    if (label.size() < 3 || !label.endsWith(QLatin1Char(')')))
        return;
    const int open = label.lastIndexOf(QLatin1Char('('));
    if (open <= 0 || open > label.size() - 2)
        return;
    bool ok = false;
    basic::plainInteger(label.mid(open + 1, label.size() - open - 2), &ok, 10);
    if (ok)
        label = label.left(open).trimmed();
}

} // namespace datamodelDWF
