/*
 * Writes properties to a binary stream as one section: a block of type records, then a block of
 * value records that name their type by its position in the first block. The types go first
 * because writing them fills m_typeIndex, in which each value record looks up its type. Values
 * come either straight from the model's repository or, when the export options ask for a
 * selection, from the chosen providers, element by element. Each block states its count ahead of
 * its records, so both ways gather their values before they write the first one.
 */
#include "zr2writer.h"

#include "zr2format.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/modelrootcontainer.h>

#include <model/property.h>
#include <model/propertyprovider.h>
#include <model/propertytype.h>
#include <model/propertytypemodel.h>
#include <model/repository.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace datamodelZr2 {

using domainGeometry3D::Model;

namespace {

const int typeStatusEvery = 50;
const int repositoryStatusEvery = 250;
const int collectedStatusEvery = 50;
// The geometry domain's bit.
const int geometryDomain = 1;

// The key texts of the provider's types for the geometry domain, sorted so that the file does
// not depend on hash order.
QStringList providerKeys(model::IPropertyProvider* provider)
{
    QHash<QString, model::PropertyTypeKey> types;
    provider->getPropertyTypes(geometryDomain, types);
    QStringList keys = types.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Every object below the container, parents first, each once.
// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void collectElements(model::IContainer* container, QList<model::Element*>& elements,
    QSet<const model::Element*>& seen)
{
    // An object can be element and container at once, so the two tests below are independent. The
    // seen set guards only the appending: a container reached twice is walked twice, but its
    // elements are not listed again.
    const QList<model::IContainerObject*> children = container->getChildren();
    for (model::IContainerObject* child : children) {
        auto* element = dynamic_cast<model::Element*>(child);
        if (element && !seen.contains(element)) {
            seen.insert(element);
            elements.append(element);
        }
        if (auto* inner = dynamic_cast<model::IContainer*>(child))
            collectElements(inner, elements, seen);
    }
}

} // namespace

// Writes the type block and rebuilds m_typeIndex, which gives each key text its position in
// keyTexts. Value records written afterwards refer to these positions, so the index holds until
// the next call clears it.
void Zr2Writer::writeTypeRecords(const QStringList& keyTexts, QDataStream& stream)
{
    m_typeIndex.clear();
    stream << qint32(keyTexts.size());
    for (int i = 0; i < keyTexts.size(); ++i) {
        // The index starts at 0, so the status shows at types 1, 51, 101 and so on, and cancelling
        // is noticed only there.
        if (i % typeStatusEvery == 0) {
            if (progressCanceled())
                return;
            progressStatus(tr("Writing property type %1/%2 ...").arg(i + 1).arg(keyTexts.size()));
            progressValue(double(i) / keyTexts.size());
        }
        const QString& keyText = keyTexts.at(i);
        m_typeIndex.insert(keyText, i);
        // The parsed key stands in where no type is registered under the text: it supplies name
        // and data type, and the unit is then left empty.
        const model::PropertyTypeKey key = model::PropertyTypeKey::fromString(keyText);
        const model::PropertyType* type = model::PropertyType::lookup(keyText);
        const int dataType = type ? type->getDataType() : key.getDataType();
        stream << (type ? type->getName() : key.getName()) << qint32(dataType)
               << (type ? type->getUnit() : QString());
        // Only a type of unknown data type is followed by one more string, its type text. Whoever
        // reads the stream has to decide by the data type just read whether that string is there.
        if (dataType == model::DataTypeUnknown) {
            stream << (type && !type->getDataTypeText().isEmpty() ? type->getDataTypeText()
                                                                  : QStringLiteral("unknown"));
        }
    }
}

// Writes type position, object index and value. A key without a type record would come out as
// position 0, the first type, so callers must pass values whose type was recorded. The count is
// 1-based: with every at 250, the first status appears at value 250.
void Zr2Writer::writeValueRecord(const QString& objectId, const model::IProperty* value, int count,
    int total, int every, QDataStream& stream)
{
    if (count % every == 0) {
        progressStatus(tr("Writing property %1/%2 ...").arg(count).arg(total));
        progressValue(double(count) / total);
    }
    stream << qint32(m_typeIndex.value(value->getKeyString())) << qint32(objectIndex(objectId))
           << value->getValue();
}

// The direct way is taken only if no type or visibility filter is set and the single provider is
// the current model itself. The cast matters: the pointers are compared as IPropertyProvider, the
// type the options hold.
bool Zr2Writer::writesWholeRepository() const
{
    return !exportOptions.activePropertyTypesOnly && exportOptions.propertyTypeBookmark.isEmpty()
        && !exportOptions.visibleOnly && exportOptions.propertyProviders.size() == 1
        && exportOptions.propertyProviders.first()
        == static_cast<model::IPropertyProvider*>(m_currentModel);
}

void Zr2Writer::writePropertySection(QDataStream& stream)
{
    stream << qint32(PropertySection) << qint32(PropertyTypeBlock);
    if (writesWholeRepository())
        writeWholeRepository(stream);
    else
        writeCollected({m_currentModel}, stream);
    endPropertySection();
}

// Puts several models into one section with a single type block, so that their values share the
// same type positions.
void Zr2Writer::writeConsolidatedPropertySection(const QList<Model*>& models, QDataStream& stream)
{
    stream << qint32(PropertySection) << qint32(PropertyTypeBlock);
    writeCollected(models, stream);
    endPropertySection();
}

void Zr2Writer::endPropertySection()
{
    progressValue(1.0);
    progressStatus(QString());
}

void Zr2Writer::writeWholeRepository(QDataStream& stream)
{
    writeTypeRecords(providerKeys(m_currentModel), stream);
    stream << qint32(PropertyValueBlock);

    // The grouping comes from a hash, so the identifiers are sorted to keep the order of objects
    // independent of hash order.
    QHash<QString, QVector<model::IProperty*>> grouped;
    m_currentModel->getRepository()->getAllProperties(grouped);
    QStringList ids = grouped.keys();
    std::sort(ids.begin(), ids.end());
    // Only values whose type has a record can be referred to.
    QList<QPair<QString, const model::IProperty*>> records;
    for (const QString& id : qAsConst(ids)) {
        for (const model::IProperty* value : grouped.value(id)) {
            if (m_typeIndex.contains(value->getKeyString()))
                records.append(qMakePair(id, value));
        }
    }
    // The count is that of the filtered list, not of all the repository's values, since it has to
    // match the records that follow.
    stream << qint32(records.size());
    int count = 0;
    for (const auto& record : qAsConst(records)) {
        if (progressCanceled())
            break;
        writeValueRecord(
            record.first, record.second, ++count, records.size(), repositoryStatusEvery, stream);
    }
}

// Chooses the type keys first, then asks for each element and key the providers that offer the
// key. An element gets at most one value for a key, even if several providers could answer.
void Zr2Writer::writeCollected(const QList<Model*>& models, QDataStream& stream)
{
    progressStatus(tr("Collecting property types ..."));
    progressValue(0.0);
    const bool byBookmark = !exportOptions.propertyTypeBookmark.isEmpty();
    // The lookup returns the keys to leave out, not those to keep. Without a lookup function the
    // set stays empty and the bookmark excludes nothing.
    const QSet<QString> excluded = byBookmark && m_bookmarkLookup
        ? m_bookmarkLookup(exportOptions.propertyTypeBookmark)
        : QSet<QString>();
    QStringList keys;
    QMultiMap<QString, model::IPropertyProvider*> providersOfKey;
    for (model::IPropertyProvider* provider : qAsConst(exportOptions.propertyProviders)) {
        const QStringList offered = providerKeys(provider);
        for (const QString& key : offered) {
            bool recorded = true;
            // A bookmark takes precedence: when one is set, the active state of the types is not
            // consulted.
            if (byBookmark)
                recorded = !excluded.contains(key);
            else if (exportOptions.activePropertyTypesOnly)
                recorded = m_project && m_project->getPropertyTypeModel()->isActive(key);
            if (!recorded)
                continue;
            // A key offered by several providers gets one type record, at the place where it was
            // first offered, while the map remembers all its providers.
            if (!providersOfKey.contains(key))
                keys.append(key);
            providersOfKey.insert(key, provider);
        }
    }
    writeTypeRecords(keys, stream);
    stream << qint32(PropertyValueBlock);
    progressStatus(tr("Collecting property values ..."));
    progressValue(0.0);

    QList<model::Element*> elements;
    QSet<const model::Element*> seen;
    for (const Model* model : models)
        collectElements(model->getRoot(), elements, seen);
    // Copies: a computed provider's answer lives only until its next question.
    std::vector<std::pair<QString, std::unique_ptr<model::IProperty>>> records;
    for (model::Element* element : qAsConst(elements)) {
        if (exportOptions.visibleOnly && m_project && m_project->isVisible(element) == -1)
            continue;
        const auto* container = dynamic_cast<const domainGeometry3D::GeometricContainer*>(element);
        if (exportOptions.keptContainersOnly && container && !m_keptContainers.contains(container))
            continue;
        for (const QString& key : qAsConst(keys)) {
            // QMultiMap gives the values of a key latest insertion first, and the stable sort
            // keeps that order among equal ranks. With A (rank 1), B (rank 0) and C (rank 0)
            // inserted in this order, values() gives C, B, A, and the sort leaves C, B, A: C is
            // asked first.
            QList<model::IPropertyProvider*> providers = providersOfKey.values(key);
            std::stable_sort(providers.begin(), providers.end(),
                [](const model::IPropertyProvider* a, const model::IPropertyProvider* b) {
                    return a->getProviderRank() < b->getProviderRank();
                });
            const model::PropertyTypeKey typeKey = model::PropertyTypeKey::fromString(key);
            // The first provider with an answer wins; those of higher rank number are asked only
            // when the ones before them return null.
            for (model::IPropertyProvider* provider : qAsConst(providers)) {
                const model::IProperty* value = provider->getProperty(
                    element, typeKey.getName(), typeKey.getDataType(), false, nullptr);
                if (value) {
                    records.emplace_back(element->getID(), value->clone());
                    break;
                }
            }
        }
    }
    const int total = int(records.size());
    stream << qint32(total);
    int count = 0;
    for (const auto& record : records) {
        ++count;
        // Cancelling is asked for at every 50th record, in step with the status that
        // writeValueRecord shows.
        if (count % collectedStatusEvery == 0 && progressCanceled())
            break;
        writeValueRecord(
            record.first, record.second.get(), count, total, collectedStatusEvery, stream);
    }
}

} // namespace datamodelZr2
