/*
 * Writes one model as a binary stream of sections: header, identifier mapping, materials, object
 * hierarchy, object data, properties, and the type and set sections. Records name objects and
 * materials by their index in the mapping, so the numbering has to be finished before the first
 * record. The hierarchy and the object data are separate walks over the same trees below the root
 * containers, tied together by those indices. Most lists are preceded by their length, which is
 * why counting or collecting comes before writing. writeModelFile puts the stream into a file,
 * compressed or not, and refuses models with elements the format has no record for.
 */
#include <datamodelZri/zriwriterbinary.h>

#include <datamodelZri/leafcast.h>
#include <datamodelZri/recordbatches.h>
#include <datamodelZri/zribinary.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/leftoutelements.h>
#include <domainGeometry3D/locationdata.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <model/metadata.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <basic/packedstream.h>
#include <basic/wholefile.h>

#include <QBuffer>
#include <QDataStream>
#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace datamodelZri {

// A record of the object data section: one of its elements is set.
struct ZrbDataRecord
{
    // The pointers are borrowed from the model, which has to outlive the records. Readers of a
    // record test surface, then lines, and take text for what remains, so a record with all three
    // null must not be made.
    const domainGeometry3D::Surface* surface = nullptr;
    const domainGeometry3D::ObjectLines* lines = nullptr;
    const domainGeometry3D::ObjectText* text = nullptr;
};

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::GeometricElement;
using domainGeometry3D::LeftOutElements;
using domainGeometry3D::Material;
using domainGeometry3D::Model;
using domainGeometry3D::Surface;

namespace {

// The status intervals also set how often a cancel is noticed, since the progress methods test for
// it at the same steps.
const int dataStatusEvery = 50;
const int propertyStatusEvery = 500;
// Smaller turns count as rounding: an rx of 1e-7 is no loss, one of 0.001 is.
const double rotationTolerance = 1e-6;
const char* const materialSignature = "void ZriWriterBinary::writeMaterialSection(QDataStream&)";

// Texts go into the stream never as null strings: an empty text has the length 0.
void writeText(QDataStream& stream, const QString& text)
{
    // QDataStream writes a null QString with a special length marker instead of 0, so null and
    // empty texts would give different bytes.
    stream << (text.isNull() ? QStringLiteral("") : text);
}

void writeColour(QDataStream& stream, const basic::Color4& colour)
{
    stream << colour.r << colour.g << colour.b << colour.a;
}

template <typename T> const T* as(const model::IContainerObject* node)
{
    return leafAs<const T>(node);
}

// The kinds of what a model holds beyond the format, as bits, in the order of losesData.
enum LossKind {
    // The values index both the loss flags and the texts in lossTexts, so the three must change
    // together. Kinds that leave out a whole element stand first, up to PointCloudLoss, because
    // isElementLoss compares by order; LossKindCount stays last as the size.
    PointLoss,
    AlignmentLoss,
    ProxyLoss,
    PointCloudLoss,
    ReferenceLoss,
    TranslationLoss,
    TopologyLoss,
    ContainerBoxLoss,
    TextRotationLoss,
    OutlineLoss,
    ForeignValueLoss,
    LossKindCount
};

// The kinds of elements the file has no record for: such an element is left out whole.
bool isElementLoss(int kind)
{
    return kind <= PointCloudLoss;
}

bool hasTurnedText(const domainGeometry3D::ObjectText& text)
{
    // Only the turns about x and y are tested: rz has its own field in the text record.
    for (const domainGeometry3D::TextItem& item : text.getItems()) {
        if (std::fabs(item.rx) > rotationTolerance || std::fabs(item.ry) > rotationTolerance)
            return true;
    }
    return false;
}

bool hasOutline(const Surface& surface)
{
    for (const Surface::Polygon& polygon : surface.getPolygons()) {
        if (!polygon.outline.isEmpty())
            return true;
    }
    return false;
}

// The bits of the kinds found below the container, at any depth.
// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void collectLosses(const model::IContainer* container, QVector<bool>& losses)
{
    // Flags are set and not taken back, so one container can't undo what another one showed. The
    // kinds that don't show on a single child, such as translation or topology, are filled in by
    // lossTexts.
    for (int i = 0; i < container->countedChildCount(); ++i) {
        const model::IContainerObject* child = container->childAt(i);
        if (as<domainGeometry3D::GeometricProxy>(child)) {
            losses[ProxyLoss] = true;
        } else if (const auto* inner = as<GeometricContainer>(child)) {
            losses[ReferenceLoss] = losses[ReferenceLoss] || inner->getReference();
            losses[ContainerBoxLoss]
                = losses[ContainerBoxLoss] || inner->hasOBB() || inner->hasOBB2D();
        } else if (as<domainGeometry3D::ObjectPoint>(child)) {
            losses[PointLoss] = true;
        } else if (as<domainGeometry3D::ObjectAlignment>(child)) {
            losses[AlignmentLoss] = true;
        } else if (const auto* text = as<domainGeometry3D::ObjectText>(child)) {
            losses[TextRotationLoss] = losses[TextRotationLoss] || hasTurnedText(*text);
        } else if (const auto* surface = as<Surface>(child)) {
            losses[OutlineLoss] = losses[OutlineLoss] || hasOutline(*surface);
        }
        // Goes into whatever holds children, surfaces and proxies included, so a loss deep inside
        // a left-out branch is reported as well.
        if (const auto* inner = dynamic_cast<const model::IContainer*>(child))
            collectLosses(inner, losses);
    }
}

// The surfaces a surface's record is followed by: its openings and parts, at any depth.
// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
int countSurfacesBelow(const Surface* surface)
{
    // A surface with an opening and a part, where the part has one more part, gives 3; the surface
    // itself is not counted.
    int count = 0;
    for (int i = 0; i < surface->countedChildCount(); ++i) {
        if (const auto* part = as<Surface>(surface->childAt(i)))
            count += 1 + countSurfacesBelow(part);
    }
    return count;
}

// The records of the surface and of the surfaces below it, depth first.
// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void collectSurfaceRecords(const Surface* surface, QVector<ZrbDataRecord>& records)
{
    // Parents come before their parts, the same order in which writeSurfaceRecords writes them to
    // the hierarchy.
    records.append({surface, nullptr, nullptr});
    for (int i = 0; i < surface->countedChildCount(); ++i) {
        if (const auto* part = as<Surface>(surface->childAt(i)))
            collectSurfaceRecords(part, records);
    }
}

// The object data records below the container, depth first.
// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void collectDataRecords(const model::IContainer* container, QVector<ZrbDataRecord>& records)
{
    // Containers and generic elements add no record of their own, as they have a place in the
    // hierarchy but no geometry. A surface brings the records of its whole subtree, so the loop
    // does not descend into it again.
    for (int i = 0; i < container->countedChildCount(); ++i) {
        const model::IContainerObject* child = container->childAt(i);
        if (const auto* inner = as<GeometricContainer>(child))
            collectDataRecords(inner, records);
        else if (const auto* surface = as<Surface>(child))
            collectSurfaceRecords(surface, records);
        else if (const auto* lines = as<domainGeometry3D::ObjectLines>(child))
            records.append({nullptr, lines, nullptr});
        else if (const auto* text = as<domainGeometry3D::ObjectText>(child))
            records.append({nullptr, nullptr, text});
    }
}

// What formatting the record costs, roughly, to cut the batches.
qint64 recordWeight(const ZrbDataRecord& record)
{
    // A surface of 12 triangles and 8 vertices weighs 20, a text with 3 items weighs 3.
    if (record.surface)
        return record.surface->getTriangleCount() + record.surface->getVertexCount();
    return record.lines ? record.lines->getVertexCount() : record.text->getItems().size();
}

// The objects with values in the order of the repository's object indices.
QStringList objectsWithValues(
    model::Repository& repository, const QHash<QString, QVector<model::IProperty*>>& values)
{
    QStringList ids = values.keys();
    // The keys of a QHash come in no dependable order; sorting by the repository index keeps the
    // written order of the values steady.
    std::sort(ids.begin(), ids.end(), [&repository](const QString& a, const QString& b) {
        return repository.getObjectIndex(a, false) < repository.getObjectIndex(b, false);
    });
    return ids;
}

} // namespace

ZriWriterBinary::ZriWriterBinary(domainGeometry3D::Project* geometryProject)
    : ZriWriterBase(geometryProject)
{
}

ZriWriterBinary::~ZriWriterBinary() = default;

// Looks up and does not number, so the identifier has to be registered by setUpIdMapping
// beforehand.
qint32 ZriWriterBinary::objectIndex(const QString& id) const
{
    return qint32(indexOf(id));
}

qint32 ZriWriterBinary::materialIndex(const GeometricElement& element) const
{
    // Has to follow the same option as collectMaterialLists, so that the element names a material
    // from the lists built for this write. An element without a material gets -1.
    const Material* material
        = m_exportOptions.currentMaterials ? element.getMaterial() : element.getOriginalMaterial();
    // As in the XML document: none for a stand-in, which the readers give again.
    return material && !material->isStandIn() ? objectIndex(material->getID()) : -1;
}

// Names everything the file would drop, details of written objects included; leftOutElements
// restricts the same list to whole elements.
QStringList ZriWriterBinary::losesData(Model* model) const
{
    return lossTexts(model, false);
}

QStringList ZriWriterBinary::leftOutElements(Model* model) const
{
    return lossTexts(model, true);
}

QStringList ZriWriterBinary::lossTexts(Model* model, bool elementsOnly) const
{
    QVector<bool> losses(LossKindCount, false);
    if (model) {
        collectLosses(model->getRootContainer(), losses);
        // The walk above has no test for point clouds, so this flag comes from its own search
        // through the tree.
        losses[PointCloudLoss] = LeftOutElements::holdsPointCloud(model->getRootContainer());
    }
    if (m_exportOptions.writeTranslation && m_geometryProject) {
        const domainGeometry::LocationData& location = m_geometryProject->getLocationData();
        // Compared exactly with zero, so the smallest shift is reported. Equal reference points
        // lose nothing, and neither does a difference while the global point is not set.
        const geometry3D::Point offset = location.globalRefPoint() - location.modelRefPoint();
        losses[TranslationLoss] = location.globalRefPointSet()
            && (offset.x != 0.0 || offset.y != 0.0 || offset.z != 0.0);
    }
    losses[TopologyLoss] = m_exportOptions.buildingStructureModel != nullptr;
    // Values are numbered by the objects written, so values of other models' objects would be
    // left without an object.
    losses[ForeignValueLoss] = model && model->getRepository()->holdsValuesWithoutObject();

    // Stands in the order of LossKind. A text missing at the end would compile and leave an empty
    // entry in the list shown.
    const QString texts[LossKindCount] = {
        tr("point objects"),
        tr("alignments"),
        tr("proxies"),
        LeftOutElements::pointClouds(),
        tr("reference elements of containers"),
        tr("the root translation"),
        tr("topology (height references)"),
        tr("optimal boxes of containers"),
        tr("text rotations about x and y"),
        tr("polygon outlines"),
        tr("property values of objects outside the model"),
    };
    QStringList lost;
    for (int kind = 0; kind < LossKindCount; ++kind) {
        if (losses.at(kind) && (!elementsOnly || isElementLoss(kind)))
            lost.append(texts[kind]);
    }
    return lost;
}

// Returns true only for a complete stream; the reason for a false stands in m_result: -1 for a
// missing model or a stream error, 0 for a cancel. After a false the stream may hold part of a
// model, and dropping it is up to the caller.
bool ZriWriterBinary::writeModel(Model* model, QDataStream& stream, basic::IProgress* progress)
{
    if (!model) {
        m_result = basic::ErrorCode(-1, tr("No model"));
        return false;
    }
    // Paired with popProgress at the end; the return for a null model comes before it, so there is
    // nothing to take back then.
    setProgress(progress);
    // Has to come before the first value, so that the whole model is encoded under the same
    // settings.
    setBinaryStreamSettings(stream);
    m_currentModel = model;
    m_writerLabel = model->getMetaData().getProjectFileName();
    // The file holds the whole model.
    m_exportOptions.visibleOnly = false;
    m_exportOptions.keptContainersOnly = false;
    m_exportOptions.firstRootContainerOnly = false;
    m_visibleContainers.clear();
    // The lists must be ready before setUpIdMapping, which numbers the materials from them.
    collectMaterialLists(model);

    bool written = !progressCanceled();
    if (written) {
        progressMessage(tr("(1/6) Writing header ..."));
        writeHeader(model, stream);
        progressMessage(tr("(2/6) Writing ID mapping ..."));
        // Fills the mapping that the next line writes and that the later sections look their
        // indices up in.
        setUpIdMapping(model);
        writeIdMapping(stream);
        progressMessage(tr("(3/6) Writing materials ..."));
        writeMaterialSection(stream);
        progressMessage(tr("(4/6) Writing object hierarchy ..."));
        writeObjectHierarchy(model, stream);
        written = !progressCanceled();
    }
    // The chain stops at the first false, so after a cancel no further section is begun.
    written = written && writeObjectData(model, stream) && writePropertySection(model, stream);
    if (written) {
        // These sections refer to property types by the positions that writePropertySection has
        // just filled in, so they can't move ahead of it.
        stream << qint32(ZrbSets);
        writeIfcSections(stream, {ZrbIfcTypes, ZrbIfcSets}, m_typePositions);
    }
    written = written && !progressCanceled();
    popProgress();
    m_result = written ? basic::ErrorCode(1, QString()) : basic::ErrorCode(0, tr("Aborted"));
    // QDataStream keeps its first error, so one test at the end covers all the writes before it.
    // It turns a success into -1 and leaves the result of a cancel as it is.
    if (written && stream.status() != QDataStream::Ok) {
        m_result = basic::ErrorCode(-1, tr("The model could not be written completely."));
        return false;
    }
    return written;
}

// Compression level 0 streams straight into the file; other levels build the model in memory
// first. The returned code is writeModel's own unless opening, writing, compressing or committing
// the file fails.
basic::ErrorCode ZriWriterBinary::writeModelFile(
    Model* model, const QString& fileName, basic::IProgress* progress, int compressionLevel)
{
    if (!model)
        return basic::ErrorCode(-1, tr("No model"));
    // A file without them would read back as a model that lost them, so none is written.
    const QStringList leftOut = leftOutElements(model);
    if (!leftOut.isEmpty()) {
        m_result = LeftOutElements::refusal(*model, leftOut, QStringLiteral("zrb"));
        return m_result;
    }
    const auto writeFailure = [&](const basic::WholeFile& file) {
        return basic::ErrorCode(
            -1, tr("Could not write file [%1]: %2").arg(fileName, file.errorString()));
    };
    // Uncompressed, the records go to the file as they are written, without a copy of the
    // whole file in memory.
    if (compressionLevel == 0) {
        basic::WholeFile file(fileName);
        if (!file.open(QIODevice::WriteOnly)) {
            m_result = writeFailure(file);
            return m_result;
        }
        QDataStream stream(&file);
        if (!writeModel(model, stream, progress)) {
            // A failed stream is reported with the file's name and error text, which say more than
            // writeModel's message. After a cancel the stream is still Ok and "Aborted" stays.
            if (stream.status() != QDataStream::Ok)
                m_result = writeFailure(file);
            // Gives up the unfinished content instead of committing it.
            file.cancelWriting();
            return m_result;
        }
        // The content counts as written once the commit succeeds, so a failure here replaces the
        // success reported by writeModel.
        if (!file.commitWhole())
            m_result = writeFailure(file);
        return m_result;
    }
    QByteArray bytes;
    {
        // The inner block ends the stream and the buffer, which work on bytes, before bytes is
        // replaced by its compressed form.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        // No file has been opened yet, so a cancel or an error needs no cleaning up here.
        if (!writeModel(model, stream, progress))
            return m_result;
    }
    bytes = basic::compress(bytes, compressionLevel);
    // The written model has at least its section marks, so an empty result can't be a valid one
    // and is taken as a failure.
    if (bytes.isEmpty()) {
        m_result = basic::ErrorCode(-1, tr("The model is too large to be compressed."));
        return m_result;
    }
    basic::WholeFile file(fileName);
    // Tested in this order by short circuit: the commit is reached only if the file opened and
    // took every byte.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()
        || !file.commitWhole()) {
        m_result = writeFailure(file);
    }
    return m_result;
}

void ZriWriterBinary::writeHeader(Model* model, QDataStream& stream) const
{
    const model::MetaData metaData = model->getMetaData();
    // A preset export time makes the header repeatable; without one, each write carries the
    // current time.
    const QDateTime created = m_exportTime.isValid() ? m_exportTime : QDateTime::currentDateTime();
    stream << qint32(ZrbHeader);
    writeText(stream, metaData.getSourceModelID());
    writeText(stream, metaData.getExportCreatedBy());
    writeText(stream, metaData.getSourceApp());
    writeText(stream, metaData.getSourceFormat());
    writeText(stream, created.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    // Joins name and version in one field: "A" and "2" give "A##2". The separator is written even
    // if both are empty.
    writeText(stream,
        metaData.getExportFormatName() + QStringLiteral("##") + metaData.getExportFormatVersion());
    writeText(stream, metaData.getSourceFileName());
}

void ZriWriterBinary::writeIdMapping(QDataStream& stream) const
{
    // The number of pairs goes first. Each pair carries its index, so the order of the pairs has
    // no meaning.
    stream << qint32(ZrbIdMapping) << qint32(count());
    for (auto it = indexes().cbegin(); it != indexes().cend(); ++it) {
        writeText(stream, it.key());
        stream << qint32(it.value());
    }
}

// Writes the materials of the main list; foreign ones have a number in the mapping but no record
// here. The debug lines go to the log and leave the stream untouched.
void ZriWriterBinary::writeMaterialSection(QDataStream& stream)
{
    qDebug().noquote() << QStringLiteral("<%1>").arg(QLatin1String(materialSignature));
    stream << qint32(ZrbMaterials);
    qDebug().noquote() << QStringLiteral("%1 materials").arg(m_materialList.size());
    stream << qint32(m_materialList.size());
    for (const Material* material : qAsConst(m_materialList)) {
        stream << objectIndex(material->getID());
        writeText(stream, material->getName());
        writeColour(stream, material->getAmbient());
        writeColour(stream, material->getDiffuse());
        writeColour(stream, material->getSpecular());
        stream << material->getTransparency() << material->getShininess();
        // A material without texture still writes a byte array, so the records all have the same
        // fields.
        stream << (material->hasTexture() ? material->getTextureData("PNG") : QByteArray());
    }
    qDebug().noquote() << QStringLiteral("</%1>").arg(QLatin1String(materialSignature));
}

// Object hierarchy ---------------------------------------------------------------------------

void ZriWriterBinary::writeObjectHierarchy(Model* model, QDataStream& stream)
{
    // The root containers are gathered first because their number precedes them. Other children of
    // the root are logged and skipped: a root with two containers and a loose surface writes the
    // count 2.
    const model::IContainer* root = model->getRootContainer();
    QList<const GeometricContainer*> containers;
    for (int i = 0; i < root->countedChildCount(); ++i) {
        if (const auto* container = as<GeometricContainer>(root->childAt(i)))
            containers.append(container);
        else
            qDebug().noquote() << "ERROR: not a root container!";
    }
    stream << qint32(ZrbHierarchy) << qint32(containers.size());
    for (const GeometricContainer* container : qAsConst(containers)) {
        stream << qint32(ZrbRoot) << objectIndex(container->getID());
        writeText(stream, container->getName());
        // Has to equal the number of records that writeChildren then writes on this level.
        stream << qint32(countChildRecords(container));
        writeChildren(container, stream);
    }
}

// Counts what writeChildren writes for one container. Surfaces are written flat with their parts
// and count with them, while an inner container counts as one because it carries its own count. A
// surface with two openings, a container with five children and a lines object give 3 + 1 + 1 = 5.
int ZriWriterBinary::countChildRecords(const model::IContainer* container) const
{
    int count = 0;
    for (int i = 0; i < container->countedChildCount(); ++i) {
        const model::IContainerObject* child = container->childAt(i);
        if (const auto* surface = as<Surface>(child))
            count += 1 + countSurfacesBelow(surface);
        else if (as<GeometricContainer>(child) || as<domainGeometry3D::GenericElement>(child)
            || as<domainGeometry3D::ObjectLines>(child) || as<domainGeometry3D::ObjectText>(child))
            count += 1;
    }
    return count;
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void ZriWriterBinary::writeChildren(const model::IContainer* container, QDataStream& stream)
{
    // Each record starts with its kind, and the records of an inner container follow directly
    // after its child count, before the next sibling.
    for (int i = 0; i < container->countedChildCount(); ++i) {
        const model::IContainerObject* child = container->childAt(i);
        if (const auto* inner = as<GeometricContainer>(child)) {
            stream << qint32(ZrbContainer) << objectIndex(inner->getID());
            writeText(stream, inner->getName());
            stream << inner->isComposite() << qint32(countChildRecords(inner));
            writeChildren(inner, stream);
        } else if (const auto* generic = as<domainGeometry3D::GenericElement>(child)) {
            stream << qint32(ZrbGeneric) << objectIndex(generic->getID());
            writeText(stream, generic->getName());
        } else if (const auto* surface = as<Surface>(child)) {
            // A surface directly below a container has no host surface, which -1 expresses.
            writeSurfaceRecords(surface, -1, stream);
        } else if (const auto* lines = as<domainGeometry3D::ObjectLines>(child)) {
            stream << qint32(ZrbLines) << objectIndex(lines->getID());
            writeText(stream, lines->getName());
            stream << materialIndex(*lines);
        } else if (const auto* text = as<domainGeometry3D::ObjectText>(child)) {
            stream << qint32(ZrbText) << objectIndex(text->getID());
            writeText(stream, text->getName());
            stream << materialIndex(*text);
        }
    }
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void ZriWriterBinary::writeSurfaceRecords(
    const Surface* surface, qint32 hostIndex, QDataStream& stream) const
{
    // The parts follow as records on the same level and point back to their parent. A surface with
    // index 7 and an opening with index 8 give a record 7 with host -1 and a record 8 with host 7.
    const qint32 index = objectIndex(surface->getID());
    stream << qint32(ZrbSurface) << index;
    writeText(stream, surface->getName());
    stream << materialIndex(*surface) << surface->isOpening() << hostIndex;
    for (int i = 0; i < surface->countedChildCount(); ++i) {
        if (const auto* part = as<Surface>(surface->childAt(i)))
            writeSurfaceRecords(part, index, stream);
    }
}

// Object data --------------------------------------------------------------------------------

bool ZriWriterBinary::writeObjectData(Model* model, QDataStream& stream)
{
    progressMessage(tr("(5/6) Writing object data ..."));
    // Only the root containers have records in the hierarchy, so only what lies below them
    // has data.
    const model::IContainer* root = model->getRootContainer();
    // All records are collected before writing, since their total comes first and the batches need
    // access by position.
    QVector<ZrbDataRecord> records;
    for (int i = 0; i < root->countedChildCount(); ++i) {
        if (const auto* container = as<GeometricContainer>(root->childAt(i)))
            collectDataRecords(container, records);
    }
    m_objectCounter = 0;
    m_dataRecordTotal = records.size();
    stream << qint32(ZrbObjectData) << qint32(m_dataRecordTotal);
    // The counter is 0 here, so this call reports 0 of the total and tests for a cancel before any
    // record is formatted.
    if (!reportDataProgress())
        return false;
    // The first function weighs a record for cutting the batches, the second formats it into the
    // stream it is handed rather than into the file's stream. Formatting only reads the writer and
    // the records.
    RecordBatches batches(
        stream, [&records](int i) { return recordWeight(records.at(i)); },
        [this, &records](
            int i, QDataStream& recordStream) { writeDataRecord(records.at(i), recordStream); });
    // Counts the records from first up to, but not including, end. It returns false on a cancel,
    // which is checked at each multiple of the status interval, not just once per batch.
    return batches.write(records.size(), [this](int first, int end) {
        for (int i = first; i < end; ++i) {
            countRecord();
            if (!reportDataProgress())
                return false;
        }
        return true;
    });
}

// With 120 records the message and the cancel test come at 0, 50 and 100; in between the answer is
// true without a test.
bool ZriWriterBinary::reportDataProgress()
{
    if (m_objectCounter % dataStatusEvery == 0) {
        progressMessage(tr("Write object data %1/%2").arg(m_objectCounter).arg(m_dataRecordTotal));
        return !progressCanceled();
    }
    return true;
}

void ZriWriterBinary::countRecord()
{
    ++m_objectCounter;
    // Keeps the division from a total of zero; 25 of 100 records give 0.25.
    if (m_dataRecordTotal > 0)
        progressValue(double(m_objectCounter) / m_dataRecordTotal);
}

void ZriWriterBinary::writeDataRecord(const ZrbDataRecord& record, QDataStream& stream) const
{
    if (record.surface) {
        // The index is the one from the surface's hierarchy record, which ties the geometry to its
        // name and material there.
        stream << qint32(ZrbSurfaceData) << objectIndex(record.surface->getID());
        record.surface->writeBinary(stream, geometry3D::Point(0, 0, 0));
    } else if (record.lines) {
        writeDataLines(record.lines, stream);
    } else {
        writeDataText(record.text, stream);
    }
}

void ZriWriterBinary::writeDataLines(
    const domainGeometry3D::ObjectLines* lines, QDataStream& stream) const
{
    // The vertices come first with their number, then the lines with theirs, two 32-bit numbers
    // for each line.
    stream << qint32(ZrbLinesData) << objectIndex(lines->getID())
           << qint32(lines->getVertexCount());
    for (int i = 0; i < lines->getVertexCount(); ++i)
        stream << lines->vertexAt(i);
    stream << qint32(lines->getLines().size());
    for (const domainGeometry3D::ObjectLines::Line line : lines->getLines())
        stream << qint32(line.first) << qint32(line.second);
}

void ZriWriterBinary::writeDataText(
    const domainGeometry3D::ObjectText* text, QDataStream& stream) const
{
    // An item without position has no place in the block.
    QVector<const domainGeometry3D::TextItem*> placed;
    // Filtered before writing because the number of items precedes them: of three items with one
    // lacking a position, 2 is written and two items follow.
    for (const domainGeometry3D::TextItem& item : text->getItems()) {
        if (text->getVertex(item.position))
            placed.append(&item);
    }
    stream << qint32(ZrbTextData) << objectIndex(text->getID()) << qint32(placed.size());
    for (const domainGeometry3D::TextItem* item : qAsConst(placed)) {
        // Can't be null, as the filter above kept only items whose vertex exists.
        const geometry3D::Point& position = *text->getVertex(item->position);
        writeText(stream, item->text);
        // Height and turn are narrowed to float. The turns about x and y are not part of the
        // record; losesData names them when they matter.
        stream << float(item->height) << float(item->rz) << position.x << position.y << position.z;
    }
}

// Properties ---------------------------------------------------------------------------------

bool ZriWriterBinary::writePropertySection(Model* model, QDataStream& stream)
{
    progressMessage(tr("(6/6) Writing properties ..."));
    model::Repository& repository = *model->getRepository();
    QHash<QString, model::PropertyTypeKey> keys;
    repository.getPropertyTypes(keys);
    QStringList keyTexts = keys.keys();
    // Sorted by the repository's type index, because the order of the hash could differ between
    // runs and the values refer to positions in this list.
    std::sort(keyTexts.begin(), keyTexts.end(), [&repository](const QString& a, const QString& b) {
        return repository.findPropertyTypeIndex(a) < repository.findPropertyTypeIndex(b);
    });

    m_typePositions.clear();
    stream << qint32(ZrbProperties) << qint32(ZrbTypeList) << qint32(keyTexts.size());
    for (const QString& keyText : qAsConst(keyTexts)) {
        // The size before the insertion is the position: the first type gets 0, the second 1. That
        // matches the order of the records written in this loop.
        m_typePositions.insert(keyText, m_typePositions.size());
        const model::PropertyTypeKey& key = keys.value(keyText);
        // A key without a known type is still written, with the name from the key and an empty
        // unit, so the positions stay without gaps.
        const model::PropertyType* type = model::PropertyType::lookupByKey(key);
        writeText(stream, type ? type->getName() : key.getName());
        stream << qint32(key.getDataType());
        writeText(stream, type ? type->getUnit() : QString());
        // Only this data type has the extra text field, so the length of a type record depends on
        // the data type written before it. An empty text becomes "unknown".
        if (key.getDataType() == model::DataTypeUnknown) {
            const QString text = type ? type->getDataTypeText() : QString();
            writeText(stream, text.isEmpty() ? QStringLiteral("unknown") : text);
        }
    }

    QHash<QString, QVector<model::IProperty*>> values;
    repository.getAllProperties(values);
    // The values are counted over all objects first, since the total precedes them.
    int total = 0;
    for (const QVector<model::IProperty*>& objectValues : qAsConst(values))
        total += objectValues.size();
    stream << qint32(ZrbValueList) << qint32(total);
    int written = 0;
    for (const QString& id : objectsWithValues(repository, values)) {
        const qint32 index = objectIndex(id);
        for (const model::IProperty* value : values.value(id)) {
            // Counting starts at 1, so the message and the cancel test come at 500, 1000 and so
            // on, before that value is written. On a cancel the list stays shorter than its total,
            // and writeModel reports the abort.
            if (++written % propertyStatusEvery == 0) {
                progressMessage(tr("Write property %1/%2").arg(written).arg(total));
                if (progressCanceled())
                    return false;
            }
            // A value whose key is not among the listed types gets the type position -1.
            stream << qint32(m_typePositions.value(value->getKeyString(), -1)) << index
                   << value->getValue();
        }
    }
    return true;
}

} // namespace datamodelZri
