#include "customcontentreader.h"

#include "datadwf.h"
#include "factory.h"

#include <domainGeometry3D/geometriccontainer.h>

#include <QDebug>

namespace datamodelDWF {

using domainGeometry3D::GeometricContainer;

CustomContentReader::CustomContentReader(DataDWF* owner)
    : DWFToolkit::DWFContentReader(12)
    , m_owner(owner)
{
    m_owner->progressValue(0.0);
}

CustomContentReader::~CustomContentReader()
{
    if (!m_owner->progressCanceled()) {
        m_owner->progressValue(1.0);
        m_owner->progressMessage(
            tr("%1 nodes with %2 entity references added.").arg(m_nodeCount).arg(m_entityCount));
    }
}

bool CustomContentReader::cancelled()
{
    if (!m_owner->progressCanceled())
        return false;
    setProviderFlags(0);
    return true;
}

void CustomContentReader::notifyEndElement(const QString& name)
{
    qDebug("**** Nofity End Element [%s]", qUtf8Printable(name));
}

DWFToolkit::DWFEntity* CustomContentReader::provideEntity(
    DWFToolkit::DWFEntity* entity, const QStringList& references)
{
    return readEntity(entity, references);
}

DWFToolkit::DWFObject* CustomContentReader::provideObject(
    DWFToolkit::DWFObject* object, const QStringList& references)
{
    return readObject(object, references);
}

DWFToolkit::DWFNode* CustomContentReader::provideNode(
    DWFToolkit::DWFNode* node, const QStringList& references)
{
    return readNode(node, references);
}

void CustomContentReader::resolveEntities()
{
    qDebug(">>> CustomContentReader: resolveEntities() called! <<<");
}

void CustomContentReader::resolveObjects()
{
    qDebug(">>> CustomContentReader: resolveObjects() called! <<<");
}

void CustomContentReader::countReference(const QStringList& references)
{
    if (!references.isEmpty() && !m_seenReferences.contains(references.first())) {
        m_seenReferences.insert(references.first());
        ++m_referenceCount;
    }
    ++m_nodeCount;
}

DWFToolkit::DWFEntity* CustomContentReader::readEntity(
    DWFToolkit::DWFEntity* entity, const QStringList&)
{
    if (cancelled())
        return entity;
    const QString received = entity->id();
    QString id = received;
    QString label;
    ++m_entityCount;
    m_owner->progressStatus(tr("Reading Entity #%1 ...").arg(m_entityCount));
    if (m_owner->progressCanceled())
        return entity;
    bool hasOwnId = false;
    QStringList guids;
    const QList<DwfPropertyData*> records
        = m_owner->collectProperties(entity->properties(), id, label, hasOwnId, 1, guids);
    for (const QString& guid : qAsConst(guids))
        m_owner->factory()->addGuidObjectId(guid, received);
    if (!m_entityRecords.contains(received)) {
        QList<DwfPropertyData> copies;
        for (const DwfPropertyData* record : records)
            copies.append(*record);
        m_entityRecords.insert(received, copies);
    }
    qDeleteAll(records);
    return entity;
}

QList<DwfPropertyData*> CustomContentReader::withEntityRecords(
    const QString& entityId, const QList<DwfPropertyData*>& own) const
{
    const auto found = m_entityRecords.constFind(entityId);
    if (entityId.isEmpty() || found == m_entityRecords.constEnd())
        return own;
    QList<DwfPropertyData*> result;
    for (const DwfPropertyData& record : found.value())
        result.append(new DwfPropertyData(record));
    return result + own;
}

DWFToolkit::DWFObject* CustomContentReader::readObject(
    DWFToolkit::DWFObject* object, const QStringList& references)
{
    if (cancelled())
        return object;
    QString label = object->name();
    QString id = object->id();
    const int children = object->getChildCount();
    countReference(references);
    m_owner->progressStatus(tr("Adding to project structure ..."));
    if (m_entityCount != 0)
        m_owner->progressValue(double(m_referenceCount) / double(m_entityCount));
    Factory* factory = m_owner->factory();
    if (factory->options.relabel)
        DataDWF::removeLabelNumber(label);
    qDebug(">>> Object [%s], id=[%s] has %d direct properties", qUtf8Printable(label),
        qUtf8Printable(id), object->properties().getPropertyCount());
    const QString originalId = id;
    bool hasOwnId = false;
    QStringList guids;
    // A top-level object takes the records of the entity it renders, its first reference.
    const QList<DwfPropertyData*> records = withEntityRecords(references.value(0),
        m_owner->collectProperties(object->properties(), id, label, hasOwnId, 1, guids));
    if (!factory->options.nameSpace.isEmpty())
        id = factory->options.nameSpace + QStringLiteral("::") + id;
    GeometricContainer* container
        = factory->startContainer(factory->rootContainer(), id, label, children == 0);
    for (const QString& guid : qAsConst(guids))
        factory->addGuidObjectId(guid, container->getID());
    factory->createProperties(container->getID(), records);
    qDeleteAll(records);
    if (id != originalId)
        factory->addObjectIdAlias(originalId, id);
    if (children > 0)
        addChildObjects(*object, container, 1);
    if (!m_owner->progressCanceled())
        m_owner->progressMessage(tr("- Node [%1] build.").arg(label));
    return object;
}

// Walks the object tree the content reader built; DWFContent bounds it.
// NOLINTNEXTLINE(misc-no-recursion)
void CustomContentReader::addChildObjects(
    const DWFToolkit::DWFObject& object, GeometricContainer* parent, int depth)
{
    if (cancelled())
        return;
    Factory* factory = m_owner->factory();
    for (const auto& child : object.getChildren()) {
        QString label = child->name();
        QString id = child->id();
        const int children = child->getChildCount();
        if (factory->options.relabel)
            DataDWF::removeLabelNumber(label);
        const QString originalId = id;
        bool hasOwnId = false;
        QStringList guids;
        const QList<DwfPropertyData*> records = withEntityRecords(child->entityId(),
            m_owner->collectProperties(child->properties(), id, label, hasOwnId, depth, guids));
        if (label.startsWith(QLatin1String("SubPart"))) {
            const QString separator = parent->getID().contains(QLatin1String("-:-s:"))
                ? QStringLiteral(":s:")
                : QStringLiteral("-:-s:");
            id = parent->getID() + separator + label.mid(8);
        } else if (!factory->options.nameSpace.isEmpty()) {
            id = factory->options.nameSpace + QStringLiteral("::") + id;
        }
        GeometricContainer* container
            = factory->startContainer(parent, id, label, hasOwnId || children == 0);
        for (const QString& guid : qAsConst(guids))
            factory->addGuidObjectId(guid, container->getID());
        factory->createProperties(container->getID(), records);
        qDeleteAll(records);
        if (id != originalId)
            factory->addObjectIdAlias(originalId, id);
        if (children > 0)
            addChildObjects(*child, container, depth + 1);
    }
}

DWFToolkit::DWFNode* CustomContentReader::readNode(
    DWFToolkit::DWFNode* node, const QStringList& references)
{
    if (cancelled())
        return node;
    countReference(references);
    m_owner->progressStatus(tr("Reading Node/Object #%1 ...").arg(m_nodeCount));
    if (m_referenceCount % 50 == 0 && m_entityCount != 0)
        m_owner->progressValue(double(m_referenceCount) / double(m_entityCount));
    return node;
}

} // namespace datamodelDWF
