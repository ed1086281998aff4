#include "binaryfilesource.h"
#include "binarysurfacereads.h"
#include "datazri.h"
#include "elementcast.h"
#include "heldlinesandtexts.h"
#include "heldsurfaces.h"
#include "propertyvaluetaker.h"

#include "factorybase.h"
#include "zribinary.h"

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <basic/filenumbers.h>

#include <model/metadata.h>
#include <model/repository.h>

#include <QDateTime>
#include <QFile>
#include <QtDebug>

#include <optional>
#include <vector>

namespace datamodelZri {

using namespace recordBytes;

namespace {

// The smallest child record of the hierarchy (a generic object) and data record (a text
// element without items).
constexpr qint64 childRecordBytes = 4 + 4 + 4;
constexpr qint64 dataRecordBytes = 4 + 4 + 4;
// The bytes of a mapped file passed in a section before they are given back.
constexpr qint64 passedBytes = 1 << 20;
// The hierarchy records between two reports of the progress.
constexpr quint64 hierarchyReportEvery = 256;

const char* const readSignature = "bool DataZri::importBinaryFile(const QString&)";

} // namespace

// Reads the seven sections of one zrb stream into the driver's factory. Reading stops at the
// first wrong tag, damaged record or short read with a text that names it (error()).
class DataZri::BinaryReader
{
public:
    BinaryReader(DataZri& driver, FactoryBase& factory, QDataStream& stream,
        BinaryFileSource& source)
        : m_driver(driver)
        , m_factory(factory)
        , m_input(stream, source.data(), source.size())
        , m_source(source)
        , m_heldSurfaces(factory.threadCount)
    {
    }

    // True when every section was read; false when the stream is damaged or the user
    // cancelled (cancelled() tells which).
    bool read();
    const QString& error() const { return m_error; }
    bool cancelled() const { return m_cancelled; }

private:
    bool readTag(qint32 expected, const QString& missing);
    bool readHeader();
    bool readIdMapping();
    bool readMaterials();
    bool readHierarchy();
    bool readChildren(model::IContainer* parent, int depth);
    bool readChild(qint32 tag, model::IContainer* parent, int depth);
    bool readObjectData();
    bool readDataRecord(BinarySurfaceReads* reads);
    // Reads the surface blocks waiting in reads; false after an error.
    bool finishSurfaces(BinarySurfaceReads& reads);
    // Gives back the pages before what waits; false, with the error, when a block failed.
    bool surfacesRead(BinarySurfaceReads& reads, const QString& failed);
    void keepFaces(const QString& id);
    bool binReadDataLines(model::Element* object, const QString& id);
    bool binReadDataText(model::Element* object, const QString& id);
    bool readProperties();
    bool binReadProperty(PropertyValueRecords& records, PropertyValueTaker& taker);
    // Notes the repository's place of the object the hierarchy has just made under the
    // index's identifier, and the element when its object data may follow.
    void placed(qint32 index, const QString& id, model::Element* element = nullptr);
    // What the factory's getObject gives for the index's identifier.
    model::Element* objectOf(qint32 index, const QString& id) const;
    bool readSets();

    const QString& objectId(qint32 index) const { return m_ids.value(index); }
    domainGeometry3D::Material* material(qint32 index) const;
    bool isCancelled();
    bool fail(const QString& text);
    // The diagnostic (when not empty), the section's error line and the reader's, then the
    // failure.
    bool failRecord(const QString& diagnostic, const char* section, const QString& text);

    DataZri& m_driver;
    FactoryBase& m_factory;
    StreamInput m_input;
    BinaryFileSource& m_source;
    IdTable m_ids;
    ObjectPlaces m_places {0};
    quint64 m_hierarchyRecords = 0;
    // By index, the elements the hierarchy made and the factory's count of table changes then.
    struct Made
    {
        model::Element* element = nullptr;
        quint64 tableChanges = 0;
    };
    std::vector<Made> m_made;
    // The identifier of the object of the last property value (in m_ids, which stays as it is
    // while values are read), and its index.
    qint32 m_valueObjectIndex = 0;
    const QString* m_valueObjectId = nullptr;
    QVector<PropertyTypeRecord> m_types;
    QString m_error;
    bool m_cancelled = false;
    // The surfaces of the object data, whose render data are made once the section is read.
    HeldSurfaces m_heldSurfaces;
    // On several threads, the line sets and texts of the object data, whose meshes are made in
    // batches.
    std::optional<HeldLinesAndTexts> m_heldLinesAndTexts;
};

bool DataZri::importBinaryFile(const QString& fileName)
{
    m_filePath = fileName;
    progressMessage(tr("Reading zri binary file ..."));
    BinaryFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(-1, tr("Could not open file [%1].").arg(fileName));
        progressError(m_result.text);
        return false;
    }
    m_fileSize = file.size();
    BinaryFileSource source(file);
    FactoryBase* target = factory();
    if (!target) {
        fail(-1, tr("ERROR: No Model!"));
        progressError(m_result.text);
        return false;
    }

    QDataStream stream(source.device());
    setBinaryStreamSettings(stream);
    BinaryReader reader(*this, *target, stream, source);
    if (!reader.read()) {
        if (reader.cancelled()) {
            progressMessage(tr("Import aborted!"));
            fail(0, tr("Import aborted!"));
            return false;
        }
        fail(-2, tr("ERROR: File [%1] could not be read: %2").arg(fileName, reader.error()));
        progressError(m_result.text);
        return false;
    }
    target->resolveObjectReferences();
    progressValue(1.0);
    progressMessage(tr("File [%1] opened.").arg(fileName));
    fail(1, QStringLiteral("OK"));
    return true;
}

bool DataZri::BinaryReader::read()
{
    // The pages of a mapped file go back as the sections are passed.
    const auto passed = [this](bool read) {
        m_source.releaseBefore(m_input.position());
        return read;
    };
    return readHeader() && readIdMapping() && readMaterials() && passed(readHierarchy())
        && readObjectData() && readProperties() && readSets();
}

bool DataZri::BinaryReader::fail(const QString& text)
{
    if (m_error.isEmpty())
        m_error = text;
    return false;
}

bool DataZri::BinaryReader::failRecord(
    const QString& diagnostic, const char* section, const QString& text)
{
    if (!diagnostic.isEmpty())
        qDebug().noquote() << diagnostic;
    qDebug().noquote() << section;
    qDebug().noquote() << QStringLiteral("ERROR - <%1>").arg(QLatin1String(readSignature));
    return fail(text);
}

bool DataZri::BinaryReader::isCancelled()
{
    m_cancelled = m_cancelled || m_driver.progressCanceled();
    return m_cancelled;
}

bool DataZri::BinaryReader::readTag(qint32 expected, const QString& missing)
{
    qint32 tag = 0;
    if (!m_input.read(tag) || tag != expected)
        return fail(missing);
    return !isCancelled();
}

// Header and identifiers ---------------------------------------------------------------------

bool DataZri::BinaryReader::readHeader()
{
    m_driver.progressMessage(tr("Reading header ..."));
    if (!readTag(ZrbHeader, tr("The file does not begin with a zrb header.")))
        return false;
    QString texts[7];
    for (QString& text : texts) {
        if (!m_input.readString(text))
            return fail(tr("The header is incomplete."));
    }
    m_factory.initModel();
    model::MetaData& metaData = m_factory.model->getMetaData();
    metaData.setSourceModelID(texts[0]);
    metaData.setExportCreatedBy(texts[1]);
    metaData.setSourceApp(texts[2]);
    metaData.setSourceFormat(texts[3]);
    metaData.setExportCreated(QDateTime::fromString(texts[4], Qt::ISODate));
    const QStringList format = texts[5].split(QStringLiteral("##"));
    metaData.setExportFormatName(format.value(0));
    if (format.size() > 1)
        metaData.setExportFormatVersion(format.at(1));
    metaData.setSourceFileName(texts[6]);
    metaData.setImported(QDateTime::currentDateTime());
    metaData.setImportedBy(m_factory.options.importedBy);
    return true;
}

bool DataZri::BinaryReader::readIdMapping()
{
    m_driver.progressMessage(tr("Reading ID mapping ..."));
    if (!readTag(ZrbIdMapping, tr("The identifier table is missing.")))
        return false;
    switch (readIdTable(m_input, m_source.data(), m_source.size(), m_ids)) {
    case RecordStatus::CountTooLarge:
        return fail(tr("The identifier table's count does not fit the file."));
    case RecordStatus::Damaged:
        return fail(tr("The identifier table is incomplete."));
    default:
        // The indices of a table are counted from 0 or 1.
        m_places = ObjectPlaces(m_ids.size());
        if (m_factory.model)
            m_factory.model->getRepository()->reserveObjects(m_ids.size());
        return true;
    }
}

// Materials ----------------------------------------------------------------------------------

bool DataZri::BinaryReader::readMaterials()
{
    m_driver.progressMessage(tr("Reading materials ..."));
    if (!readTag(ZrbMaterials, tr("The material section is missing.")))
        return false;
    qint32 count = 0;
    if (!m_input.readCount(count, materialBytes))
        return fail(tr("The material count does not fit the file."));
    for (qint32 i = 0; i < count; ++i) {
        MaterialRecord record;
        if (!record.read(m_input))
            return fail(tr("Material record %1 is damaged.").arg(i + 1));
        const QString& id = objectId(record.index);
        domainGeometry3D::Material* material = m_factory.getMaterial(id);
        if (!material)
            material = m_factory.createMaterial(id, record.name);
        record.applyTo(*material);
        if (!record.texture.isEmpty() && !material->setTextureData(record.texture, "PNG")) {
            m_driver.progressError(
                tr("Could not set texture data to material '%1'!").arg(material->getName()));
        }
    }
    return true;
}

domainGeometry3D::Material* DataZri::BinaryReader::material(qint32 index) const
{
    return m_factory.getMaterial(objectId(index));
}

// Object hierarchy ---------------------------------------------------------------------------

bool DataZri::BinaryReader::readHierarchy()
{
    m_driver.progressMessage(tr("Reading object hierarchy ..."));
    qint32 tag = 0;
    if (!m_input.read(tag) || tag != ZrbHierarchy) {
        qDebug().noquote() << QStringLiteral("ERROR - <%1>").arg(QLatin1String(readSignature));
        return fail(tr("The object hierarchy is missing."));
    }
    qint32 count = 0;
    if (!m_input.readCount(count, intBytes))
        return fail(tr("The count of root containers does not fit the file."));
    for (qint32 i = 0; i < count; ++i) {
        if (!m_input.read(tag))
            return fail(tr("The object hierarchy is incomplete."));
        if (tag != ZrbRoot)
            continue;
        qint32 index = 0;
        QString name;
        if (!m_input.read(index) || !m_input.readString(name))
            return fail(tr("A root container record is damaged."));
        const QString& id = objectId(index);
        domainGeometry3D::GeometricContainer* root
            = m_factory.createContainer(nullptr, id, name, false, QString());
        placed(index, id);
        if (!readChildren(root, 1))
            return false;
    }
    m_driver.progressMessage(tr("Reading Objects. Done."));
    return true;
}

bool DataZri::BinaryReader::readChildren(model::IContainer* parent, int depth)
{
    if (depth > maxHierarchyDepth)
        return fail(tr("The object hierarchy is nested too deeply."));
    qint32 count = 0;
    if (!m_input.readCount(count, childRecordBytes))
        return fail(tr("A child count does not fit the file."));
    for (qint32 i = 0; i < count; ++i) {
        // The first record of the hierarchy and then every few hundredth.
        if (m_hierarchyRecords++ % hierarchyReportEvery == 0) {
            m_source.releaseBefore(m_input.position(), passedBytes);
            m_driver.progressStatus(tr("Reading Container %1 ...").arg(i + 1));
            if (isCancelled())
                return false;
        }
        qint32 tag = 0;
        if (!m_input.read(tag))
            return fail(tr("The object hierarchy is incomplete."));
        if (!readChild(tag, parent, depth))
            return false;
    }
    return true;
}

bool DataZri::BinaryReader::readChild(qint32 tag, model::IContainer* parent, int depth)
{
    if (tag != ZrbContainer && tag != ZrbGeneric && tag != ZrbSurface && tag != ZrbText
        && tag != ZrbLines) {
        // The record's length is unknown: nothing after it can be read.
        return fail(tr("Unknown record tag %1 in the object hierarchy.").arg(tag));
    }
    qint32 index = 0;
    QString name;
    if (!m_input.read(index) || !m_input.readString(name))
        return fail(tr("An object record is damaged."));
    const QString& id = objectId(index);
    switch (tag) {
    case ZrbContainer: {
        bool composite = false;
        if (!m_input.read(composite))
            return fail(tr("A container record is damaged."));
        model::IContainer* container
            = m_factory.createContainer(parent, id, name, composite, QString());
        placed(index, id);
        return readChildren(container, depth + 1);
    }
    case ZrbGeneric:
        m_factory.createGenericObject(parent, id, name);
        placed(index, id);
        return true;
    case ZrbSurface: {
        qint32 materialIndex = -1;
        bool opening = false;
        qint32 host = -1;
        if (!m_input.read(materialIndex) || !m_input.read(opening) || !m_input.read(host))
            return fail(tr("A surface record is damaged."));
        domainGeometry3D::Surface* surface
            = m_factory.createObject3D(parent, id, name, opening, objectId(host));
        placed(index, id, surface);
        m_factory.setMaterial(surface, material(materialIndex));
        return true;
    }
    default: {
        qint32 materialIndex = -1;
        if (!m_input.read(materialIndex))
            return fail(tr("An element record is damaged."));
        model::Element* element = tag == ZrbText
            ? static_cast<model::Element*>(m_factory.createObjectText(parent, id, name))
            : m_factory.createObjectLines(parent, id, name);
        placed(index, id, element);
        m_factory.setMaterial(element, material(materialIndex));
        return true;
    }
    }
}

// Object data --------------------------------------------------------------------------------

bool DataZri::BinaryReader::readObjectData()
{
    m_driver.progressMessage(tr("Reading object data ..."));
    qint32 tag = 0;
    if (!m_input.read(tag) || tag != ZrbObjectData) {
        qDebug().noquote() << QStringLiteral("ERROR - <%1>").arg(QLatin1String(readSignature));
        return fail(tr("The object data section is missing."));
    }
    qint32 count = 0;
    if (!m_input.readCount(count, dataRecordBytes))
        return fail(tr("The object data count does not fit the file."));
    // With the stream's bytes at hand, the surface blocks are read on several threads; on one
    // thread, each as the stream comes to it.
    std::optional<BinarySurfaceReads> reads;
    if (m_source.data() && m_factory.threadCount != 1)
        reads.emplace(m_heldSurfaces, m_factory.threadCount, m_driver.m_surfaceRunBytes,
            std::nullopt, true);
    if (m_factory.threadCount != 1)
        m_heldLinesAndTexts.emplace(m_factory.threadCount);
    bool read = true;
    for (qint32 i = 0; read && i < count; ++i) {
        if (i < 10 || i % 500 == 0) {
            // Blocks that wait keep their pages until they are read.
            if (!reads)
                m_source.releaseBefore(m_input.position(), passedBytes);
            m_driver.progressStatus(tr("Reading object %1/%2 ...").arg(i + 1).arg(count));
            if (m_input.size() > 0)
                m_driver.progressValue(double(m_input.position()) / double(m_input.size()));
            if (isCancelled())
                read = false;
        }
        read = read && readDataRecord(reads ? &*reads : nullptr);
    }
    m_heldLinesAndTexts.reset();
    if (read && reads)
        read = finishSurfaces(*reads);
    // A run that a cancel or an error left is done before the held surfaces are released.
    reads.reset();
    m_heldSurfaces.release();
    return read;
}

bool DataZri::BinaryReader::finishSurfaces(BinarySurfaceReads& reads)
{
    return surfacesRead(reads, reads.flush([this](const QString& id) { keepFaces(id); }));
}

bool DataZri::BinaryReader::surfacesRead(BinarySurfaceReads& reads, const QString& failed)
{
    const char* waiting = reads.firstWaiting();
    m_source.releaseBefore(waiting ? waiting - m_source.data() : m_input.position(), passedBytes);
    if (failed.isEmpty())
        return true;
    return failRecord(QString(), "ERROR - read data3D",
        tr("The geometry of surface %1 is damaged.").arg(failed));
}

void DataZri::BinaryReader::keepFaces(const QString& id)
{
    // The record holds the surface's faces, the free triangles apart.
    m_factory.keepFacesAsRead(id);
}

bool DataZri::BinaryReader::readDataRecord(BinarySurfaceReads* reads)
{
    // What waits to be read comes first: the records change the model in the order they come,
    // and a damage is found where reading them one after the other finds it.
    const auto waitedFor = [this, reads] { return !reads || finishSurfaces(*reads); };
    qint32 tag = 0;
    if (!m_input.read(tag))
        return waitedFor() && fail(tr("The object data are incomplete."));
    // The line sets and texts that wait get their meshes before any other record changes the
    // model.
    if (m_heldLinesAndTexts && tag != ZrbLinesData && tag != ZrbTextData)
        m_heldLinesAndTexts->release();
    const char* section = nullptr;
    switch (tag) {
    case ZrbSurfaceData:
        section = "ERROR - read data3D";
        break;
    case ZrbLinesData:
        section = "ERROR - read dataLines";
        break;
    case ZrbTextData:
        section = "ERROR - read dataText";
        break;
    default:
        return waitedFor() && fail(tr("Unknown record tag %1 in the object data.").arg(tag));
    }
    qint32 index = 0;
    if (!m_input.read(index))
        return waitedFor() && fail(tr("The object data are incomplete."));
    const QString& id = objectId(index);
    model::Element* object = objectOf(index, id);
    auto* surface = elementAs<domainGeometry3D::Surface>(object);
    if ((tag != ZrbSurfaceData || !surface || (reads && reads->waiting(surface))) && !waitedFor())
        return false;
    if (!object) {
        return failRecord(QStringLiteral(" cannot find object %1").arg(id), section,
            tr("The object data name an object that the hierarchy does not hold (%1).").arg(id));
    }
    if (tag == ZrbLinesData)
        return binReadDataLines(object, id);
    if (tag == ZrbTextData)
        return binReadDataText(object, id);
    if (!surface) {
        return failRecord(QStringLiteral("wrong object type (ID = %1)").arg(id), section,
            tr("The object data of %1 do not fit its kind.").arg(id));
    }
    if (reads) {
        const qint64 position = m_input.position();
        const char* block = m_source.data() + position;
        const qint64 bytes
            = domainGeometry3D::Surface::binaryBlockBytes(block, m_source.size() - position);
        if (bytes < 0) {
            return waitedFor()
                && failRecord(
                    QString(), section, tr("The geometry of surface %1 is damaged.").arg(id));
        }
        const QString failed
            = reads->add(surface, id, block, bytes, [this](const QString& read) { keepFaces(read); });
        if (!surfacesRead(*reads, failed))
            return false;
        return m_input.stream().device()->seek(position + bytes)
            || fail(tr("The object data are incomplete."));
    }
    m_heldSurfaces.hold(surface);
    if (!surface->readBinary(m_input.stream()))
        return failRecord(QString(), section, tr("The geometry of surface %1 is damaged.").arg(id));
    // The record holds the surface's faces, the free triangles apart.
    m_factory.keepFacesAsRead(id);
    return true;
}

bool DataZri::BinaryReader::binReadDataLines(model::Element* object, const QString& id)
{
    auto* lines = elementAs<domainGeometry3D::ObjectLines>(object);
    if (!lines) {
        return failRecord(
            QStringLiteral("DataZri::binReadDataLines() : wrong object type (ID = %1)").arg(id),
            "ERROR - read dataLines", tr("The object data of %1 do not fit its kind.").arg(id));
    }
    if (m_heldLinesAndTexts)
        m_heldLinesAndTexts->hold(lines);
    if (!lines->readFromStream(m_input.stream(), m_source.data(), m_source.size())) {
        return failRecord(QString(), "ERROR - read dataLines",
            tr("The geometry of lines %1 is damaged.").arg(id));
    }
    lines->computeBoundingBox();
    lines->rebuildRenderData();
    if (m_heldLinesAndTexts)
        m_heldLinesAndTexts->read(*lines);
    return true;
}

bool DataZri::BinaryReader::binReadDataText(model::Element* object, const QString& id)
{
    auto* text = elementAs<domainGeometry3D::ObjectText>(object);
    if (!text) {
        return failRecord(
            QStringLiteral("DataZri::binReadDataText() : wrong object type (ID = %1)").arg(id),
            "ERROR - read dataText", tr("The object data of %1 do not fit its kind.").arg(id));
    }
    // One vertex per item, as written: two items at one place keep two vertices.
    QVector<geometry3D::Point> positions;
    QVector<domainGeometry3D::TextItem> items;
    switch (readTextItems(m_input, m_source.data(), m_source.size(), 0.0, positions, items)) {
    case RecordStatus::CountTooLarge:
        return failRecord(QString(), "ERROR - read dataText",
            tr("The text item count of %1 does not fit the file.").arg(id));
    case RecordStatus::Damaged:
        return failRecord(
            QString(), "ERROR - read dataText", tr("The texts of %1 are damaged.").arg(id));
    default:
        break;
    }
    if (m_heldLinesAndTexts)
        m_heldLinesAndTexts->hold(text);
    text->setPositions(positions);
    text->addTextItems(std::move(items));
    text->computeBoundingBox();
    if (m_heldLinesAndTexts)
        m_heldLinesAndTexts->read(*text);
    return true;
}

// Properties and sets ------------------------------------------------------------------------

bool DataZri::BinaryReader::readProperties()
{
    m_driver.progressMessage(tr("Reading properties ..."));
    if (!readTag(ZrbProperties, tr("The property section is missing."))
        || !readTag(ZrbTypeList, tr("The property types are missing."))) {
        return false;
    }
    qint32 count = 0;
    if (!m_input.readCount(count, typeRecordBytes))
        return fail(tr("The property type count does not fit the file."));
    m_types.clear();
    for (qint32 i = 0; i < count; ++i) {
        PropertyTypeRecord type;
        if (!type.read(m_input))
            return fail(tr("Property type record %1 is damaged.").arg(i + 1));
        m_types.append(type);
    }
    if (!readTag(ZrbValueList, tr("The property values are missing.")))
        return false;
    if (!m_input.readCount(count, valueRecordBytes))
        return fail(tr("The property value count does not fit the file."));
    PropertyValueRecords records(m_input, m_source.data(), m_source.size());
    PropertyValueTaker taker(m_factory, m_types, &m_places, &records);
    for (qint32 i = 0; i < count; ++i) {
        if (i % 1000 == 0) {
            m_source.releaseBefore(records.position(), passedBytes);
            m_driver.progressMessage(tr("Reading property %1/%2 ...").arg(i).arg(count));
            if (isCancelled())
                return false;
        }
        if (!binReadProperty(records, taker))
            return fail(tr("Property value record %1 is damaged.").arg(i + 1));
    }
    if (!records.finish())
        return fail(tr("The file ends before its sets tag."));
    m_driver.progressMessage(tr("%1 properties read.").arg(count));
    m_driver.progressMessage(tr("Reading properties. Done."));
    return true;
}

bool DataZri::BinaryReader::binReadProperty(
    PropertyValueRecords& records, PropertyValueTaker& taker)
{
    qint32 position = 0;
    qint32 objectIndex = 0;
    QVariant value;
    model::ValueSlot::Decoded decoded;
    if (!records.next(position, objectIndex, value, decoded))
        return false;
    if (position < 0 || position >= m_types.size()) {
        qDebug().noquote() << QStringLiteral(
            "binReadProperty() : no such property type (index = %1)")
                                  .arg(position);
        return true;
    }
    // The values of an object come one after the other.
    if (!m_valueObjectId || objectIndex != m_valueObjectIndex) {
        m_valueObjectId = &objectId(objectIndex);
        m_valueObjectIndex = objectIndex;
    }
    if (m_valueObjectId->isEmpty())
        return true;
    taker.take(position, objectIndex, *m_valueObjectId, value, decoded);
    return true;
}

void DataZri::BinaryReader::placed(qint32 index, const QString& id, model::Element* element)
{
    if (m_factory.model)
        m_places.made(index, id, *m_factory.model->getRepository());
    // The indices of a table are counted from 0 or 1; objects of others are looked up.
    const auto slot = basic::fileCount(index, m_ids.size());
    if (!element || !slot)
        return;
    const auto at = size_t(slot->value());
    if (at >= m_made.size())
        m_made.resize(at + 1);
    m_made[at] = {element, m_factory.objectTableChanges()};
}

model::Element* DataZri::BinaryReader::objectOf(qint32 index, const QString& id) const
{
    // The factory filed the element under the identifier when it made it; while no object of
    // its table was replaced or taken out since, it is the one filed there.
    if (index >= 0 && size_t(index) < m_made.size()) {
        const Made& made = m_made[size_t(index)];
        if (made.element && made.tableChanges == m_factory.objectTableChanges())
            return made.element;
    }
    return m_factory.getObject(id);
}

bool DataZri::BinaryReader::readSets()
{
    m_driver.progressMessage(tr("Reading sets ..."));
    if (!readTag(ZrbSets, tr("The file ends before its sets tag.")))
        return false;
    bool inSets = false;
    switch (readIfcSections(m_input, {ZrbIfcTypes, ZrbIfcSets}, m_types, inSets)) {
    case RecordStatus::CountTooLarge:
        return fail(inSets ? tr("The IFC set count does not fit the file.")
                           : tr("The IFC type count does not fit the file."));
    case RecordStatus::Damaged:
        return fail(
            inSets ? tr("The IFC sets are incomplete.") : tr("The IFC types are incomplete."));
    default:
        return true;
    }
}

} // namespace datamodelZri
