/*
 * Writes the "propertySection" element of a document in one of two forms, picked by comparing the
 * options' section version with the instance form's version. The ZriWriter methods build a section
 * writer bound to themselves and hand it the models. Both forms collect the objects below the root
 * containers, leave out inactive types, and end with the values whose identifiers belong to no
 * object. The instance form must gather every value first, since objects refer to instances by
 * number. The per-property form streams instead: values are taken on the calling thread in
 * batches, formatted on several threads and inserted as bytes, and that insertion has to be
 * finished before the section's end tag is written.
 */
#include "zripropertysectionwriter.h"

#include "propertyelementwriter.h"
#include "xmlbyteswriter.h"
#include "zrinames.h"
#include "zriwriter.h"

#include <domainBim/bimproject.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/exportoptions.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/modelrootcontainer.h>

#include <model/bookmark.h>
#include <model/bookmarkmodels.h>
#include <model/domainmask.h>
#include <model/idmapping.h>
#include <model/project.h>
#include <model/property.h>
#include <model/propertytypetree.h>
#include <model/repository.h>

#include <basic/parallel.h>
#include <basic/progress.h>
#include <basic/serializable.h>

#include <QCoreApplication>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QXmlStreamWriter>
#include <QtDebug>

#include <algorithm>
#include <atomic>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace datamodelZri {

using domainGeometry3D::GeometryBaseElement;

namespace {

// Instances are written every 50 objects, per-property values every 10.
const int instanceProgressStep = 50;
const int propertyProgressStep = 10;
// Per-property values are formatted a batch of objects at a time, in tasks of some objects.
const int batchObjects = 4096;
// A batch filled with 4096 objects thus splits into 256 tasks.
const size_t objectsPerTask = 16;

// The geometry project the values are asked from: the global project's, else the model's.
model::IProject* geometryProject(
    domainBim::BimProject* globalProject, domainGeometry3D::Model* model)
{
    // With a global project the model is not looked at, so a null model does no harm here. The
    // result is null when neither is given, and the callers test for that.
    if (globalProject)
        return globalProject->getDomainGeometry()->getProject();
    return model ? model->getProject() : nullptr;
}

// The types an export leaves out: the inactive geometry types of the options' bookmark, or,
// without a bookmark name and with only active types asked for, those the geometry project's
// type model switches off.
class InactiveTypes
{
public:
    // At most one of the two members gets filled. A bookmark name that is not found, or one given
    // without a global project, leaves both empty: nothing is excluded then, and the active-types
    // option is not consulted as a substitute.
    InactiveTypes(const domainBim::ExportOptions& options, domainBim::BimProject* globalProject,
        model::IProject* project)
    {
        if (!options.propertyTypeBookmark.isEmpty()) {
            const model::PropertyTypeBookmark* bookmark = globalProject
                ? globalProject->getPropertyTypeModel()->getBookmarkModel()->findByName(
                    options.propertyTypeBookmark)
                : nullptr;
            if (bookmark) {
                // The keys are kept as text because contains() is asked with key texts.
                for (const model::PropertyTypeKey& key :
                    bookmark->getInactiveKeys().value(model::DomainGeometry))
                    m_bookmarkKeys.insert(key.toString());
            }
        } else if (options.activePropertyTypesOnly && project) {
            m_typeModel = project->getPropertyTypeModel();
        }
    }

    // The bookmark's keys are a copy made at construction, while the type model is asked anew on
    // each call and so answers with its state at that moment.
    bool contains(const QString& keyText) const
    {
        return m_bookmarkKeys.contains(keyText) || (m_typeModel && !m_typeModel->isActive(keyText));
    }

private:
    QSet<QString> m_bookmarkKeys;
    // Not owned; it belongs to the geometry project, which must outlive this object.
    model::PropertyTypeModel* m_typeModel = nullptr;
};

// A value of the key's registered type; null when the type is not registered or no value can
// be made of the variant.
std::unique_ptr<model::IProperty> propertyOf(
    const model::PropertyTypeKey& key, const QVariant& value)
{
    model::PropertyType* type = model::PropertyType::lookupByKey(key);
    if (!type || !value.isValid())
        return nullptr;
    // The created property passes to the caller, who holds it through the smart pointer.
    return std::unique_ptr<model::IProperty>(type->createProperty(value));
}

// An unknown datatype whose type is not registered, or is registered without a text of its own,
// falls through to the general name of the unknown datatype.
QString dataTypeName(const model::PropertyTypeKey& key)
{
    // A datatype read from a file that the system does not know keeps its own name.
    if (key.getDataType() == model::DataTypeUnknown) {
        if (const model::PropertyType* type = model::PropertyType::lookupByKey(key)) {
            if (!type->getDataTypeText().isEmpty())
                return type->getDataTypeText();
        }
    }
    return model::dataTypeToString(key.getDataType());
}

// Values of these two types hold identifiers, which the instance form replaces by the document's
// reference numbers before it compares and numbers them.
bool isIdentifierType(int dataType)
{
    return dataType == model::DataTypeID || dataType == model::DataTypeIDREF;
}

// The distinct values of an instance section, numbered in order of first use.
class InstanceTable
{
public:
    // The key text is part of the identity, so equal texts under two types get two numbers. Noting
    // (A, x), (A, y), (A, x) in turn answers 1, 2, 1.
    int numberOf(const QString& keyText, const QString& valueText)
    {
        const QPair<QString, QString> instance(keyText, valueText);
        const auto found = m_numbers.constFind(instance);
        if (found != m_numbers.constEnd())
            return found.value();
        m_instances.append(instance);
        // The size after the append is the new number, so this has to come second; the instance
        // with number n stands at index n - 1 of the list.
        m_numbers.insert(instance, m_instances.size());
        return m_instances.size();
    }

    const QList<QPair<QString, QString>>& instances() const { return m_instances; }

private:
    // The hash finds the number of a known pair quickly; the list keeps the order of first use,
    // which the hash would lose.
    QHash<QPair<QString, QString>, int> m_numbers;
    QList<QPair<QString, QString>> m_instances;
};

// The values of a batch of objects, taken on the providers' thread, whose elements are then
// formatted on all cores.
struct ObjectValues
{
    explicit ObjectValues(const model::IdIndexMapper& mapper)
        : elements(mapper)
    {
    }

    // The elements in object order, into the buffer; failed when a text holds a character
    // XML cannot hold.
    void format(const XmlBytesWriter& blank, QByteArray& all, bool& failed) const
    {
        // Each object has its own slot, so the tasks need no lock and the joined result is in
        // object order however the tasks finish.
        QVector<QByteArray> bytes(valueEnds.size());
        // The pointer is taken before the threads start, so that a detach of the implicitly shared
        // vector happens once here and not inside the tasks.
        QByteArray* const made = bytes.data();
        // Atomic because several tasks may raise it at once; it is folded into the caller's flag
        // after all of them are done.
        std::atomic<bool> encodingError {false};
        basic::forEachOnThreads(size_t(valueEnds.size()), objectsPerTask, 0, [&](size_t index) {
            // Every object starts from its own copy of the blank writer, so no output state passes
            // from one task to another.
            XmlBytesWriter element = blank;
            const int object = int(index);
            // An object's values run from the end of the object before it to its own end. With
            // ends 3 and 5, object 0 has values 0 to 2 and object 1 has values 3 and 4.
            for (int v = object == 0 ? 0 : valueEnds.at(object - 1); v < valueEnds.at(object); ++v)
                elements.write(element, values.at(v), refIds.at(object));
            if (element.hasEncodingError())
                encodingError = true;
            made[index] = element.takeBytes();
        });
        // The flag is raised here but not lowered, so a failure in an earlier batch survives later
        // good ones.
        failed = failed || encodingError;
        joinPieces(bytes, all);
    }

    // Its take() is called while the batch is filled, its write() from several threads at once
    // during format(), so write() must not change shared state.
    PropertyElementWriter elements;
    // The values of all objects of the batch, one after the other without gaps; valueEnds marks
    // where each object stops.
    QVector<PropertyElementWriter::Value> values;
    // Per object the end of its values and its "refID".
    QVector<int> valueEnds;
    // Runs parallel to valueEnds: both get one entry per object, and they must be appended
    // together.
    QStringList refIds;
};

// The own values of the objects of a geometry model, read from its repository an object at a
// time for the keys of the writer: what the model's getProperty(object, name, dataType, false,
// nullptr) answers for each key, without asking for the many keys an object has no value of.
// A class derived from the model may answer otherwise and lists nothing.
class ModelValueListing
{
public:
    // Turns the key list round, so that list() gets from a value's type to its key's position
    // without a search. If keys 0 and 1 have type indices 7 and 2, m_positions has eight entries:
    // 0 at index 7, 1 at index 2 and -1 elsewhere.
    ModelValueListing(
        model::IPropertyProvider* provider, const QVector<model::PropertyTypeKey>& keys)
    {
        // A null provider fails the cast as well, which is how the caller switches the listing
        // off.
        auto* model = dynamic_cast<domainGeometry3D::Model*>(provider);
        if (!model || typeid(*model) != typeid(domainGeometry3D::Model))
            return;
        m_model = model;
        const model::Repository& repository = *model->getRepository();
        for (int position = 0; position < keys.size(); ++position) {
            const model::PropertyTypeKey& key = keys.at(position);
            const int typeIndex = repository.findPropertyTypeIndex(
                model::PropertyTypeKey::lookupKeyString(key.getName(), key.getDataType()));
            // A key the repository has no index for gets no position, so list() reports nothing
            // for it.
            if (typeIndex < 0)
                continue;
            // Grown as needed, since the type indices arrive in key order and not in ascending
            // order; new gaps are filled with -1.
            if (m_positions.size() <= size_t(typeIndex))
                m_positions.resize(size_t(typeIndex) + 1, -1);
            m_positions[size_t(typeIndex)] = position;
        }
    }

    // Must be asked before list(), which uses the model without testing it for null.
    bool lists() const { return m_model != nullptr; }

    // The object's values with the positions of their keys, ascending by position. False, with
    // nothing listed, for an object with a value of no type, whose key only its type index
    // tells: the keys are then to be asked one by one.
    bool list(model::IContainerObject* node, std::vector<std::pair<int, model::IProperty*>>& found)
    {
        // Emptied before any return, because the caller walks this vector whatever the answer is.
        found.clear();
        model::IObject* object = node ? node->getObject() : nullptr;
        const model::IProject* project = m_model->getProject();
        // Such an object has no values of this model. The answer is true with an empty list, so
        // the caller does not go on to ask key by key.
        if (!object || !project || object->getType() != project->getType())
            return true;
        m_values.clear();
        m_model->getRepository()->getProperties(object->getID(), m_values);
        for (model::IProperty* value : qAsConst(m_values)) {
            if (!value)
                continue;
            const model::PropertyType* type = value->getPropertyType();
            if (!type) {
                // What was found so far is dropped, because the caller takes the listed values and
                // then asks for every key; anything left here could be written twice.
                found.clear();
                return false;
            }
            const int position = positionOf(*type);
            if (position >= 0)
                found.emplace_back(position, value);
        }
        // Positions follow the sorted key texts, so the values come out in the same order as when
        // the keys are asked one by one.
        std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
        return true;
    }

private:
    // The key position of a type's values: that of the type index of its key text.
    int positionOf(const model::PropertyType& type)
    {
        const auto known = m_typeIndices.constFind(&type);
        // A failed lookup is cached as well, so a type without an index is searched for once per
        // listing and not for each of its values.
        const int typeIndex = known != m_typeIndices.constEnd()
            ? known.value()
            : *m_typeIndices.insert(
                &type, m_model->getRepository()->findPropertyTypeIndex(type.getKeyString()));
        // The type's index may lie beyond the vector, which reaches just to the highest index
        // among the wanted keys.
        return typeIndex >= 0 && size_t(typeIndex) < m_positions.size()
            ? m_positions[size_t(typeIndex)]
            : -1;
    }

    domainGeometry3D::Model* m_model = nullptr;
    // Per type index of the repository, the position of its key; -1 for none.
    std::vector<int> m_positions;
    QHash<const model::PropertyType*, int> m_typeIndices;
    QVector<model::IProperty*> m_values;
};

// The section stands in "objectSection" below the document's root.
const int sectionDepth = 2;

// The section writer of a document writer: its numbering, options, visibility filter and
// progress.
ZriPropertySectionWriter sectionWriterOf(ZriWriter& owner, QXmlStreamWriter& writer)
{
    // The owner serves both as identifier mapper and as progress delegate. The section writer
    // keeps references to the owner and its options and a pointer to its visible containers, so it
    // must not outlive the owner.
    ZriPropertySectionWriter sectionWriter(
        writer, owner, owner.exportOptions(), owner.globalProject(), owner);
    sectionWriter.setVisibleContainers(&owner.visibleContainers());
    sectionWriter.setSectionDepth(sectionDepth);
    return sectionWriter;
}

bool writesInstances(const ExportOptions& options)
{
    return options.propertySectionVersion == names::instanceFormVersion;
}

} // namespace

// The map orders the result by identifier. If several models hold values for the same identifier,
// these are joined in the order of the models.
QMap<QString, QVector<model::IProperty*>> valuesWithoutObject(
    const QList<domainGeometry3D::Model*>& models)
{
    QMap<QString, QVector<model::IProperty*>> found;
    for (domainGeometry3D::Model* model : models) {
        model::Repository* repository = model ? model->getRepository() : nullptr;
        if (!repository || !repository->holdsValuesWithoutObject())
            continue;
        QHash<QString, QVector<model::IProperty*>> values;
        repository->getPropertiesWithoutObject(values);
        for (auto entry = values.cbegin(); entry != values.cend(); ++entry)
            found[entry.key()] += entry.value();
    }
    return found;
}

void ZriWriter::writeProperties(domainGeometry3D::Model* model, QXmlStreamWriter& writer)
{
    if (writesInstances(m_exportOptions))
        writePropertySection(model, writer);
    else
        writeProviderProperties(model, writer);
}

void ZriWriter::writeProperties(
    const QList<domainGeometry3D::Model*>& models, QXmlStreamWriter& writer)
{
    if (writesInstances(m_exportOptions))
        writePropertySection(models, writer);
    else
        writeProviderProperties(models, writer);
}

void ZriWriter::writePropertySection(domainGeometry3D::Model* model, QXmlStreamWriter& writer)
{
    // A single model follows the options' choice of the first container; the overload for several
    // models passes false and takes all containers.
    sectionWriterOf(*this, writer)
        .writeInstances({model}, m_exportOptions.firstRootContainerOnly, false);
}

void ZriWriter::writePropertySection(
    const QList<domainGeometry3D::Model*>& models, QXmlStreamWriter& writer)
{
    sectionWriterOf(*this, writer).writeInstances(models, false, true);
}

void ZriWriter::writeProviderProperties(domainGeometry3D::Model* model, QXmlStreamWriter& writer)
{
    // False means a cancel and nothing else: characters that cannot be written and refused writes
    // are reported inside the section writer, which then still answers true.
    if (!sectionWriterOf(*this, writer)
             .writeProviderProperties({model}, m_exportOptions.firstRootContainerOnly, false))
        isCancelled();
}

void ZriWriter::writeProviderProperties(
    const QList<domainGeometry3D::Model*>& models, QXmlStreamWriter& writer)
{
    if (!sectionWriterOf(*this, writer).writeProviderProperties(models, false, true))
        isCancelled();
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void collectGeometryElements(
    model::IContainer* container, QList<GeometryBaseElement*>& elements, int depth, int maxDepth)
{
    // A maximum of 0 means no limit. Starting at depth 2 with a maximum of 2 lists the container's
    // children, and the calls for their own children, at depth 3, return at once.
    if (!container || (maxDepth > 0 && depth > maxDepth))
        return;
    for (model::IContainerObject* child : container->getChildren()) {
        if (auto* element = dynamic_cast<GeometryBaseElement*>(child))
            elements.append(element);
        // Tested apart from the element cast, since a child can be both. A container that is no
        // geometry element is not listed itself, but its children still are.
        if (auto* childContainer = dynamic_cast<model::IContainer*>(child))
            collectGeometryElements(childContainer, elements, depth + 1, maxDepth);
    }
}

ZriPropertySectionWriter::ZriPropertySectionWriter(QXmlStreamWriter& writer,
    const model::IdIndexMapper& mapper, const domainBim::ExportOptions& options,
    domainBim::BimProject* globalProject, const basic::IProgressDelegate& progress)
    : m_writer(writer)
    , m_mapper(mapper)
    , m_options(options)
    , m_globalProject(globalProject)
    , m_progress(progress)
{
}

QList<GeometryBaseElement*> ZriPropertySectionWriter::collectObjects(
    const QList<domainGeometry3D::Model*>& models, bool firstContainerOnly) const
{
    QList<GeometryBaseElement*> objects;
    for (domainGeometry3D::Model* model : models) {
        model::IContainer* root = model ? model->getRootContainer() : nullptr;
        if (!root)
            continue;
        // The restriction needs a list of exactly one entry; with more models it is ignored and
        // everything below each root is collected.
        if (firstContainerOnly && models.size() == 1) {
            for (model::IContainerObject* child : root->getChildren()) {
                // Children of other kinds ahead of the first geometric container are passed over,
                // and they are not collected either.
                auto* first = dynamic_cast<domainGeometry3D::GeometricContainer*>(child);
                if (!first)
                    continue;
                // The recursive walk lists what lies below its start but not the start itself, so
                // the container is added here, ahead of its content.
                objects.append(first);
                collectGeometryElements(first, objects, 2, 0);
                break;
            }
        } else {
            collectGeometryElements(root, objects, 2, 0);
        }
    }
    return objects;
}

void ZriPropertySectionWriter::writeInstances(
    const QList<domainGeometry3D::Model*>& models, bool firstContainerOnly, bool severalModels)
{
    const QString indent = QStringLiteral("  ");
    // An empty list yields a null model, so the project can be null here and is tested before each
    // use.
    model::IProject* project = geometryProject(m_globalProject, models.value(0));

    // In this form the providers contribute just the types. The objects' values are asked from the
    // geometry project, whatever provider offered the type.
    QHash<QString, model::PropertyTypeKey> types;
    for (model::IPropertyProvider* provider : m_options.propertyProviders) {
        if (provider)
            provider->getPropertyTypes(model::DomainGeometry, types);
    }
    const InactiveTypes inactive(m_options, m_globalProject, project);
    int excluded = 0;
    for (auto type = types.begin(); type != types.end();) {
        if (inactive.contains(type.key())) {
            // erase() returns the next entry, so the iterator is advanced by hand in the other
            // branch alone.
            type = types.erase(type);
            ++excluded;
        } else {
            ++type;
        }
    }
    m_progress.progressMessage(indent + tr("%1 inactive property type excluded.").arg(excluded));
    QStringList keyTexts = types.keys();
    // The order of the hash is arbitrary, and instances are numbered by first use, so without
    // sorting the numbers could differ from one export to the next.
    std::sort(keyTexts.begin(), keyTexts.end());

    const QList<GeometryBaseElement*> objects = collectObjects(models, firstContainerOnly);
    if (severalModels) {
        m_progress.progressStatus(QString());
        m_progress.progressValue(0.0);
    }
    m_progress.progressMessage(indent + tr("Preparing property instances, please wait ..."));
    InstanceTable instances;
    // Keyed by the reference number as text, so the sets are later written with "10" ahead of "2".
    QMap<QString, QList<int>> objectInstances;
    // The instance of a value, numbered once per type and text, noted for its object.
    const auto noteInstance = [&](const QString& refId, const model::PropertyTypeKey& key,
                                  const QString& keyText, QString text) {
        // Identifiers are translated before the pair is numbered, so that the instance holds the
        // document's number for the object and equal references share one instance.
        if (isIdentifierType(key.getDataType()))
            text = m_mapper.indexText(text);
        QList<int>& numbers = objectInstances[refId];
        const int number = instances.numberOf(keyText, text);
        // An object refers to an instance once, even if the same type and text are noted for it
        // again, for example from the repositories of two models.
        if (!numbers.contains(number))
            numbers.append(number);
    };
    for (int index = 0; index < objects.size(); ++index) {
        // The division is reached for a non-empty list alone, as the loop does not run otherwise.
        if (index % instanceProgressStep == 0)
            m_progress.progressValue(double(index) / double(objects.size()));
        GeometryBaseElement* object = objects.at(index);
        const QString refId = m_mapper.indexText(object->getID());
        for (const QString& keyText : qAsConst(keyTexts)) {
            const model::PropertyTypeKey key = types.value(keyText);
            // Without a project every value is invalid, and the section then holds just the values
            // without object.
            const QVariant value = project
                ? project->getPropertyValue(object, key, m_options.evaluateFormulas,
                    m_options.inheritedValues, nullptr, false, {})
                : QVariant();
            if (!value.isValid())
                continue;
            const std::unique_ptr<model::IProperty> property = propertyOf(key, value);
            // A value of a registered type is written as that type formats it; if no property can
            // be made, the variant's own text is used.
            noteInstance(refId, key, keyText, property ? property->toString() : value.toString());
        }
    }
    // Taken after the objects, so values first met here get the highest numbers, while those
    // already seen share the existing instance.
    const QMap<QString, QVector<model::IProperty*>> withoutObject = valuesWithoutObject(models);
    for (auto entry = withoutObject.cbegin(); entry != withoutObject.cend(); ++entry) {
        const QString refId = m_mapper.indexText(entry.key());
        for (const model::IProperty* value : entry.value()) {
            const model::PropertyTypeKey key = value->getPropertyTypeKey();
            const QString keyText = key.toString();
            if (inactive.contains(keyText))
                continue;
            // The key may be one that no provider offered. The writing loop below finds keys by
            // their text in this map and would otherwise get an empty key.
            types.insert(keyText, key);
            noteInstance(refId, key, keyText, value->toString());
        }
    }

    m_progress.progressMessage(indent + tr("Done."));
    m_progress.progressMessage(indent + tr("Writing property Section version 1.7 ..."));
    m_writer.writeStartElement(names::propertySection);
    m_writer.writeAttribute(names::version, names::instanceFormVersion);
    int number = 0;
    // The list is in numbering order, so counting along it gives each instance the same number
    // that numberOf() handed out.
    for (const QPair<QString, QString>& instance : instances.instances()) {
        const model::PropertyTypeKey key = types.value(instance.first);
        const model::PropertyType* type = model::PropertyType::lookupByKey(key);
        m_writer.writeStartElement(names::propInst);
        m_writer.writeAttribute(names::instanceNumber, QString::number(++number));
        m_writer.writeAttribute(names::name, basic::xmlSafeText(key.getName()));
        m_writer.writeAttribute(names::dataType, basic::xmlSafeText(dataTypeName(key)));
        // An unregistered type is null here; the element is then written without unit and IFC
        // attributes.
        if (type && !type->getUnit().isEmpty())
            m_writer.writeAttribute(names::unit, basic::xmlSafeText(type->getUnit()));
        if (type && !type->getIfcType().isEmpty())
            m_writer.writeAttribute(names::ifcType, basic::xmlSafeText(type->getIfcType()));
        if (type && !type->getIfcSet().isEmpty())
            m_writer.writeAttribute(names::ifcSet, basic::xmlSafeText(type->getIfcSet()));
        m_writer.writeCharacters(basic::xmlSafeText(instance.second));
        m_writer.writeEndElement();
    }
    for (auto object = objectInstances.cbegin(); object != objectInstances.cend(); ++object) {
        // An object's numbers stand in the order its types were visited, which need not ascend: a
        // new value numbered 5 may come before a shared one numbered 2. The sorted copy gives "2
        // 5".
        QList<int> numbers = object.value();
        std::sort(numbers.begin(), numbers.end());
        QStringList texts;
        for (int instanceNumber : numbers)
            texts.append(QString::number(instanceNumber));
        m_writer.writeStartElement(names::propSet);
        m_writer.writeAttribute(names::refId, basic::xmlSafeText(object.key()));
        m_writer.writeCharacters(texts.join(QLatin1Char(' ')));
        m_writer.writeEndElement();
    }
    m_writer.writeEndElement();
}

bool ZriPropertySectionWriter::isWritten(
    GeometryBaseElement* object, const model::IProject* project) const
{
    // The filter applies just to exports of visible objects. The order of the tests below matters:
    // containers are decided by the visible set alone and do not reach the project's visibility
    // test.
    if (!m_options.visibleOnly)
        return true;
    if (auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(object)) {
        // When hidden containers are written too, their values are kept along with them. Without a
        // visible set, a kept-only export writes no container's values.
        return !m_options.keptContainersOnly
            || (m_visibleContainers && m_visibleContainers->contains(container));
    }
    // A hidden surface whose parts are shown is written for them, and so are its values.
    if (m_visibleContainers && m_visibleContainers->contains(object))
        return true;
    if (dynamic_cast<domainGeometry3D::GeometricElement*>(object)
        || dynamic_cast<domainGeometry3D::GenericElement*>(object)) {
        // A negative answer means hidden. Without a project to ask, the object counts as shown.
        return !project || project->isVisible(object) >= 0;
    }
    // Objects of any other kind are not filtered by visibility.
    return true;
}

bool ZriPropertySectionWriter::writeProviderProperties(
    const QList<domainGeometry3D::Model*>& models, bool firstContainerOnly, bool severalModels)
{
    domainGeometry3D::Model* firstModel = models.value(0);
    if (severalModels || !firstModel) {
        m_progress.progressStatus(tr("Writing Property Section ..."));
    } else {
        m_progress.progressStatus(tr("[%1] Writing 'propertySection' ...")
                                      .arg(firstModel->getMetaData().getProjectFileName()));
    }
    m_writer.writeStartElement(names::propertySection);
    m_writer.writeAttribute(names::version, names::propertyFormVersion);

    // Null entries are dropped first, because the sort below calls every provider for its rank.
    QList<model::IPropertyProvider*> providers;
    for (model::IPropertyProvider* provider : m_options.propertyProviders) {
        if (provider)
            providers.append(provider);
    }
    // Lower ranks have priority; providers of equal rank keep the order of the options.
    std::stable_sort(providers.begin(), providers.end(),
        [](const model::IPropertyProvider* a, const model::IPropertyProvider* b) {
            return a->getProviderRank() < b->getProviderRank();
        });
    const QMap<QString, QVector<model::IProperty*>> withoutObject = valuesWithoutObject(models);
    // The section is still closed properly, so the document gets an element with its version and
    // no content.
    if (providers.isEmpty() && withoutObject.isEmpty()) {
        m_writer.writeEndElement();
        return true;
    }

    // The elements are formatted as bytes, a batch of objects at a time on all cores, and go
    // into the document in object order.
    const int contentDepth = m_depth + 1;
    XmlBytesInsertion insertion(m_writer, contentDepth);
    const XmlBytesWriter blank = XmlBytesWriter::forStream(m_writer, contentDepth);
    // One buffer serves all comments. The heading waits in it and goes out together with the first
    // provider's name.
    XmlBytesWriter comments = blank;
    comments.writeComment(QStringLiteral(" Properties from Property Providers "));
    const QList<GeometryBaseElement*> objects = collectObjects(models, firstContainerOnly);
    model::IProject* project = geometryProject(m_globalProject, firstModel);
    const InactiveTypes inactive(m_options, m_globalProject, project);
    // The types written for each object; only asked for when several providers write.
    QHash<QString, QSet<QString>> written;
    // A character that XML cannot hold, or a write the device refused.
    bool failed = false;
    // The bytes of a batch are written to the file while the next is taken and formatted.
    QByteArray batchBytes[2];
    int batchSet = 0;
    const auto insertBatch = [&](const ObjectValues& batch) {
        batch.format(blank, batchBytes[batchSet], failed);
        if (!insertion.insertAhead({batchBytes[batchSet]}))
            failed = true;
        batchSet ^= 1;
    };
    for (int providerIndex = 0; providerIndex < providers.size(); ++providerIndex) {
        model::IPropertyProvider* provider = providers.at(providerIndex);
        const QString providerName = provider->getProviderName();
        m_progress.progressMessage(tr("  - Property Provider [%1] ...").arg(providerName));
        m_progress.progressStatus(tr("Writing Property Provider [%1] ...").arg(providerName));
        // XML forbids "--" within a comment, so a name such as "A--B" is written as "A__B". The
        // blanks also keep a hyphen at the name's end away from the closing mark.
        comments.writeComment(QLatin1Char(' ')
            + QString(providerName).replace(QStringLiteral("--"), QStringLiteral("__"))
            + QLatin1Char(' '));
        failed = failed || comments.hasEncodingError();
        if (!insertion.insert(comments.takeBytes()))
            failed = true;
        QHash<QString, model::PropertyTypeKey> providerTypes;
        provider->getPropertyTypes(model::DomainGeometry, providerTypes);
        QStringList keyTexts = providerTypes.keys();
        std::sort(keyTexts.begin(), keyTexts.end());
        // Runs parallel to activeKeyTexts: position k means the same type in both, and the
        // listing's positions refer to this order too.
        QVector<model::PropertyTypeKey> keys;
        QStringList activeKeyTexts;
        for (const QString& keyText : qAsConst(keyTexts)) {
            if (inactive.contains(keyText))
                continue;
            keys.append(providerTypes.value(keyText));
            activeKeyTexts.append(keyText);
        }
        // For these providers progress and cancel are checked at every object, for the others at
        // every tenth.
        const bool testEveryObject = providerName.startsWith(QLatin1String("Database"));
        // The cast makes both sides pointers to the same base, so that they compare as one object.
        // A null project matches no provider, as null ones were left out above.
        const bool isProject = provider == static_cast<model::IPropertyProvider*>(project);
        const bool tracksWritten = providers.size() > 1;
        // Without inheritance a geometry model's own values are listed an object at once:
        // most objects have a value of few of the types.
        ModelValueListing listing(
            isProject || m_options.inheritedValues ? nullptr : provider, keys);
        std::vector<std::pair<int, model::IProperty*>> listedValues;

        // 10000 objects are handled as 0 to 4095, 4096 to 8191 and 8192 to 9999.
        for (int first = 0; first < objects.size();) {
            const int end = std::min(int(objects.size()), first + batchObjects);
            // The values of the batch, object by object, taken on this thread: providers
            // answer from one thread only.
            ObjectValues batch(m_mapper);
            // Counts from 1, as the progress text shows it; the object's index is one less.
            for (int count = first + 1; count <= end; ++count) {
                GeometryBaseElement* object = objects.at(count - 1);
                if (testEveryObject || count % propertyProgressStep == 0) {
                    if (m_progress.progressCanceled())
                        return false;
                    m_progress.progressStatus(tr("Writing Properties of Object %1/%2 ...")
                                                  .arg(count)
                                                  .arg(objects.size()));
                    m_progress.progressValue(double(count) / double(objects.size()));
                }
                if (!isWritten(object, project))
                    continue;
                // The pointer into the hash stays valid while this object is handled, because the
                // next insertion comes with the next object.
                QSet<QString>* writtenTypes = tracksWritten ? &written[object->getID()] : nullptr;
                const int valuesBefore = batch.values.size();
                const auto writtenBefore = [&](int k) {
                    const QString& keyText = activeKeyTexts.at(k);
                    if (!writtenTypes || !writtenTypes->contains(keyText))
                        return false;
                    qDebug("Property type %s already written by provider with higher priority",
                        qUtf8Printable(keyText));
                    return true;
                };
                // Noting the type here is what makes the providers of lower priority skip it for
                // this object.
                const auto take = [&](int k, const model::IProperty& property) {
                    batch.values.append(batch.elements.take(property));
                    if (writtenTypes)
                        writtenTypes->insert(activeKeyTexts.at(k));
                };
                const bool listed = listing.lists() && listing.list(object, listedValues);
                // When the listing is off or has given up on the object, this vector is empty and
                // the loop over all keys below does the work.
                for (const auto& [k, property] : listedValues) {
                    if (!writtenBefore(k))
                        take(k, *property);
                }
                for (int k = 0; !listed && k < keys.size(); ++k) {
                    if (writtenBefore(k))
                        continue;
                    const model::PropertyTypeKey& key = keys.at(k);
                    std::unique_ptr<model::IProperty> owned;
                    const model::IProperty* property = nullptr;
                    if (isProject) {
                        // The value made here is freed at the end of this key's turn, long before
                        // the batch is formatted, so what take() stores must not depend on it.
                        owned = propertyOf(key,
                            project->getPropertyValue(object, key, m_options.evaluateFormulas,
                                m_options.inheritedValues, nullptr, false, {}));
                        property = owned.get();
                    } else {
                        property = provider->getProperty(object, key.getName(), key.getDataType(),
                            m_options.inheritedValues, nullptr);
                    }
                    if (property)
                        take(k, *property);
                }
                // An object without values gets neither an end nor a reference, so positions in
                // the batch count written objects, not all objects visited.
                if (batch.values.size() == valuesBefore)
                    continue;
                batch.valueEnds.append(batch.values.size());
                batch.refIds.append(basic::xmlSafeText(m_mapper.indexText(object->getID())));
            }
            first = end;
            insertBatch(batch);
        }
    }
    if (!withoutObject.isEmpty()) {
        // In batches as well, so that the values of one are taken while the one before is
        // written.
        auto batch = std::make_unique<ObjectValues>(m_mapper);
        for (auto entry = withoutObject.cbegin(); entry != withoutObject.cend(); ++entry) {
            const int valuesBefore = batch->values.size();
            for (const model::IProperty* value : entry.value()) {
                // These values come straight from the repositories and not through the filtered
                // keys, so inactive types have to be left out here.
                if (!inactive.contains(value->getKeyString()))
                    batch->values.append(batch->elements.take(*value));
            }
            if (batch->values.size() == valuesBefore)
                continue;
            batch->valueEnds.append(batch->values.size());
            batch->refIds.append(basic::xmlSafeText(m_mapper.indexText(entry.key())));
            // Identifiers left without an active value were skipped above and do not count towards
            // the batch.
            if (batch->valueEnds.size() >= batchObjects) {
                insertBatch(*batch);
                batch = std::make_unique<ObjectValues>(m_mapper);
            }
        }
        // Writes the remainder, which may be empty, for instance after exactly 4096 identifiers.
        insertBatch(*batch);
    }
    // Has to come before the end tag: bytes of the last batch may still be on their way, and they
    // belong inside the section.
    if (!insertion.finish())
        failed = true;
    // Failures are gathered over the whole section and reported once at the end, so one bad
    // character does not stop the remaining values from being written.
    if (failed)
        insertion.reportEncodingError();
    m_writer.writeEndElement();
    return true;
}

} // namespace datamodelZri
