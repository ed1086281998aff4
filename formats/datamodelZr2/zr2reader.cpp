/*
 * Reads a zr2 stream into the model that a factory builds, section after section in the order of
 * the tags. The identifier table turns the indices used by later records into identifiers; the
 * hierarchy then creates the elements and notes them by index, the object data give them their
 * geometry, and the property values are attached last. A negative status from a section reader
 * ends the run, and the first error text is the one kept. When the stream's bytes are in memory,
 * several steps decode straight from them and give back the pages already passed.
 */
#include "zr2reader.h"

#include "factory.h"
#include "zr2format.h"

#include <datamodelZri/binaryfilesource.h>
#include <datamodelZri/binarysurfacereads.h>
#include <datamodelZri/elementcast.h>
#include <datamodelZri/heldlinesandtexts.h>
#include <datamodelZri/heldsurfaces.h>
#include <datamodelZri/propertyvaluetaker.h>
#include <datamodelZri/zribinary.h>

#include <domainGeometry3D/alignmentstationparts.h>
#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <model/globalproject.h>
#include <model/metadata.h>
#include <model/project.h>
#include <model/propertydata.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <basic/folderfile.h>
#include <basic/mathutils.h>
#include <basic/textutils.h>

#include <basic/filenumbers.h>
#include <geometry/box2d.h>
#include <geometry/obb.h>

#include <QDir>
#include <QIODevice>
#include <QtDebug>

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <optional>
#include <typeinfo>

namespace datamodelZr2 {

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Material;

namespace {

using namespace datamodelZri::recordBytes;
// The least a child record takes up: its kind, its index and the length of its name, 4 bytes each.
// A child count is checked against it, so 120 remaining bytes can announce 10 children at most.
constexpr qint64 childBytes = 4 + 4 + 4;
// The bytes of a mapped file passed in a section before they are given back.
constexpr qint64 passedBytes = 1 << 20;

// The object kinds allowed below each parent, as bits.
constexpr int bit(qint32 kind)
{
    // Check the range of the kind before calling this, as readChildren does: a shift by a negative
    // or too large number is undefined. SurfaceKind, 3, gives 8.
    return 1 << kind;
}
// The top-level kind is in none of these masks, so such a container is accepted only by
// readObjects. A surface takes nothing but surfaces, and a proxy takes what a container takes
// except further containers.
constexpr int containerChildren = bit(ContainerKind) | bit(GenericKind) | bit(SurfaceKind)
    | bit(TextKind) | bit(LinesKind) | bit(ProxyKind) | bit(PointKind) | bit(AlignmentKind);
constexpr int surfaceChildren = bit(SurfaceKind);
constexpr int proxyChildren = containerChildren & ~bit(ContainerKind);

} // namespace

// The bounded reads of the native binary formats. Between useBytes and stopBytes the values
// and texts are decoded from the stream's bytes in memory, as the stream would read them: the
// first that does not arrive whole fails, and so does every read after it.
class Zr2Input : public datamodelZri::StreamInput
{
public:
    using StreamInput::StreamInput;

    // bytes: the stream's bytes from its start, or null when they are not in memory (the
    // stream is read then).
    void useBytes(const char* bytes, qint64 size)
    {
        // When decoding in place is not possible, m_bytes stays null and the reads below go on
        // using the stream, so callers need not tell the two cases apart.
        if (!datamodelZri::decodesInPlace(*this, bytes, size))
            return;
        // From here on the stream's device stays where it is and only m_at advances, until
        // stopBytes seeks. Code that reads from stream() directly in between would start at the
        // old position.
        m_at = StreamInput::position();
        m_size = size;
        m_bytes = bytes;
        m_failed = false;
    }
    // The stream is put where the reads have come to; false when a read failed or the stream
    // cannot go there.
    bool stopBytes()
    {
        if (!m_bytes)
            return ok();
        // Cleared even after a failure, so that the input is back to reading the stream whatever
        // the result.
        m_bytes = nullptr;
        return !m_failed && stream().device()->seek(m_at);
    }

    qint64 position() const { return m_bytes ? m_at : StreamInput::position(); }
    qint64 left() const { return m_bytes ? m_size - m_at : StreamInput::left(); }

    // A template cannot override a base method, it only hides it: code that takes a StreamInput&
    // reads the stream itself, not the bytes in memory. Such code must not be called between
    // useBytes and stopBytes.
    template <typename T> bool read(T& value)
    {
        if (!m_bytes)
            return StreamInput::read(value);
        return decode(value);
    }
    bool readCount(qint32& count, qint64 itemBytes)
    {
        if (!m_bytes)
            return StreamInput::readCount(count, itemBytes);
        qint32 declared = 0;
        // The count is read first, so left() no longer includes the count's own bytes and the
        // number is measured against what can really hold the items.
        return read(declared) && datamodelZri::countWithin(declared, left(), itemBytes, count);
    }
    bool readString(QString& text)
    {
        if (!m_bytes)
            return StreamInput::readString(text);
        // Once a read has failed, textAt is not called any more and the text keeps its old
        // content, whereas the numeric reads set their value to zero.
        m_failed = m_failed || !datamodelZri::textAt(m_bytes, m_size, m_at, text);
        return !m_failed;
    }

private:
    template <typename T> bool take(T& value)
    {
        // With a size of 12 and m_at at 8, a double finds only 4 of its 8 bytes: the read fails,
        // the value becomes 0 and m_at stays at 8. A 4-byte integer would still fit there, but
        // m_failed makes it fail too, so a record is never pieced together from shifted bytes.
        m_failed = m_failed || m_size - m_at < qint64(sizeof(T));
        if (m_failed) {
            value = T();
            return false;
        }
        value = basic::plainFromBigEndian<T>(m_bytes + m_at);
        m_at += qint64(sizeof(T));
        return true;
    }
    bool decode(qint32& value) { return take(value); }
    // A truth value takes one byte in the stream, and any byte but 0 counts as true.
    bool decode(bool& value)
    {
        qint8 byte = 0;
        const bool read = take(byte);
        value = byte != 0;
        return read;
    }
    // The 8 bytes are first taken as an integer, on which the change of byte order works, and only
    // then turned into a double.
    bool decode(double& value)
    {
        quint64 bits = 0;
        const bool read = take(bits);
        value = basic::plainFromBits<double>(bits);
        return read;
    }

    const char* m_bytes = nullptr;
    qint64 m_size = 0;
    qint64 m_at = 0;
    bool m_failed = false;
};

Zr2Reader::Zr2Reader(domainGeometry3D::Project* project)
    : m_project(project)
{
}

Zr2Reader::~Zr2Reader() = default;

// Keeps the text of the first failure, since later ones are mostly its consequences. The result is
// -1 in every case; a caller that reports another code ignores it and returns its own.
int Zr2Reader::fail(const QString& text)
{
    if (m_error.isEmpty())
        m_error = text;
    return -1;
}

// An index that the table does not know gives an empty identifier instead of an error; the callers
// decide what that means. Materials use the identifier as it stands in the table.
QString Zr2Reader::materialId(qint32 index) const
{
    return m_ids.value(index);
}

// Unlike materials, objects get the name space of the import options. An empty identifier stays
// empty and is not qualified, because readProperties recognises an unknown object by it.
QString Zr2Reader::objectId(qint32 index) const
{
    const QString id = materialId(index);
    return id.isEmpty() ? id : basic::qualifiedName(id, m_factory->options.nameSpace);
}

// Notes the element that was just created for an index, so that objectOf can return it later
// without a lookup. Call it once after each creation and before anything else is added to the
// repository, since it judges by the number of objects.
void Zr2Reader::placed(qint32 index, const QString& id, model::Element* element)
{
    if (!m_factory->model)
        return;
    model::Repository& repository = *m_factory->model->getRepository();
    m_places.made(index, id, repository);
    // One object more is what a new identifier gives; anything else may have replaced or
    // taken out an object noted before.
    const int count = repository.objectCount();
    // With 10 objects noted, a new identifier makes 11 and the earlier notes stay valid. If the
    // count is still 10, the table changed in another way: the change number goes up, and all
    // elements noted before are looked up again when needed.
    if (count != m_objectCount + 1)
        ++m_tableChanges;
    m_objectCount = count;
    // The indices of a table are counted from 0 or 1; objects of others are looked up.
    if (!element || index < 0 || index > m_ids.size())
        return;
    // The index was checked against the identifier table above, so a damaged index cannot make
    // this list grow beyond the size of that table.
    if (size_t(index) >= m_made.size())
        m_made.resize(size_t(index) + 1);
    m_made[size_t(index)] = {element, m_tableChanges};
}

// For changes to the repository that do not go through placed(). It makes every element noted so
// far invalid at once, without touching the list, and takes the present object count as the new
// base for placed().
void Zr2Reader::tableChanged()
{
    ++m_tableChanges;
    m_objectCount = m_factory->model ? m_factory->model->getRepository()->objectCount() : 0;
}

model::Element* Zr2Reader::objectOf(qint32 index, const QString& id) const
{
    model::Repository* repository = m_factory->model->getRepository();
    // The repository filed the element under the identifier when the hierarchy made it; while
    // no object was replaced or taken out since, it is the one filed there.
    if (index >= 0 && size_t(index) < m_made.size()) {
        // A noted element is used only when no change was counted since it was noted and the
        // repository still holds the expected number of objects. Otherwise the identifier decides,
        // and the result may be null, which readDataRecord checks.
        const Made& made = m_made[size_t(index)];
        if (made.element && made.tableChanges == m_tableChanges
            && repository->objectCount() == m_objectCount) {
            return made.element;
        }
    }
    return repository->getObject(id);
}

void Zr2Reader::reportPosition(const Zr2Input& input) const
{
    // The share of the stream that has been passed, from 0 to 1; an empty stream gives 0 instead
    // of a division by zero.
    progressValue(input.size() > 0 ? double(input.position()) / input.size() : 0.0);
}

// Returns true only when all sections were read. After a cancel the result is false as well, but
// no error text is set, which is how the two can be told apart.
bool Zr2Reader::readModel(Factory* factory, QDataStream& stream, basic::IProgress* progress)
{
    m_factory = factory;
    m_error.clear();
    m_transformation = m_factory->options.getTransformation();
    // The list holds plain pointers to elements of the model read before, so it must be empty
    // before a new model is begun.
    m_made.clear();
    setProgress(progress);
    datamodelZri::setBinaryStreamSettings(stream);
    Zr2Input input(stream);
    // One line for each section, found by the tag less that of the header: MaterialSection, 3,
    // takes the third entry. A further tag inside the loop's range needs an entry here.
    static const char* const lines[] = {
        QT_TR_NOOP("-%1- Reading header ..."),
        QT_TR_NOOP("-%1- Reading ID mapping ..."),
        QT_TR_NOOP("-%1- Reading materials ..."),
        QT_TR_NOOP("-%1- Reading object hierarchy ..."),
        QT_TR_NOOP("-%1- Reading object data ..."),
        QT_TR_NOOP("-%1- Reading properties ..."),
        QT_TR_NOOP("-%1- Reading sets ..."),
    };
    bool complete = true;
    for (int section = HeaderSection; section <= SetSection && complete; ++section) {
        progressMessage(tr(lines[section - HeaderSection]).arg(section));
        reportPosition(input);
        // A cancel is noticed before the section starts, so no part of it is read. Longer sections
        // ask again while they run.
        complete = !progressCanceled() && readSection(input, section) >= 0;
        // The pages of a mapped file go back as the sections are passed.
        if (m_source)
            m_source->releaseBefore(input.position());
    }
    // An incomplete model is not finished by the factory. popProgress, however, runs on both ways,
    // to match setProgress above.
    if (complete) {
        progressValue(1.0);
        m_factory->finishModel();
    }
    popProgress();
    return complete;
}

int Zr2Reader::readSection(Zr2Input& input, int section)
{
    switch (section) {
    case HeaderSection:
        return readHeader(input);
    case IdMappingSection:
        return readIdMapping(input);
    case MaterialSection:
        return readMaterials(input);
    case ObjectSection: {
        // The records of the hierarchy are decoded where the stream's bytes lie, when at hand.
        input.useBytes(m_source ? m_source->data() : nullptr, m_source ? m_source->size() : 0);
        const int status = readObjects(input);
        // stopBytes stands first in the condition because it must run even when the hierarchy
        // failed: it puts the input back on the stream. Its own failure is reported only if there
        // was no earlier one.
        if (!input.stopBytes() && status >= 0)
            return fail(tr("The object hierarchy is incomplete."));
        return status;
    }
    case ObjectDataSection:
        return readObjectData(input);
    case PropertySection:
        return readProperties(input);
    default:
        return readSets(input);
    }
}

// Header and identifiers ---------------------------------------------------------------------

int Zr2Reader::readHeader(Zr2Input& input)
{
    qint32 tag = 0;
    // Another kind of file is turned away here, before initModel has created a model for it.
    if (!input.read(tag) || tag != HeaderSection)
        return fail(tr("The file does not begin with a zr2 header."));
    m_factory->initModel();
    // The seven texts have a fixed order and are all read before any is used, so an incomplete
    // header sets no metadata.
    QString texts[7];
    for (QString& text : texts) {
        if (!input.readString(text))
            return fail(tr("The header is incomplete."));
    }
    model::MetaData& metaData = m_factory->model->getMetaData();
    metaData.setSourceModelID(texts[0]);
    metaData.setExportCreatedBy(texts[1]);
    QString first;
    QString second;
    splitHeaderText(texts[2], first, &second);
    metaData.setSourceApp(first);
    // A second field that is absent leaves the string null, and the metadata then keep their
    // value.
    if (!second.isNull())
        metaData.setSourceFormat(second);
    geometry3D::Point translation;
    // This field has two uses. With the JSON marker it is a translation, which must parse and lie
    // within the site limits, or the file is refused; without it, it is the source format and
    // replaces one taken from the third text.
    if (texts[3].startsWith(jsonMarker())) {
        if (!parseTranslationText(texts[3], translation))
            return fail(tr("The header's translation is damaged."));
    } else {
        metaData.setSourceFormat(texts[3]);
    }
    metaData.setExportCreated(QDateTime::fromString(texts[4], Qt::ISODate));
    // Reset, because the split leaves the second field alone when there is no separator; the
    // source format from the third text would otherwise be taken for the format version.
    second = QString();
    splitHeaderText(texts[5], first, &second);
    metaData.setExportFormatName(first);
    if (!second.isNull())
        metaData.setExportFormatVersion(second);
    metaData.setSourceFileName(texts[6]);
    metaData.setImported(QDateTime::currentDateTime());
    metaData.setImportedBy(m_factory->options.importedBy);
    return 0;
}

int Zr2Reader::readIdMapping(Zr2Input& input)
{
    qint32 tag = 0;
    if (!input.read(tag) || tag != IdMappingSection)
        return fail(tr("The identifier table is missing."));
    switch (readIds(input)) {
    case datamodelZri::RecordStatus::CountTooLarge:
        return fail(tr("The identifier table's count does not fit the file."));
    case datamodelZri::RecordStatus::Damaged:
        return fail(tr("The identifier table is incomplete."));
    default:
        // The indices of a table are counted from 0 or 1.
        m_places = datamodelZri::ObjectPlaces(m_ids.size());
        // The size of the table serves as an estimate of the objects to come, so that the
        // repository can make room once, before the hierarchy fills it.
        if (m_factory->model)
            m_factory->model->getRepository()->reserveObjects(m_ids.size());
        return 0;
    }
}

datamodelZri::RecordStatus Zr2Reader::readIds(Zr2Input& input)
{
    const char* bytes = m_source ? m_source->data() : nullptr;
    const qint64 size = m_source ? m_source->size() : 0;
    return datamodelZri::readIdTable(input, bytes, size, m_ids);
}

// Materials --------------------------------------------------------------------------------------

int Zr2Reader::readMaterials(Zr2Input& input)
{
    qint32 tag = 0;
    if (!input.read(tag) || tag != MaterialSection)
        return fail(tr("The material section is missing."));
    qint32 count = 0;
    if (!input.readCount(count, materialBytes))
        return fail(tr("The material count does not fit the file."));
    for (qint32 i = 0; i < count; ++i) {
        datamodelZri::MaterialRecord record;
        if (!record.read(input))
            return fail(tr("Material record %1 is damaged.").arg(i + 1));
        // Created under the plain identifier, without the name space; surfaceMaterial and
        // readElement look materials up in the same form.
        Material* material = m_factory->createMaterial(materialId(record.index), record.name);
        record.applyTo(*material);
        // A null texture means that the material has none. The result of readTexture is not used
        // on purpose of the load: a missing or unreadable image is reported, and the material and
        // the rest of the model are still read.
        if (!record.texture.isNull())
            readTexture(material, record.texture);
    }
    return 0;
}

bool Zr2Reader::readTexture(Material* material, const QByteArray& texture)
{
    // The field holds either the image data themselves or, behind the marker, a file name:
    // "##TEXTUREFILE##wood.png" stands for wood.png.
    if (!texture.startsWith(textureFileMarker())) {
        if (material->setTextureData(texture, nullptr))
            return true;
        progressError(tr("Could not set texture data to material '%1'!").arg(material->getName()));
        return false;
    }
    const QString fileName = QString::fromUtf8(texture.mid(textureFileMarker().size()));
    // The folder of the file is searched first, then the .textures folder of the project, if there
    // is one. The first file that can be read and that the material accepts as an image is taken.
    QStringList folders {m_fileFolder};
    model::IGlobalProject* global = m_project ? m_project->getGlobalProject() : nullptr;
    if (global)
        folders.append(QDir(global->getProjectDirectory()).filePath(QStringLiteral(".textures")));
    // A name from the file does not lead out of its folder, nor through a link out of it.
    for (const QString& folder : qAsConst(folders)) {
        const basic::FolderPath path = basic::pathInFolder(folder, fileName);
        QByteArray contents;
        // A file whose contents the material refuses does not end the search; the next folder may
        // hold a usable one. The path is set on the material only after its data were accepted.
        if (basic::readFileInFolder(path, contents)
            && material->setTextureData(contents, nullptr)) {
            material->setTextureFile(path);
            return true;
        }
    }
    progressError(tr("Could not find texture image file [%1] for material '%2'!")
                      .arg(fileName, material->getName()));
    return false;
}

// Object hierarchy
// ----------------------------------------------------------------------------------

int Zr2Reader::readObjects(Zr2Input& input)
{
    qint32 tag = 0;
    if (!input.read(tag) || tag != ObjectSection)
        return fail(tr("The object hierarchy section is missing."));
    // Takes the present number of objects as the base, so that the first call of placed() compares
    // with the right count.
    tableChanged();
    qint32 count = 0;
    if (!input.readCount(count, intBytes))
        return fail(tr("The count of top-level containers does not fit the file."));
    for (qint32 i = 0; i < count; ++i) {
        qint32 kind = 0;
        if (!input.read(kind))
            return fail(tr("The object hierarchy is incomplete."));
        // An entry of another kind consists of its kind alone here, and the loop goes on with the
        // next one. Below the top level an unexpected kind is an error instead.
        if (kind != TopLevelContainerKind)
            continue;
        const int status = readRootContainer(input);
        if (status < 0)
            return status;
    }
    return 0;
}

int Zr2Reader::readRootContainer(Zr2Input& input)
{
    qint32 index = 0;
    QString name;
    if (!input.read(index) || !input.readString(name))
        return fail(tr("A top-level container record is damaged."));
    const QString id = objectId(index);
    GeometricContainer* container = m_factory->createContainer(nullptr, id, name, false, QString());
    // placed() follows the creation directly, here and in the other readers, because children or
    // other objects added in between would spoil its comparison of counts.
    placed(index, id, container);
    return readChildren(
        input, container, containerChildren, 1, "int Zr2Reader::readRootContainer(Zr2Input&)");
}

// Reads the children of one parent, depth first: readChild passes containers, surfaces and proxies
// to readers that call this method again for their own children. The signature only serves the
// diagnostic output.
int Zr2Reader::readChildren(
    Zr2Input& input, model::IContainer* parent, int allowedKinds, int depth, const char* signature)
{
    // Every level of the hierarchy is a level of nested calls, so the limit also keeps a damaged
    // file from using up the call stack. Counting starts with 1 below a top-level container.
    if (depth > datamodelZri::maxHierarchyDepth)
        return fail(tr("The object hierarchy is nested too deeply."));
    qint32 count = 0;
    if (!input.readCount(count, childBytes))
        return fail(tr("A child count does not fit the file."));
    for (qint32 i = 0; i < count; ++i) {
        if (m_source && i % 64 == 0)
            m_source->releaseBefore(input.position(), passedBytes);
        qint32 kind = 0;
        if (!input.read(kind))
            return fail(tr("The object hierarchy is incomplete."));
        // The range is tested first because bit() needs a valid shift. Kinds inside the range can
        // still be unknown: 4 gives the bit 16, which is in no mask.
        if (kind < 0 || kind > AlignmentKind || !(allowedKinds & bit(kind))) {
            // The record's length is unknown: what follows cannot be read.
            if (allowedKinds == surfaceChildren)
                qDebug().noquote() << QStringLiteral("<%1> SURFACE WITH WRONG CHILD OBJECT TYPE!")
                                          .arg(QLatin1String(signature));
            else
                qDebug().noquote() << QStringLiteral("<%1> UNFORESEEN CASE, WRONG OBJECT TYPE !")
                                          .arg(QLatin1String(signature));
            return fail(tr("Unknown object kind %1 in the object hierarchy.").arg(kind));
        }
        const int status = readChild(input, kind, parent, depth + 1);
        if (status < 0)
            return status;
    }
    return 0;
}

// Only the first three kinds can have children and therefore need the depth. The others, which
// readChildren has already checked against the mask, end at readElement.
int Zr2Reader::readChild(Zr2Input& input, qint32 kind, model::IContainer* parent, int depth)
{
    switch (kind) {
    case ContainerKind:
        return readContainer(input, parent, depth);
    case SurfaceKind:
        return readObject3D(input, parent, depth);
    case ProxyKind:
        return readProxy(input, parent, depth);
    default:
        return readElement(input, kind, parent);
    }
}

int Zr2Reader::readContainer(Zr2Input& input, model::IContainer* parent, int depth)
{
    qint32 index = 0;
    QString name;
    bool composite = false;
    qint32 geometryIndex = -1;
    if (!input.read(index) || !input.readString(name) || !input.read(composite)
        || !input.read(geometryIndex)) {
        return fail(tr("A container record is damaged."));
    }
    const QString id = objectId(index);
    GeometricContainer* container
        = m_factory->createContainer(parent, id, name, composite, objectId(geometryIndex));
    placed(index, id, container);
    // Progress and cancelling are looked at only for containers directly below a top-level one,
    // which keeps the cost low in deep hierarchies. A cancel returns -1 without an error text.
    if (m_factory->model->isTopLevelContainer(dynamic_cast<GeometricContainer*>(parent))) {
        reportPosition(input);
        if (progressCanceled())
            return -1;
    }
    return readChildren(input, container, containerChildren, depth,
        "int Zr2Reader::readContainer(Zr2Input&, IContainer*, int)");
}

// Looks in the model being read first and then in the default model of the project, so a surface
// may use a material that the file does not define. An empty identifier is not looked for in the
// default model.
Material* Zr2Reader::surfaceMaterial(const QString& id) const
{
    if (Material* material = m_factory->getMaterial(id))
        return material;
    if (m_project && m_project->getDefaultModel() && !id.isEmpty())
        return m_project->getDefaultModel()->getMaterialById(id);
    return nullptr;
}

int Zr2Reader::readObject3D(Zr2Input& input, model::IContainer* parent, int depth)
{
    qint32 index = 0;
    QString name;
    qint32 material = -1;
    bool opening = false;
    if (!input.read(index) || !input.readString(name) || !input.read(material)
        || !input.read(opening)) {
        return fail(tr("A surface record is damaged."));
    }
    const QString id = objectId(index);
    domainGeometry3D::Surface* surface = m_factory->createObject3D(parent, id, name, opening);
    placed(index, id, surface);
    // An index without a material gives a null material here; that is not treated as damage.
    m_factory->setElementMaterial(surface, surfaceMaterial(materialId(material)));
    return readChildren(input, surface, surfaceChildren, depth,
        "int Zr2Reader::readObject3D(Zr2Input&, IContainer*, int)");
}

int Zr2Reader::readProxy(Zr2Input& input, model::IContainer* parent, int depth)
{
    qint32 index = 0;
    QString name;
    qint32 target = -1;
    if (!input.read(index) || !input.readString(name) || !input.read(target))
        return fail(tr("A proxy record is damaged."));
    const QString id = objectId(index);
    // The target is passed on as an identifier, not as an element, so this reader does not check
    // whether it exists.
    domainGeometry3D::GeometricProxy* proxy
        = m_factory->createProxy(parent, id, name, objectId(target));
    placed(index, id, proxy);
    return readChildren(input, proxy, proxyChildren, depth,
        "int Zr2Reader::readProxy(Zr2Input&, IContainer*, int)");
}

int Zr2Reader::readElement(Zr2Input& input, qint32 kind, model::IContainer* parent)
{
    qint32 index = 0;
    QString name;
    if (!input.read(index) || !input.readString(name))
        return fail(tr("An element record is damaged."));
    const QString id = objectId(index);
    // A generic element has no material index in its record. Reading one here would take the first
    // bytes of the next record and shift everything after it.
    if (kind == GenericKind) {
        placed(index, id, m_factory->createGenericObject(parent, id, name));
        return 0;
    }
    qint32 materialIndex = -1;
    if (!input.read(materialIndex))
        return fail(tr("An element record is damaged."));
    Material* material = m_factory->getMaterial(materialId(materialIndex));
    switch (kind) {
    case TextKind: {
        domainGeometry3D::ObjectText* text = m_factory->createObjectText(parent, id, name);
        placed(index, id, text);
        m_factory->setElementMaterial(text, material);
        return 0;
    }
    case LinesKind: {
        domainGeometry3D::ObjectLines* lines = m_factory->createObjectLines(parent, id, name);
        placed(index, id, lines);
        m_factory->setElementMaterial(lines, material);
        return 0;
    }
    case PointKind: {
        geometry3D::Point position;
        // The position is read before the point is created, so a damaged record leaves no point
        // without a position in the model.
        if (!input.read(position.x) || !input.read(position.y) || !input.read(position.z))
            return fail(tr("A point record is damaged."));
        domainGeometry3D::ObjectPoint* point = m_factory->createObjectPoint(parent, id, name);
        placed(index, id, point);
        m_factory->setElementMaterial(point, material);
        // The factory may give no element. The record has been read completely by then, so the
        // next one is still found. A point has no object data record; its position is therefore
        // set and transformed here.
        if (point) {
            point->setPoint(position);
            point->transform(m_transformation);
        }
        return 0;
    }
    // Only alignments are left: readChild handles the kinds with children, and the other leaf
    // kinds have their own cases above.
    default: {
        double stationStart = 0.0;
        if (!input.read(stationStart))
            return fail(tr("An alignment record is damaged."));
        const AlignmentName header = parseAlignmentNameText(name);
        domainGeometry3D::ObjectAlignment* alignment
            = m_factory->createObjectAlignment(parent, id, header.name);
        placed(index, id, alignment);
        if (alignment) {
            // The segment list is still empty; the hierarchy record gives only version, type,
            // start station and total length. The geometry comes with the object data, in
            // readDataAlignment.
            alignment->setSegments(
                header.version, header.type, {}, stationStart, header.totalLength);
            if (material)
                alignment->setMaterial(material);
        }
        return 0;
    }
    }
}

// Object data -------------------------------------------------------------------------------------

int Zr2Reader::readObjectData(Zr2Input& input)
{
    qint32 tag = 0;
    if (!input.read(tag) || tag != ObjectDataSection)
        return fail(tr("The object data section is missing."));
    qint32 count = 0;
    if (!input.readCount(count, intBytes))
        return fail(tr("The object data count does not fit the file."));
    // About 20 progress steps: 1000 records give one every 50. For fewer than 20 records the
    // division yields 0, and the lower bound of 1 keeps the modulo below from dividing by zero.
    const int every = std::max(1, int(count / 20.0));
    datamodelZri::HeldSurfaces held(m_factory->threadCount);
    m_heldSurfaces = &held;
    // With the stream's bytes at hand, the surface blocks are read on several threads; on one
    // thread, each as the stream comes to it.
    std::optional<datamodelZri::BinarySurfaceReads> reads;
    if (m_source && m_source->data() && m_factory->threadCount != 1)
        reads.emplace(held, m_factory->threadCount, m_surfaceRunBytes, m_transformation, true);
    // This member and the other two point to local objects of this method. They are valid only
    // while it runs and are set back to null before it returns.
    m_surfaceReads = reads ? &*reads : nullptr;
    std::optional<datamodelZri::HeldLinesAndTexts> heldLinesAndTexts;
    if (m_factory->threadCount != 1)
        heldLinesAndTexts.emplace(m_factory->threadCount);
    m_heldLinesAndTexts = heldLinesAndTexts ? &*heldLinesAndTexts : nullptr;
    int status = 0;
    for (qint32 i = 0; status >= 0 && i < count; ++i) {
        // Blocks that wait keep their pages until they are read.
        if (m_source && !reads && i % 500 == 0)
            m_source->releaseBefore(input.position(), passedBytes);
        if (i % every == 0) {
            reportPosition(input);
            if (progressCanceled()) {
                status = -1;
                break;
            }
        }
        qint32 kind = 0;
        if (input.read(kind))
            status = readDataRecord(input, kind);
        else
            status = reads && finishSurfaces(input) < 0
                ? -1
                : fail(tr("The object data are incomplete."));
    }
    m_heldLinesAndTexts = nullptr;
    heldLinesAndTexts.reset();
    // The last blocks may still be waiting when the records are through, and their damage would
    // otherwise go unnoticed. finishSurfaces uses m_surfaceReads, so the member is cleared only
    // afterwards.
    if (status >= 0 && reads)
        status = finishSurfaces(input);
    m_surfaceReads = nullptr;
    // A run that a cancel or an error left is done before the held surfaces are released.
    reads.reset();
    held.release();
    m_heldSurfaces = nullptr;
    return std::min(status, 0);
}

// Reads all surface blocks that still wait. Call it only while m_surfaceReads is set;
// readDataRecord tests this before.
int Zr2Reader::finishSurfaces(const Zr2Input& input)
{
    return surfacesRead(input, m_surfaceReads->flush([](const QString&) {}));
}

int Zr2Reader::surfacesRead(const Zr2Input& input, const QString& failed)
{
    // Waiting blocks are read from the mapped bytes later, so pages are given back only up to the
    // first of them, or up to the stream's position when none waits. m_source is not null here,
    // because the threaded reads are set up only with its data at hand.
    const char* waiting = m_surfaceReads->firstWaiting();
    m_source->releaseBefore(waiting ? waiting - m_source->data() : input.position(), passedBytes);
    return failed.isEmpty() ? 0 : fail(tr("The geometry of surface %1 is damaged.").arg(failed));
}

int Zr2Reader::addSurfaceBlock(
    Zr2Input& input, domainGeometry3D::Surface* surface, const QString& id)
{
    const qint64 position = input.position();
    const char* block = m_source->data() + position;
    // Only the length of the block is determined here; its contents are read later, possibly
    // together with others. A negative length means that the block cannot be measured, and then no
    // later record can be found either.
    const qint64 bytes
        = domainGeometry3D::Surface::binaryBlockBytes(block, m_source->size() - position);
    if (bytes < 0) {
        const int status = finishSurfaces(input);
        return status < 0 ? status : fail(tr("The geometry of surface %1 is damaged.").arg(id));
    }
    // Adding a block may complete the reading of earlier ones, so the surface named in an error
    // can be a different one from the surface added here.
    const int status
        = surfacesRead(input, m_surfaceReads->add(surface, id, block, bytes, [](const QString&) {}));
    if (status < 0)
        return status;
    // The block was measured in memory and not read through the stream, so the stream has to be
    // moved behind it before the next record.
    return input.stream().device()->seek(position + bytes)
        ? 0
        : fail(tr("The object data are incomplete."));
}

// Reads one record of the object data. The result is 0 on success, -1 for damaged data or a
// cancel, -2 when the object is missing and -3 when a surface, lines, text or alignment record
// names an object of another type.
int Zr2Reader::readDataRecord(Zr2Input& input, qint32 kind)
{
    // An empty record consists of its kind alone; no object index follows.
    if (kind == EmptyData)
        return 0;
    // The line sets and texts that wait get their meshes before any other record changes the
    // model.
    if (m_heldLinesAndTexts && kind != LinesData && kind != TextData)
        m_heldLinesAndTexts->release();
    // What waits to be read comes first: the records change the model in the order they come,
    // and a damage is found where reading them one after the other finds it.
    const auto waitedFor = [this, &input] { return m_surfaceReads ? finishSurfaces(input) : 0; };
    const char* diagnostic = nullptr;
    switch (kind) {
    case SurfaceData:
        diagnostic = "ERROR - read data3D";
        break;
    case TextData:
        diagnostic = "ERROR - read dataText";
        break;
    case LinesData:
        diagnostic = "ERROR - read dataLines";
        break;
    case AlignmentData:
        diagnostic = "ERROR - read dataAlignment";
        break;
    case ContainerData:
        diagnostic = "ERROR - read dataContainer";
        break;
    default:
        if (waitedFor() < 0)
            return -1;
        qDebug() << "ERROR - unkown data type";
        return fail(tr("Unknown object data kind %1.").arg(kind));
    }
    qint32 index = 0;
    if (!input.read(index))
        return waitedFor() < 0 ? -1 : fail(tr("The object data are incomplete."));
    const QString id = objectId(index);
    model::Element* object = objectOf(index, id);
    auto* surface = datamodelZri::elementAs<domainGeometry3D::Surface>(object);
    // A surface block may join the waiting ones without reading them first, but only if its
    // surface has none waiting yet. A second block for the same surface needs the first one done,
    // as do all other kinds of record and all errors.
    if (kind != SurfaceData || !surface || (m_surfaceReads && m_surfaceReads->waiting(surface))) {
        const int status = waitedFor();
        if (status < 0)
            return status;
    }
    if (!object) {
        qDebug().noquote() << diagnostic << QStringLiteral(" cannot find object %1").arg(id);
        fail(tr("The object data name an object that the hierarchy does not hold (%1).").arg(id));
        // fail() has stored the text; its -1 is dropped in favour of a code that tells a missing
        // object from damaged data. wrongType below does the same with -3.
        return -2;
    }
    const auto wrongType = [this, diagnostic, &id]() {
        qDebug().noquote() << diagnostic << QStringLiteral("wrong object type (ID = %1)").arg(id);
        fail(tr("The object data of %1 do not fit its kind.").arg(id));
        return -3;
    };
    switch (kind) {
    case SurfaceData: {
        if (!surface)
            return wrongType();
        if (m_surfaceReads)
            return addSurfaceBlock(input, surface, id);
        // Reached only without threaded reads, where each block is read from the stream at once.
        // The threaded reads were given the transformation when they were set up, so it is applied
        // here for this path only.
        if (m_heldSurfaces)
            m_heldSurfaces->hold(surface);
        if (!surface->readBinary(input.stream()))
            return fail(tr("The geometry of surface %1 is damaged.").arg(id));
        surface->transform(m_transformation);
        return 0;
    }
    case LinesData:
        if (auto* lines = datamodelZri::elementAs<domainGeometry3D::ObjectLines>(object))
            return readDataLines(input, lines, id);
        return wrongType();
    case TextData:
        if (auto* text = datamodelZri::elementAs<domainGeometry3D::ObjectText>(object))
            return readDataText(input, text, id);
        return wrongType();
    case AlignmentData:
        if (auto* alignment = dynamic_cast<domainGeometry3D::ObjectAlignment*>(object))
            return readDataAlignment(input, alignment, id);
        return wrongType();
    default:
        if (auto* container = dynamic_cast<GeometricContainer*>(object))
            return readDataContainer(input, container, id);
        return fail(tr("The object data of %1 do not fit its kind.").arg(id));
    }
}

int Zr2Reader::readDataLines(
    Zr2Input& input, domainGeometry3D::ObjectLines* lines, const QString& id)
{
    // hold() comes before the geometry is set, and read() only after the transformation, when the
    // lines have their final place. The texts follow the same order.
    if (m_heldLinesAndTexts)
        m_heldLinesAndTexts->hold(lines);
    if (!lines->readFromStream(input.stream(), m_source ? m_source->data() : nullptr,
            m_source ? m_source->size() : 0))
        return fail(tr("The geometry of the lines [%1] is damaged.").arg(id));
    lines->transform(m_transformation);
    if (m_heldLinesAndTexts)
        m_heldLinesAndTexts->read(*lines);
    return 0;
}

int Zr2Reader::readDataAlignment(
    Zr2Input& input, domainGeometry3D::ObjectAlignment* alignment, const QString& id)
{
    if (!alignment->readBinary(input.stream()))
        return fail(tr("The geometry of alignment %1 is damaged.").arg(id));
    alignment->transform(m_transformation);
    // Made after the transformation, so that the parts derive from the alignment in its final
    // place.
    domainGeometry3D::createStationParts(alignment, *m_factory->model);
    // The station parts are objects of the model too.
    tableChanged();
    return 0;
}

int Zr2Reader::readDataText(Zr2Input& input, domainGeometry3D::ObjectText* text, const QString& id)
{
    QVector<geometry3D::Point> positions;
    QVector<domainGeometry3D::TextItem> items;
    // Positions and items are collected in local lists first, so a damaged record leaves the text
    // element unchanged. The rotation of the import options is given in degrees and passed on in
    // radians.
    switch (datamodelZri::readTextItems(input, m_source ? m_source->data() : nullptr,
        m_source ? m_source->size() : 0, basic::degToRad(m_factory->options.rotationAngle),
        positions, items)) {
    case datamodelZri::RecordStatus::CountTooLarge:
        return fail(tr("The text item count of %1 does not fit the file.").arg(id));
    case datamodelZri::RecordStatus::Damaged:
        return fail(tr("The texts of %1 are damaged.").arg(id));
    default:
        break;
    }
    if (m_heldLinesAndTexts)
        m_heldLinesAndTexts->hold(text);
    text->setPositions(positions);
    text->addTextItems(std::move(items));
    text->transform(m_transformation);
    if (m_heldLinesAndTexts)
        m_heldLinesAndTexts->read(*text);
    return 0;
}

int Zr2Reader::readDataContainer(Zr2Input& input, GeometricContainer* container, const QString& id)
{
    // Two optional boxes follow each other, first the spatial one and then the flat one, each
    // behind a truth value. When it is false, no bytes of that box follow, so a container without
    // boxes has just the two truth values.
    bool hasBox = false;
    if (!input.read(hasBox))
        return fail(tr("The boxes of container %1 are damaged.").arg(id));
    if (hasBox) {
        geometry3D::OBB box;
        // The state of the input is tested as well, so that a box cut off by the end of the stream
        // is not set on the container.
        if (!box.readFromStream(input.stream()) || !input.ok())
            return fail(tr("The boxes of container %1 are damaged.").arg(id));
        container->setOBB(box);
    }
    if (!input.read(hasBox))
        return fail(tr("The boxes of container %1 are damaged.").arg(id));
    if (hasBox) {
        geometry2D::OBB box;
        if (!box.readFromStream(input.stream()) || !input.ok())
            return fail(tr("The boxes of container %1 are damaged.").arg(id));
        container->setOBB2D(box);
    }
    return 0;
}

// Properties and sets
// ---------------------------------------------------------------------------------

int Zr2Reader::readProperties(Zr2Input& input)
{
    qint32 tag = 0;
    if (!input.read(tag) || tag != PropertySection)
        return fail(tr("The property section is missing."));
    if (!input.read(tag) || tag != PropertyTypeBlock)
        return fail(tr("The property types are missing."));
    qint32 count = 0;
    if (!input.readCount(count, typeRecordBytes))
        return fail(tr("The property type count does not fit the file."));
    // The list still holds the types of a model read before. The values below refer to a type by
    // its position in this list, and readSets passes the list on, so it must hold just the types
    // of this file in their order.
    m_propertyTypes.clear();
    for (qint32 i = 0; i < count; ++i) {
        datamodelZri::PropertyTypeRecord type;
        if (!type.read(input))
            return fail(tr("Property type record %1 is damaged.").arg(i + 1));
        m_propertyTypes.append(type);
    }
    if (!input.read(tag) || tag != PropertyValueBlock)
        return fail(tr("The property values are missing."));
    if (!input.readCount(count, valueRecordBytes))
        return fail(tr("The property value count does not fit the file."));
    const int every = std::max(1, int(count / 10.0));
    datamodelZri::PropertyValueRecords records(
        input, m_source ? m_source->data() : nullptr, m_source ? m_source->size() : 0);
    // From here to finish() the values are taken through the records object, which may be ahead of
    // the input or behind it. Positions for progress and for releasing pages therefore come from
    // it.
    datamodelZri::PropertyValueTaker taker(*m_factory, m_propertyTypes, &m_places, &records);
    // The values of an object come one after the other.
    bool objectKnown = false;
    qint32 lastObjectIndex = 0;
    QString id;
    for (qint32 i = 0; i < count; ++i) {
        if (m_source && i % 1000 == 0)
            m_source->releaseBefore(records.position(), passedBytes);
        if (i % every == 0) {
            progressValue(input.size() > 0 ? double(records.position()) / input.size() : 0.0);
            if (progressCanceled())
                return -1;
        }
        qint32 typeIndex = 0;
        qint32 objectIndex = 0;
        QVariant value;
        model::ValueSlot::Decoded decoded;
        if (!records.next(typeIndex, objectIndex, value, decoded))
            return fail(tr("Property value record %1 is damaged.").arg(i + 1));
        if (!objectKnown || objectIndex != lastObjectIndex) {
            id = objectId(objectIndex);
            lastObjectIndex = objectIndex;
            objectKnown = true;
        }
        // The record has been read completely before it is skipped, here and for an unknown type,
        // so the next one is still found.
        if (id.isEmpty())
            continue;
        // Type indices count from 0: with 3 types, 0 to 2 are valid, and 3 is reported and
        // skipped. A wrong type index costs one value, not the whole file.
        if (typeIndex < 0 || typeIndex >= m_propertyTypes.size()) {
            progressError(tr("Zr2Reader::readProperty() : no such property type (index = %1)")
                              .arg(typeIndex));
            continue;
        }
        taker.take(typeIndex, objectIndex, id, value, decoded);
    }
    // The next section is read from the input again, so the records object has to hand over first.
    // If that fails, the section that should follow is what is missing.
    return records.finish() ? 0 : fail(tr("The set section is missing."));
}

int Zr2Reader::readSets(Zr2Input& input)
{
    qint32 tag = 0;
    if (!input.read(tag) || tag != SetSection)
        return fail(tr("The set section is missing."));
    // Set by readIfcSections and used only to choose the message, according to which of the two
    // sections the error was in.
    bool inSets = false;
    switch (datamodelZri::readIfcSections(
        input, {IfcTypeSection, IfcSetSection}, m_propertyTypes, inSets)) {
    case datamodelZri::RecordStatus::CountTooLarge:
        return fail(inSets ? tr("The IFC set count does not fit the file.")
                           : tr("The IFC type count does not fit the file."));
    case datamodelZri::RecordStatus::Damaged:
        return fail(
            inSets ? tr("The IFC sets are incomplete.") : tr("The IFC types are incomplete."));
    default:
        return 0;
    }
}

} // namespace datamodelZr2
