#include "objectmerger.h"

#include <domainBim/bimtexts.h>

#include <domainGeometry3D/elementcollection.h>
#include <domainGeometry3D/elementmerge.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/surface.h>

#include <model/commonproperties.h>
#include <model/fileobjectids.h>
#include <model/property.h>
#include <model/repository.h>

#include <basic/textutils.h>

#include <QMap>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainBim {

namespace {

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Model;
using domainGeometry3D::Surface;

const QString replaceContainerAttribute = QStringLiteral("replaceContainer");
const QString keepCommonPropsAttribute = QStringLiteral("keepCommonProps");
const QString skipClosedAttribute = QStringLiteral("skipClosed");
const QString mergedIdsName = QStringLiteral("zrMergedIDs");
const QString mergedIdSuffix = QStringLiteral("-:-merged");
const int geometryDomain = 1;
const int edgeTriangleLimit = 10000;
const double faceAngle = 15.0;
const double pointTolerance = 1e-5;

bool attributeFlag(const QXmlStreamReader& reader, const QString& name)
{
    return basic::toBool(reader.attributes().value(name).toString());
}

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

model::PropertyType* mergedIdsType()
{
    if (model::PropertyType* type
        = model::PropertyType::lookupByName(mergedIdsName, model::DataTypeString)) {
        return type;
    }
    model::PropertyType* type = model::PropertyType::registerType(
        mergedIdsName, model::DataTypeString, geometryDomain, QString(), false, QString());
    type->setDisplayName(QStringLiteral("zr:MergedIDs"));
    return type;
}

// The container's identifier with the merge suffix; a second merge in the same container (by
// a later operator of the pass) gets a numbered one, so that no merged surface takes the
// repository entry and values of another.
QString mergedId(const GeometricContainer* container, const model::Repository& repository)
{
    const QString base = container->getID() + mergedIdSuffix;
    QString id = base;
    for (int n = 2; repository.getObject(id); ++n)
        id = base + QLatin1Char('-') + QString::number(n);
    return id;
}

// The keys of the values every surface has in the repository, by key text.
QMap<QString, model::PropertyTypeKey> sharedKeys(
    const QList<Surface*>& surfaces, const model::Repository& repository)
{
    QMap<QString, model::PropertyTypeKey> shared;
    for (int i = 0; i < surfaces.size(); ++i) {
        QVector<model::IProperty*> values;
        repository.getProperties(surfaces.at(i)->getID(), values);
        QMap<QString, model::PropertyTypeKey> keys;
        for (const model::IProperty* value : qAsConst(values)) {
            const model::PropertyTypeKey& key = value->getPropertyTypeKey();
            if (i == 0 || shared.contains(key.toString()))
                keys.insert(key.toString(), key);
        }
        shared = keys;
    }
    return shared;
}

// A value of the key's type; a type registered already keeps its unit and inheritance, which
// the whole project reads.
model::IProperty* makeProperty(
    const model::PropertyTypeKey& key, int domainMask, bool inheritable, const QVariant& value)
{
    const model::PropertyType* registered = model::PropertyType::lookupByKey(key);
    return model::PropertyType::createTypedProperty(key.getName(), key.getDataType(),
        registered ? registered->getDomainMask() | domainMask : domainMask,
        registered ? registered->getUnit() : QString(),
        registered ? registered->isInheritable() : inheritable, value);
}

} // namespace

void refreshSurface(Surface* surface)
{
    surface->computeTriangleNormals();
    surface->computeBoundingBox();
    if (surface->getTriangleCount() >= edgeTriangleLimit) {
        surface->setEdgesEnabled(false);
    } else {
        surface->computeFaces(faceAngle);
        surface->computeEdges();
    }
}

ObjectMerger::ObjectMerger(domainGeometry3D::Project* project)
    : ObjectSelector(project)
{
}

QString ObjectMerger::getElementName() const
{
    return QStringLiteral("merge");
}

void ObjectMerger::readAttributes(const QXmlStreamReader& reader)
{
    replaceContainer = attributeFlag(reader, replaceContainerAttribute);
    keepCommonProps = attributeFlag(reader, keepCommonPropsAttribute);
    skipClosed = attributeFlag(reader, skipClosedAttribute);
}

void ObjectMerger::writeAttributes(QXmlStreamWriter& writer) const
{
    writer.writeAttribute(replaceContainerAttribute, flagText(replaceContainer));
    writer.writeAttribute(keepCommonPropsAttribute, flagText(keepCommonProps));
    writer.writeAttribute(skipClosedAttribute, flagText(skipClosed));
}

bool ObjectMerger::isDwfModel() const
{
    const QList<GeometricContainer*> containers = getModel()->getContainers();
    if (containers.isEmpty())
        return false;
    const model::IProperty* fileName = getModel()->getProperty(containers.first(),
        QStringLiteral("ImportFileName"), model::DataTypeString, false, nullptr);
    const QString text = fileName ? fileName->getValue().toString().toLower() : QString();
    return text.endsWith(QLatin1String("dwf")) || text.endsWith(QLatin1String("dwfx"));
}

bool ObjectMerger::run(bool useRules, QSet<model::Element*>& created)
{
    progressStatus(QString());
    progressMessage(BimTexts::tr("Start merging objects ..."));
    QList<model::IObject*> candidates;
    for (model::IObject* object : useRules ? collectMatchingObjects() : getObjects()) {
        // Surfaces made by an earlier merge of the pass are never merged again.
        if (!created.contains(dynamic_cast<model::Element*>(object)))
            candidates.append(object);
    }
    if (candidates.isEmpty()) {
        progressMessage(useRules ? BimTexts::tr("No object has matched rules.")
                                 : BimTexts::tr("Empty object list."));
        return false;
    }

    const bool dwf = getModel() && isDwfModel();
    QList<GeometricContainer*> containers;
    QHash<GeometricContainer*, SurfaceGroup> groups;
    QSet<Surface*> grouped;
    for (model::IObject* object : qAsConst(candidates)) {
        auto* surface = dynamic_cast<Surface*>(object);
        if (!surface || grouped.contains(surface))
            continue;
        GeometricContainer* container = domainGeometry3D::getParentGeometricContainer(surface);
        if (!container) {
            progressMessage(
                BimTexts::tr("WARNING: Object '%1' is not element of a container. Skip object!")
                    .arg(surface->getName()));
            continue;
        }
        if (dwf) {
            const model::IProperty* guid = getModel()->getProperty(
                surface, QStringLiteral("Guid"), model::DataTypeID, false, nullptr);
            if (guid && !guid->getValue().toString().isEmpty())
                continue;
        }
        if (!groups.contains(container))
            containers.append(container);
        groups[container].append(surface);
        grouped.insert(surface);
    }
    progressMessage(BimTexts::tr("%1 objects in %2 containers to go ...")
                        .arg(grouped.size())
                        .arg(containers.size()));
    progressValue(0.0);

    int mergedCount = 0;
    for (int k = 0; k < containers.size(); ++k) {
        progressValue(double(k + 1) / containers.size());
        GeometricContainer* container = containers.at(k);
        const SurfaceGroup group = groups.value(container);
        if (group.size() == 1 && !replaceContainer)
            continue;
        Model* target = getModel()
            ? getModel()
            : (getProject() ? getProject()->findModelOfObject(container) : nullptr);
        if (!target)
            continue;
        Surface* result = group.first();
        if (group.size() > 1) {
            progressStatus(BimTexts::tr("[%3]: Merge %1 of %2 object(s)")
                               .arg(group.size())
                               .arg(container->childCount())
                               .arg(container->getName()));
            result = mergeGroup(container, group, target, created);
            if (!result)
                continue;
            ++mergedCount;
        }
        if (replaceContainer && replaceCompositeContainer(result, target) && group.size() == 1)
            refreshSurface(result);
    }
    if (getProject())
        getProject()->notifyPropConsumersPropertyValuesChanged(-1, QList<model::IObject*>());
    progressMessage(BimTexts::tr("%1 objects merged.").arg(mergedCount));
    progressStatus(QString());
    progressValue(1.0);
    return true;
}

Surface* ObjectMerger::mergeGroup(GeometricContainer* container, const SurfaceGroup& group,
    Model* target, QSet<model::Element*>& created)
{
    model::Repository& repository = *target->getRepository();
    QList<Surface*> sources;
    Surface* merged = domainGeometry3D::mergeElements(container, mergedId(container, repository),
        group, sources, skipClosed, true, pointTolerance);
    if (!merged)
        return nullptr;
    created.insert(merged);
    refreshSurface(merged);
    model::addOwnObject(repository, merged);

    QStringList ids;
    for (const Surface* source : qAsConst(sources))
        ids.append(source->getID());
    repository.setProperty(
        merged->getID(), mergedIdsType()->createProperty(ids.join(QLatin1Char(';'))));
    if (keepCommonProps)
        copyCommonProperties(sources, merged, target);

    QList<model::Element*> doomed;
    for (Surface* source : qAsConst(sources))
        doomed.append(source);
    deleteElements(doomed);
    return merged;
}

void ObjectMerger::copyCommonProperties(
    const SurfaceGroup& sources, Surface* merged, Model* target) const
{
    if (sources.isEmpty())
        return;
    model::Repository& repository = *target->getRepository();
    if (getModel()) {
        const QMap<QString, model::PropertyTypeKey> keys = sharedKeys(sources, repository);
        for (const model::PropertyTypeKey& key : keys) {
            QVariant first;
            bool equal = true;
            for (int i = 0; i < sources.size() && equal; ++i) {
                const model::IProperty* value = getModel()->getProperty(
                    sources.at(i), key.getName(), key.getDataType(), false, nullptr);
                const QVariant current = value ? value->getValue() : QVariant();
                if (i == 0)
                    first = current;
                equal = value && current == first;
            }
            if (equal) {
                repository.setProperty(
                    merged->getID(), makeProperty(key, getModel()->getType(), false, first));
            }
        }
        return;
    }
    if (!getProject())
        return;
    QList<model::IContainerObject*> nodes;
    for (Surface* source : sources)
        nodes.append(source);
    QHash<QString, QVariant> equal;
    QHash<QString, QString> differing;
    model::CommonProperties(getProject())
        .collect(nodes, equal, differing, model::CommonPropertiesOptions());
    QStringList keyTexts = equal.keys();
    keyTexts.sort();
    for (const QString& keyText : qAsConst(keyTexts)) {
        const model::PropertyTypeKey key(model::PropertyTypeKey::nameFromKeyString(keyText),
            model::PropertyTypeKey::dataTypeFromKeyString(keyText));
        repository.setProperty(merged->getID(), makeProperty(key, 0, true, equal.value(keyText)));
    }
}

bool ObjectMerger::replaceCompositeContainer(model::Element* element, Model* model)
{
    if (!element || !model)
        return false;
    GeometricContainer* holder = domainGeometry3D::getParentGeometricContainer(element);
    if (!holder || model->isTopLevelContainer(holder) || holder->getChildren().size() > 1
        || !holder->isComposite()) {
        return false;
    }
    GeometricContainer* parent = domainGeometry3D::getParentGeometricContainer(holder);
    if (!parent)
        return false;

    model::Repository& repository = *model->getRepository();
    QSet<model::IProperty*> values;
    repository.takeProperties(element->getID(), values);
    repository.removeObject(element);
    element->setName(holder->getName());
    model::changeObjectId(repository, element, holder->getID(), holder);
    parent->insertChild(parent->indexOf(holder), element);
    parent->removeChild(holder);
    model::addOwnObject(repository, element, holder);
    // The taken values move under the new identifier as they are (formulas and colours kept).
    for (model::IProperty* value : qAsConst(values))
        repository.setProperty(element->getID(), value);

    // The element holds the container's identifier now, so the repository no longer lists the
    // container; the project's structures still have to forget it.
    if (model != getModel() && getProject()) {
        QSet<model::Element*> removed;
        QHash<QString, QSet<model::IProperty*>> taken;
        getProject()->deleteObjects({holder}, removed, taken);
        for (const QSet<model::IProperty*>& takenValues : qAsConst(taken))
            qDeleteAll(takenValues);
    }
    repository.removeObject(holder);
    delete holder;
    return true;
}

} // namespace domainBim
