/*
 * Writes one model, or several merged into one, as a zr2 binary stream, section by section in a
 * fixed order. The public calls first fix the coordinate offset, the kept containers and the
 * material lists, then writeModels runs the sections. The identifier table has to be filled before
 * the later sections, because their records name objects by its indexes. Child counts go out
 * before the children, so the filter functions that choose the children also decide the counts.
 * Object data records are formatted in batches on threads, so the functions that write them leave
 * the writer's state unchanged.
 */
#include "zr2writer.h"

#include "zr2format.h"

#include <datamodelZri/leafcast.h>
#include <datamodelZri/recordbatches.h>
#include <datamodelZri/zribinary.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/leftoutelements.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <model/metadata.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <basic/identifiers.h>
#include <basic/platform.h>

#include <geometry/alignment.h>
#include <geometry/box2d.h>
#include <geometry/obb.h>

#include <QFileInfo>
#include <QHash>
#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace datamodelZr2 {

using datamodelZri::leafAs;

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::GeometricElement;
using domainGeometry3D::GeometricProxy;
using domainGeometry3D::Material;
using domainGeometry3D::Model;
using domainGeometry3D::Surface;

namespace {

// Progress goes out once per this many objects, which keeps the status text from being rebuilt for
// each record.
const int statusEvery = 50;

// What formatting the record costs, roughly, to cut the batches.
qint64 recordWeight(const model::Element* element)
{
    // A surface with 200 triangles and 120 vertices weighs 320, while a line set counts its
    // vertices alone.
    if (const auto* surface = leafAs<const Surface>(element))
        return surface->getTriangleCount() + surface->getVertexCount();
    if (const auto* lines = leafAs<const domainGeometry3D::ObjectLines>(element))
        return lines->getVertexCount();
    // Texts, container boxes and alignments weigh nothing here. Alignments are formatted before
    // the batches start, so a batch merely copies their bytes.
    return 0;
}

template <typename T> T* as(model::IContainerObject* node)
{
    return dynamic_cast<T*>(node);
}

// Packs two values into one string field, which lets the header carry more without gaining a
// field. With an empty second text the separator still stands at the end.
QString joinFields(const QString& first, const QString& second)
{
    return first + fieldSeparator() + second;
}

// The four components follow each other without a tag or count, so their order r, g, b, a is part
// of the format.
void writeColor(QDataStream& stream, const basic::Color4& colour)
{
    stream << colour.r << colour.g << colour.b << colour.a;
}

// Rotations below this are taken as none.
const double rotationTolerance = 1e-6;

// True when a text below the container, at any depth, is turned about x or y.
// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
bool holdsTurnedText(const model::IContainer* container)
{
    // The walk ends at the first turned text, so a model with many texts is searched in full only
    // when none of them is turned.
    for (int i = 0; i < container->countedChildCount(); ++i) {
        const model::IContainerObject* child = container->childAt(i);
        if (const auto* text = leafAs<const domainGeometry3D::ObjectText>(child)) {
            for (const domainGeometry3D::TextItem& item : text->getItems()) {
                // The absolute value makes a turn of -0.5 count like one of 0.5. One axis above
                // the tolerance is enough, and rz is left out because writeDataText stores it.
                if (std::fabs(item.rx) > rotationTolerance
                    || std::fabs(item.ry) > rotationTolerance)
                    return true;
            }
        }
        const auto* inner = dynamic_cast<const model::IContainer*>(child);
        if (inner && holdsTurnedText(inner))
            return true;
    }
    return false;
}

// The texture as the material section holds it: JPEG when the texture file is a JPEG, else
// PNG; a null array without texture.
QByteArray textureBytes(const Material& material)
{
    if (!material.hasTexture())
        return QByteArray();
    // The suffix is the part after the last dot, in lower case, so "Wood.Old.JPG" gives "jpg" and
    // is taken as JPEG.
    const bool jpeg
        = QFileInfo(material.getTextureFile()).suffix().toLower() == QLatin1String("jpg");
    return material.getTextureData(jpeg ? "jpg" : "png");
}

} // namespace

// Holds the progress for the length of one write. The destructor pops it again, so the early
// returns of the public write calls need no clean-up of their own.
class Zr2Writer::ProgressScope
{
public:
    ProgressScope(Zr2Writer& writer, basic::IProgress* progress)
        : m_writer(writer)
    {
        m_writer.setProgress(progress);
    }
    ~ProgressScope() { m_writer.popProgress(); }
    // A copy would pop the same progress a second time when destroyed, so copying is forbidden.
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    Zr2Writer& m_writer;
};

Zr2Writer::Zr2Writer(domainGeometry3D::Project* project)
    : m_project(project)
{
}

Zr2Writer::~Zr2Writer() = default;

// Just stores the value. It takes effect when the next write calls computeTranslation, and then
// only if the writeTranslation option is set.
void Zr2Writer::setProjectTranslation(const std::optional<geometry3D::Point>& offset)
{
    m_projectTranslation = offset;
}

// Gives the index under which the file knows an identifier. Results are valid only after
// setUpIdMapping, since this lookup adds nothing to the table. An identifier that was not
// registered gives -1, which the records also use for "none".
int Zr2Writer::objectIndex(const QString& id) const
{
    // The mapper numbers from 1; the file numbers from 0.
    const int index = indexOf(id);
    // The mapper's 1 becomes 0 and its 5 becomes 4; a result of 0 or below means no entry and
    // becomes -1.
    return index > 0 ? index - 1 : -1;
}

// Filter -------------------------------------------------------------------------------------

bool Zr2Writer::isShown(const model::IObject* object) const
{
    // A dynamic_cast of null gives null, so a null object counts as not shown, as does everything
    // when the writer has no project. Of the values isVisible can return, just 1 means shown.
    const auto* element = dynamic_cast<const model::Element*>(object);
    return m_project && element && m_project->isVisible(element) == 1;
}

// The central filter, on which the other choices build. Without visibleOnly everything passes.
// With it, results for containers depend on m_keptContainers, so buildKeptContainers has to run
// before the first call.
bool Zr2Writer::passes(const model::IObject* object) const
{
    if (!exportOptions.visibleOnly)
        return true;
    if (const auto* container = leafAs<const GeometricContainer>(object)) {
        // A container gets in by holding something shown, or by being shown itself unless
        // keptContainersOnly is set. A shown but empty container therefore passes without that
        // option and is dropped with it.
        return (!exportOptions.keptContainersOnly && isShown(container))
            || m_keptContainers.contains(container);
    }
    return isShown(object);
}

// A hidden surface is still needed when a shown part lies below it: buildKeptContainers has then
// entered it as an ancestor. Without this second test the part would lose the record it hangs
// under.
bool Zr2Writer::writesSurface(const Surface* surface) const
{
    return passes(surface) || m_keptContainers.contains(surface);
}

// Visibility alone does not drop a top-level container: without keptContainersOnly even a hidden
// one is written, and the filter then works on its children.
bool Zr2Writer::writesTopLevel(const GeometricContainer* container) const
{
    return !exportOptions.keptContainersOnly || m_keptContainers.contains(container);
}

// A proxy has no say of its own here: with visibleOnly it is written when the object it refers to
// passes.
bool Zr2Writer::writesProxy(const GeometricProxy* proxy) const
{
    return !exportOptions.visibleOnly || passes(proxy->getReferencedObject());
}

// Gives the geometry a container refers to if the filter lets it through, otherwise null.
// writeContainer and collectDataRecords both ask here, which keeps the hierarchy record and the
// data record of the geometry together.
GeometricElement* Zr2Writer::writtenGeometry(const GeometricContainer* container) const
{
    GeometricElement* element = container->getReference();
    if (!element || !passes(element))
        return nullptr;
    if (auto* surface = leafAs<Surface>(element))
        return writesSurface(surface) ? surface : nullptr;
    return element;
}

// Collects the containers that have something shown below them, at any depth. The set is rebuilt
// from scratch for each filtered write, so containers of an earlier export do not stay in it.
void Zr2Writer::buildKeptContainers(const QList<Model*>& models)
{
    m_keptContainers.clear();
    QList<model::IContainerObject*> pending;
    for (const Model* model : models)
        pending.append(model->getRoot());
    // The tree is walked with a list of pending nodes instead of recursion. Hidden nodes are
    // expanded too, since something shown may lie below them.
    while (!pending.isEmpty()) {
        model::IContainerObject* node = pending.takeFirst();
        if (auto* container = dynamic_cast<model::IContainer*>(node))
            pending.append(container->getChildren());
        auto* element = dynamic_cast<GeometricElement*>(node);
        if (!element || !isShown(element))
            continue;
        // The shown element itself is not entered here, just its ancestors up to the root. For
        // root, A, B and a shown surface in B, the set gains B, A and root.
        for (model::IContainer* parent = element->getParent(); parent;
             parent = parent->getParent()) {
            // A container in the set got there with its ancestors above it, so the rest of the way
            // up is already entered. This keeps many siblings from climbing the same path again.
            if (m_keptContainers.contains(parent))
                break;
            m_keptContainers.insert(parent);
        }
    }
}

Material* Zr2Writer::materialOf(const GeometricElement* element) const
{
    Material* material
        = exportOptions.currentMaterials ? element->getMaterial() : element->getOriginalMaterial();
    // The stand-in that a reader gave an element for none is no material of the file: the
    // element is written without one, and the readers give it the default again.
    return material && !material->isStandIn() ? material : nullptr;
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void Zr2Writer::collectUsedMaterials(
    const model::IContainer* container, QList<Material*>& used) const
{
    const QList<model::IContainerObject*> children = container->getChildren();
    for (model::IContainerObject* child : children) {
        if (auto* inner = leafAs<GeometricContainer>(child)) {
            // A container is passed through without a test of its own, because what lies inside is
            // tested one by one.
            collectUsedMaterials(inner, used);
            continue;
        }
        auto* element = as<GeometricElement>(child);
        if (!element || !element->getMaterial())
            continue;
        if (passes(element) || m_keptContainers.contains(element)) {
            // The current material is collected whatever the option says; prepareMaterials sorts
            // out afterwards to which list it belongs.
            Material* material = element->getMaterial();
            if (!used.contains(material))
                used.append(material);
        }
        collectUsedMaterials(element, used);
    }
}

// Fills the two lists that the identifier table and the material section are made from. Say a
// model owns A and B, and its elements use A and a foreign C. With currentMaterials, m_materials
// becomes A, C and the extra list ends empty. Without it, m_materials becomes A, B and C stays in
// the extra list, which gets table entries but no material records.
void Zr2Writer::prepareMaterials(const QList<Model*>& models)
{
    m_materials.clear();
    m_extraMaterials.clear();
    for (const Model* model : models) {
        QList<Material*> used;
        collectUsedMaterials(model->getRoot(), used);
        for (Material* material : qAsConst(used)) {
            const bool owned = model->hasMaterial(material);
            // With currentMaterials all used materials gather in the extra list first, and the
            // swap after the loop makes them the main list.
            QList<Material*>& list
                = exportOptions.currentMaterials || !owned ? m_extraMaterials : m_materials;
            if (!list.contains(material) && !m_materials.contains(material))
                list.append(material);
        }
        if (!exportOptions.currentMaterials) {
            // Without currentMaterials the model's own materials are written in full, even those
            // that no element uses.
            for (Material* material : model->getMaterials()) {
                if (!m_materials.contains(material))
                    m_materials.append(material);
            }
        }
    }
    if (exportOptions.currentMaterials) {
        m_materials = m_extraMaterials;
        m_extraMaterials.clear();
    } else {
        // With several models, a material foreign to the first can belong to the second and so
        // land in both lists. The main list wins.
        for (Material* material : qAsConst(m_materials))
            m_extraMaterials.removeAll(material);
    }
    const auto standIn = [](const Material* material) { return material->isStandIn(); };
    m_materials.erase(
        std::remove_if(m_materials.begin(), m_materials.end(), standIn), m_materials.end());
    m_extraMaterials.erase(
        std::remove_if(m_extraMaterials.begin(), m_extraMaterials.end(), standIn),
        m_extraMaterials.end());
}

void Zr2Writer::computeTranslation()
{
    // The offset is used only when the option is set and a translation was given. Otherwise it is
    // zero, so the code that writes coordinates can add it without asking.
    m_translated = exportOptions.writeTranslation && m_projectTranslation.has_value();
    m_offset = m_translated ? *m_projectTranslation : geometry3D::Point(0, 0, 0);
}

// Writing --------------------------------------------------------------------------------------

bool Zr2Writer::writeModel(Model* model, QDataStream& stream, basic::IProgress* progress)
{
    // Has to come before the first progress message, and stays in force until the function returns
    // by any path.
    const ProgressScope scope(*this, progress);
    computeTranslation();
    m_currentModel = model;
    const QList<Model*> models {model};
    if (exportOptions.visibleOnly) {
        buildKeptContainers(models);
        // Reads the set built just above, so the two steps cannot be swapped. The test comes
        // before anything is written, so a refusal leaves the stream untouched.
        if (!passes(model->getRoot())) {
            progressError(tr("No Models with visible Elements selected."));
            return false;
        }
    }
    prepareMaterials(models);
    return writeModels(models, model->getMetaData(), stream);
}

bool Zr2Writer::writeConsolidatedModel(
    const QList<Model*>& models, QDataStream& stream, basic::IProgress* progress)
{
    if (models.isEmpty()) {
        qDebug().noquote() << "<bool Zr2Writer::writeConsolidatedModel(const QList<Model*>&, "
                              "QDataStream&, basic::IProgress*)> NO MODELS!";
        return false;
    }
    const ProgressScope scope(*this, progress);
    computeTranslation();
    // A null current model is what makes writeModels choose the consolidated property section,
    // even if the filter leaves a single model.
    m_currentModel = nullptr;
    QList<Model*> written = models;
    if (exportOptions.visibleOnly) {
        buildKeptContainers(models);
        const int before = written.size();
        written.erase(std::remove_if(written.begin(), written.end(),
                          [this](const Model* model) { return !passes(model->getRoot()); }),
            written.end());
        // Five models of which three remain give a message about 2 removed.
        if (written.size() < before)
            progressMessage(tr("%1 hidden model(s) removed.").arg(before - written.size()));
    }
    if (written.isEmpty()) {
        progressError(tr("No Models with visible Elements selected."));
        return false;
    }
    prepareMaterials(written);
    // A single remaining model keeps its own metadata. Several have no common origin, so they get
    // a header made here, with a new identifier.
    if (written.size() == 1)
        return writeModels(written, written.first()->getMetaData(), stream);
    model::MetaData header;
    header.setSourceModelID(basic::createGuid());
    header.setExportCreatedBy(basic::currentUserName());
    header.setSourceApp(QStringLiteral("VELMAR QUON"));
    header.setSourceFormat(QStringLiteral("zr2"));
    header.setExportFormatName(QStringLiteral("zr2"));
    header.setExportFormatVersion(QString());
    header.setSourceFileName(QStringLiteral("---"));
    return writeModels(written, header, stream);
}

// Runs the sections in file order and asks for a cancel after each one; once cancelled, the
// remaining section writers are skipped. Bytes already written stay in the stream, so the caller
// must go by the return value. The caller has to have set the offset, the material lists and
// m_currentModel.
bool Zr2Writer::writeModels(
    const QList<Model*>& models, const model::MetaData& header, QDataStream& stream)
{
    // The settings decide how numbers and strings are encoded, so they are applied before the
    // first value goes out.
    datamodelZri::setBinaryStreamSettings(stream);
    const bool consolidated = !m_currentModel;
    bool cancelled = progressCanceled();
    if (!cancelled) {
        progressMessage(tr("(1/6) Writing header ..."));
        writeHeader(header, stream);
        cancelled = progressCanceled();
    }
    if (!cancelled) {
        progressMessage(tr("(2/6) Writing ID mapping ..."));
        // From here on objectIndex gives valid results. It needs the final material lists and must
        // precede the materials, hierarchy and data, which all store indexes.
        setUpIdMapping(models);
        writeIdMapping(stream);
        cancelled = progressCanceled();
    }
    if (!cancelled) {
        progressMessage(tr("(3/6) Writing materials ..."));
        writeMaterials(stream);
        cancelled = progressCanceled();
    }
    if (!cancelled) {
        progressMessage(tr("(4/6) Writing object hierarchy ..."));
        writeObjectSection(models, stream);
        cancelled = progressCanceled();
    }
    if (!cancelled) {
        progressMessage(tr("(5/6) Writing object data ..."));
        writeDataSection(models, stream);
        cancelled = progressCanceled();
    }
    if (!cancelled) {
        progressMessage(tr("(6/6) Writing properties ..."));
        if (consolidated)
            writeConsolidatedPropertySection(models, stream);
        else
            writePropertySection(stream);
        cancelled = progressCanceled();
    }
    // The set section consists of its tag alone.
    stream << qint32(SetSection);
    if (!cancelled)
        datamodelZri::writeIfcSections(stream, {IfcTypeSection, IfcSetSection}, m_typeIndex);
    // A cancel is reported ahead of a stream error, so a write that was both cancelled and failed
    // counts as aborted.
    if (cancelled) {
        m_result = basic::ErrorCode(-1, QStringLiteral("Aborted"));
        return false;
    }
    // QDataStream keeps its first error, so this one test at the end covers all writes made
    // directly to the stream before it.
    if (stream.status() != QDataStream::Ok) {
        m_result = basic::ErrorCode(-1, tr("The model could not be written completely."));
        return false;
    }
    m_result = basic::ErrorCode(1, QString());
    return true;
}

void Zr2Writer::writeHeader(const model::MetaData& metaData, QDataStream& stream) const
{
    // An export time that was set beforehand replaces the clock.
    const QDateTime created = m_exportTime.isValid() ? m_exportTime : QDateTime::currentDateTime();
    stream << qint32(HeaderSection) << metaData.getSourceModelID() << metaData.getExportCreatedBy();
    // The header has the same number of fields with and without a translation. With one, the
    // source application and format share a field, and the field freed this way holds the
    // translation text.
    if (m_translated) {
        stream << joinFields(metaData.getSourceApp(), metaData.getSourceFormat())
               << translationText(m_offset);
    } else {
        stream << metaData.getSourceApp() << metaData.getSourceFormat();
    }
    stream << created.toString(Qt::ISODate)
           << joinFields(metaData.getExportFormatName(), metaData.getExportFormatVersion())
           << metaData.getSourceFileName();
}

// Numbers what the file may refer to: materials first, then the objects of each model. The table
// is cleared first so that indexes of an earlier export do not remain.
void Zr2Writer::setUpIdMapping(const QList<Model*>& models)
{
    if (models.size() > 1)
        progressMessage(tr("Setting up ID mapping ..."));
    clear();
    for (const Material* material : qAsConst(m_materials))
        getIndex(material->getID());
    for (const Material* material : qAsConst(m_extraMaterials))
        getIndex(material->getID());
    for (const Model* model : models)
        registerObjects(model->getRoot(), model);
}

// Enters an object together with the identifiers found in its property values. Those can name
// something that is not itself an object of the hierarchy, and would otherwise have no index.
void Zr2Writer::registerObject(const model::Element* object, const Model* model)
{
    QVector<model::IProperty*> values;
    model->getRepository()->getProperties(object->getID(), values);
    for (const model::IProperty* value : qAsConst(values)) {
        const int dataType = value->getDataType();
        if (dataType == model::DataTypeID || dataType == model::DataTypeIDREF)
            getIndex(value->getValue().toString());
    }
    getIndex(object->getID());
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void Zr2Writer::registerObjects(const model::IContainer* container, const Model* model)
{
    const QList<model::IContainerObject*> children = container->getChildren();
    for (model::IContainerObject* child : children) {
        if (auto* proxy = leafAs<GeometricProxy>(child)) {
            getIndex(proxy->getID());
            const domainGeometry3D::GeometryBaseElement* target = proxy->getReferencedObject();
            // A target that exists but is hidden gets no entry from this place. If nothing else
            // registers it, its index comes out as -1.
            if (target && (!exportOptions.visibleOnly || isShown(target)))
                getIndex(target->getID());
            else if (!target && !proxy->getReferencedId().isEmpty())
                // A proxy still waiting for its object keeps the reference in the file.
                getIndex(proxy->getReferencedId());
            registerObjects(proxy, model);
        } else if (auto* inner = leafAs<GeometricContainer>(child)) {
            // Containers are entered without a filter test, so the table can hold identifiers for
            // which no object record follows.
            registerObject(inner, model);
            if (const GeometricElement* geometry = inner->getReference()) {
                if (passes(geometry))
                    getIndex(geometry->getID());
            }
            registerObjects(inner, model);
        } else if (auto* surface = leafAs<Surface>(child)) {
            if (writesSurface(surface))
                registerObject(surface, model);
            registerObjects(surface, model);
        } else if (auto* element = as<domainGeometry3D::GeometryBaseElement>(child)) {
            if (passes(element))
                registerObject(element, model);
        }
    }
}

// Each identifier travels with its own index, so the order in which the table is walked does not
// matter. The subtraction must match the one in objectIndex, or the records would point at the
// wrong entries.
void Zr2Writer::writeIdMapping(QDataStream& stream) const
{
    stream << qint32(IdMappingSection) << qint32(count());
    for (auto it = indexes().cbegin(); it != indexes().cend(); ++it)
        stream << it.key() << qint32(it.value() - 1);
}

// Writes records for m_materials alone, each starting with the index that the element records use
// to refer to it.
void Zr2Writer::writeMaterials(QDataStream& stream)
{
    stream << qint32(MaterialSection) << qint32(m_materials.size());
    for (const Material* material : qAsConst(m_materials)) {
        stream << qint32(objectIndex(material->getID())) << material->getName();
        writeColor(stream, material->getAmbient());
        writeColor(stream, material->getDiffuse());
        writeColor(stream, material->getSpecular());
        // Without a texture the array is null, which QDataStream writes as a length marker and no
        // bytes, so the field is present in each record.
        stream << material->getTransparency() << material->getShininess()
               << textureBytes(*material);
    }
}

// Object section ---------------------------------------------------------------------------------

QList<model::Element*> Zr2Writer::writtenChildren(const model::IContainer* container) const
{
    QList<model::Element*> written;
    const QList<model::IContainerObject*> children = container->getChildren();
    for (model::IContainerObject* child : children) {
        if (auto* inner = leafAs<GeometricContainer>(child)) {
            if (passes(inner))
                written.append(inner);
        } else if (auto* surface = leafAs<Surface>(child)) {
            if (writesSurface(surface))
                written.append(surface);
        } else if (auto* proxy = leafAs<GeometricProxy>(child)) {
            if (writesProxy(proxy))
                written.append(proxy);
        } else if (leafAs<domainGeometry3D::ObjectLines>(child)
            || leafAs<domainGeometry3D::ObjectText>(child)
            || leafAs<domainGeometry3D::ObjectPoint>(child)
            || leafAs<domainGeometry3D::ObjectAlignment>(child)
            || leafAs<domainGeometry3D::GenericElement>(child)) {
            auto* element = as<model::Element>(child);
            if (passes(element))
                written.append(element);
        }
    }
    return written;
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
int Zr2Writer::countObjects(const model::IContainer* container) const
{
    int total = 0;
    const QList<model::Element*> children = writtenChildren(container);
    for (model::Element* child : children) {
        total += 1;
        if (auto* inner = leafAs<GeometricContainer>(child)) {
            if (inner->getReference())
                total += 1;
            if (inner->hasOBB() || inner->hasOBB2D())
                total += 1;
        }
        if (auto* inner = dynamic_cast<model::IContainer*>(child))
            total += countObjects(inner);
    }
    return total;
}

void Zr2Writer::countWritten(const QString& statusText)
{
    ++m_written;
    // With 200 objects, the fiftieth reports 0.25. The cast to double keeps the division from
    // being cut to 0, and a total of 0 is reported as done.
    if (m_written % statusEvery == 0) {
        progressStatus(statusText.arg(m_written).arg(m_total));
        progressValue(m_total > 0 ? double(m_written) / m_total : 1.0);
    }
}

void Zr2Writer::writeObjectSection(const QList<Model*>& models, QDataStream& stream)
{
    m_written = 0;
    m_total = 0;
    QList<GeometricContainer*> topLevel;
    for (const Model* model : models) {
        m_total += countObjects(model->getRoot());
        const QList<model::IContainerObject*> children = model->getRoot()->getChildren();
        for (model::IContainerObject* child : children) {
            // Only geometric containers directly below a root become top-level records. They are
            // gathered from all models first, because their number goes out before them.
            auto* container = leafAs<GeometricContainer>(child);
            if (container && writesTopLevel(container))
                topLevel.append(container);
        }
    }
    stream << qint32(ObjectSection) << qint32(topLevel.size());
    for (GeometricContainer* container : qAsConst(topLevel)) {
        ++m_written;
        const QList<model::Element*> children = writtenChildren(container);
        // A top-level record is shorter than that of an inner container: it has no composite flag
        // and no geometry reference.
        stream << qint32(TopLevelContainerKind) << qint32(objectIndex(container->getID()))
               << container->getName() << qint32(children.size());
        for (model::Element* child : children)
            writeChild(child, stream);
    }
    progressValue(1.0);
    progressStatus(QString());
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void Zr2Writer::writeChild(model::Element* child, QDataStream& stream)
{
    if (auto* container = leafAs<GeometricContainer>(child))
        writeContainer(container, stream);
    else if (auto* proxy = leafAs<GeometricProxy>(child))
        writeProxy(proxy, stream);
    else
        writeElementRecord(child, stream);
}

// Writes a container's record, then its geometry if that has a record, then its children. The
// geometry counts as a child: lines as geometry plus two written children give a count of 3.
void Zr2Writer::writeContainer(GeometricContainer* container, QDataStream& stream)
{
    countWritten(tr("Writing object %1/%2 ..."));
    GeometricElement* geometry = writtenGeometry(container);
    // A generic element as geometry gets no record here. The container's record still stores its
    // index, and the child count leaves it out.
    const bool geometryRecord = geometry
        && !leafAs<domainGeometry3D::GenericElement>(static_cast<model::Element*>(geometry));
    const QList<model::Element*> children = writtenChildren(container);
    stream << qint32(ContainerKind) << qint32(objectIndex(container->getID()))
           << container->getName() << container->isComposite()
           << qint32(
                  container->getReference() ? objectIndex(container->getReference()->getID()) : -1)
           << qint32(children.size() + (geometryRecord ? 1 : 0));
    if (geometryRecord)
        writeElementRecord(geometry, stream);
    for (model::Element* child : children) {
        // Leaving early means fewer children than the count announced. That is acceptable because
        // writeModels asks for the cancel again after the section and then returns false.
        if (progressCanceled())
            break;
        writeChild(child, stream);
    }
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void Zr2Writer::writeObject3D(Surface* surface, QDataStream& stream)
{
    QList<Surface*> parts;
    const QList<model::IContainerObject*> children = surface->getChildren();
    for (model::IContainerObject* child : children) {
        auto* part = leafAs<Surface>(child);
        if (!part) {
            qDebug().noquote() << "<void Zr2Writer::writeObject3D(Surface*, QDataStream&)> "
                                  "UNFORESEEN CASE, WRONG OBJECT TYPE !";
            continue;
        }
        // collectSurfaceData uses the same condition. If the two differed, the data section could
        // name a part that has no object record.
        if (!exportOptions.visibleOnly || isShown(part))
            parts.append(part);
    }
    const Material* material = materialOf(surface);
    stream << qint32(SurfaceKind) << qint32(objectIndex(surface->getID())) << surface->getName()
           << qint32(material ? objectIndex(material->getID()) : -1) << surface->isOpening()
           << qint32(parts.size());
    for (Surface* part : qAsConst(parts)) {
        countWritten(tr("Writing object %1/%2 ..."));
        writeObject3D(part, stream);
    }
}

// Containers are taken out before the count is written, so the number matches the records that
// follow.
void Zr2Writer::writeProxy(GeometricProxy* proxy, QDataStream& stream)
{
    QList<model::Element*> written = writtenChildren(proxy);
    written.erase(std::remove_if(written.begin(), written.end(),
                      [](const model::Element* child) {
                          if (!leafAs<const GeometricContainer>(child))
                              return false;
                          qDebug().noquote()
                              << "<void Zr2Writer::writeProxy(GeometricProxy*, QDataStream&)> "
                                 "UNFORESEEN CASE, WRONG OBJECT TYPE !";
                          return true;
                      }),
        written.end());
    const domainGeometry3D::GeometryBaseElement* target = proxy->getReferencedObject();
    // Without a target object the stored reference identifier is used, so an unresolved proxy
    // keeps its link. An identifier that has no table entry gives -1.
    const QString targetId = target ? target->getID() : proxy->getReferencedId();
    stream << qint32(ProxyKind) << qint32(objectIndex(proxy->getID())) << proxy->getName()
           << qint32(objectIndex(targetId)) << qint32(written.size());
    for (model::Element* child : qAsConst(written)) {
        countWritten(tr("Writing object %1/%2 ..."));
        writeChild(child, stream);
    }
}

void Zr2Writer::writeElementRecord(model::Element* element, QDataStream& stream)
{
    const qint32 index = qint32(objectIndex(element->getID()));
    // A surface looks up its own material and may have parts, so it is handed on before the common
    // fields are worked out.
    if (auto* surface = leafAs<Surface>(element)) {
        writeObject3D(surface, stream);
        return;
    }
    if (auto* generic = leafAs<domainGeometry3D::GenericElement>(element)) {
        stream << qint32(GenericKind) << index << generic->getName();
        return;
    }
    auto* geometric = dynamic_cast<GeometricElement*>(element);
    if (!geometric)
        return;
    const Material* material = materialOf(geometric);
    const qint32 materialIndex = material ? qint32(objectIndex(material->getID())) : -1;
    if (leafAs<domainGeometry3D::ObjectLines>(element)) {
        stream << qint32(LinesKind) << index << element->getName() << materialIndex;
    } else if (leafAs<domainGeometry3D::ObjectText>(element)) {
        stream << qint32(TextKind) << index << element->getName() << materialIndex;
    } else if (auto* point = leafAs<domainGeometry3D::ObjectPoint>(element)) {
        // A point carries its coordinates right here in the hierarchy and has no data record.
        // Without a stored point it is written at the origin, moved by the offset like any other
        // coordinate.
        const geometry3D::Point position
            = (point->getPoint() ? *point->getPoint() : geometry3D::Point(0, 0, 0)) + m_offset;
        stream << qint32(PointKind) << index << element->getName() << materialIndex << position.x
               << position.y << position.z;
    } else if (auto* alignment = leafAs<domainGeometry3D::ObjectAlignment>(element)) {
        writeObjectAlignment(alignment, index, materialIndex, stream);
    }
}

void Zr2Writer::writeObjectAlignment(const domainGeometry3D::ObjectAlignment* alignment,
    qint32 index, qint32 materialIndex, QDataStream& stream) const
{
    const char* signature = "void Zr2Writer::writeObjectAlignment(const ObjectAlignment*, "
                            "qint32, qint32, QDataStream&) const";
    qDebug().noquote() << QStringLiteral("<%1>").arg(QLatin1String(signature));
    // Length, version and type have no fields of their own: they are packed with the name into the
    // single name field.
    stream << qint32(AlignmentKind) << index
           << alignmentNameText(alignment->getName(), alignment->getTotalLength(),
                  alignment->getVersion(), alignment->getAlignmentType())
           << materialIndex << alignment->getStationStart();
    qDebug().noquote() << QStringLiteral("</%1>").arg(QLatin1String(signature));
}

// Object data section
// ------------------------------------------------------------------------------

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void Zr2Writer::collectSurfaceData(Surface* surface, QList<model::Element*>& records) const
{
    records.append(surface);
    const QList<model::IContainerObject*> children = surface->getChildren();
    for (model::IContainerObject* child : children) {
        auto* part = leafAs<Surface>(child);
        if (part && (!exportOptions.visibleOnly || isShown(part)))
            collectSurfaceData(part, records);
    }
}

// Generic elements and points add nothing: the hierarchy record already holds all that is written
// of them.
void Zr2Writer::collectElementData(model::Element* element, QList<model::Element*>& records) const
{
    if (auto* surface = leafAs<Surface>(element))
        collectSurfaceData(surface, records);
    else if (leafAs<domainGeometry3D::ObjectLines>(element)
        || leafAs<domainGeometry3D::ObjectText>(element)
        || leafAs<domainGeometry3D::ObjectAlignment>(element))
        records.append(element);
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void Zr2Writer::collectDataRecords(
    const GeometricContainer* container, QList<model::Element*>& records) const
{
    if (GeometricElement* geometry = writtenGeometry(container))
        collectElementData(geometry, records);
    // A container has a data record only for the sake of its boxes. The cast is needed because the
    // list holds non-const pointers; the record is only read from.
    if (container->hasOBB() || container->hasOBB2D())
        records.append(const_cast<GeometricContainer*>(container));
    const QList<model::Element*> children = writtenChildren(container);
    for (model::Element* child : children) {
        if (auto* inner = leafAs<GeometricContainer>(child))
            collectDataRecords(inner, records);
        else if (!leafAs<GeometricProxy>(child))
            collectElementData(child, records);
    }
}

void Zr2Writer::writeDataSection(const QList<Model*>& models, QDataStream& stream)
{
    // The records follow the object section: only what it wrote has data, so that every
    // record names an object the reader has created.
    QList<model::Element*> records;
    for (const Model* model : models) {
        const QList<model::IContainerObject*> children = model->getRoot()->getChildren();
        for (model::IContainerObject* child : children) {
            auto* container = leafAs<GeometricContainer>(child);
            if (container && writesTopLevel(container))
                collectDataRecords(container, records);
        }
    }
    m_written = 0;
    // The counters are used anew for this section, and here the total is the exact number of
    // records.
    m_total = records.size();
    stream << qint32(ObjectDataSection) << qint32(records.size());
    // Alignments tell of their records on the debug output, so they are formatted here, in
    // order; the other records on the threads of the batches.
    QHash<int, QByteArray> alignments;
    for (int i = 0; i < records.size(); ++i) {
        if (const auto* alignment
            = leafAs<const domainGeometry3D::ObjectAlignment>(records.at(i))) {
            // The reference is used only within this turn of the loop, as a later insertion into
            // the hash may move its values. The stream on it is gone by then too.
            QByteArray& bytes = alignments[i];
            QDataStream alignmentStream(&bytes, QIODevice::WriteOnly);
            // These bytes are later copied unchanged into the output, so they need the same
            // encoding settings as the main stream.
            datamodelZri::setBinaryStreamSettings(alignmentStream);
            writeDataAlignment(alignment, alignmentStream);
        }
    }
    datamodelZri::RecordBatches batches(
        stream, [&records](int i) { return recordWeight(records.at(i)); },
        [&](int i, QDataStream& recordStream) {
            // constFind reads without detaching or changing the hash, which matters because this
            // function runs on the batch threads.
            const auto alignment = alignments.constFind(i);
            if (alignment == alignments.constEnd())
                writeDataRecord(records.at(i), recordStream);
            else
                recordStream.writeRawData(alignment->constData(), alignment->size());
        });
    batches.write(records.size(), [this](int first, int end) {
        // The end is exclusive: a call with 0 and 50 counts fifty records. Counting happens here
        // and not in the formatting function, which must not touch m_written.
        for (int i = first; i < end; ++i)
            countWritten(tr("Writing object data %1/%2 ..."));
        return true;
    });
    progressValue(1.0);
    progressStatus(QString());
}

// Formats one record, starting with its kind and object index. It runs on the batch threads, so it
// must stay free of changes to the writer. An alignment has no branch here, because
// writeDataSection takes its finished bytes instead.
void Zr2Writer::writeDataRecord(model::Element* element, QDataStream& stream) const
{
    if (auto* surface = leafAs<Surface>(element)) {
        stream << qint32(SurfaceData) << qint32(objectIndex(surface->getID()));
        surface->writeBinary(stream, m_offset);
    } else if (auto* lines = leafAs<domainGeometry3D::ObjectLines>(element)) {
        writeDataLines(lines, stream);
    } else if (auto* text = leafAs<domainGeometry3D::ObjectText>(element)) {
        writeDataText(text, stream);
    } else if (auto* container = leafAs<GeometricContainer>(element)) {
        writeDataContainer(container, stream);
    }
}

void Zr2Writer::writeDataAlignment(
    const domainGeometry3D::ObjectAlignment* alignment, QDataStream& stream) const
{
    const char* signature = "void Zr2Writer::writeDataAlignment(const ObjectAlignment*, "
                            "QDataStream&) const";
    qDebug().noquote() << QStringLiteral("<%1>").arg(QLatin1String(signature));
    const int vertexCount = alignment->getVertexCount();
    // The vertex a segment point refers to, -1 when it is none of them.
    auto vertexIndex = [alignment, vertexCount](const geometry3D::Point* point) {
        for (int i = 0; point && i < vertexCount; ++i) {
            if (alignment->getVertex(i) == point)
                return qint32(i);
        }
        return qint32(-1);
    };
    // The record has three blocks, for vertices, polyline and segments, each with its own tag and
    // count.
    stream << qint32(AlignmentData) << qint32(objectIndex(alignment->getID()))
           << qint32(AlignmentVertexBlock) << qint32(vertexCount);
    // Only the vertices are moved by the offset. The segments refer to them by index, and lengths
    // and radii do not change under a translation.
    for (int i = 0; i < vertexCount; ++i)
        stream << *alignment->getVertex(i) + m_offset;
    const QVector<quint32>& polyline = alignment->getPolyline();
    stream << qint32(AlignmentPolylineBlock) << qint32(polyline.size());
    qDebug("Polyline %d points:", int(polyline.size()));
    for (int i = 0; i < polyline.size(); ++i) {
        qDebug("%3d - %d", i, int(polyline.at(i)));
        stream << qint32(polyline.at(i));
    }
    const QVector<geometry3D::Segment>& segments = alignment->getSegments();
    stream << qint32(AlignmentSegmentBlock) << qint32(segments.size());
    for (const geometry3D::Segment& segment : segments) {
        // The number of fields depends on the type, which therefore comes first: a line has three
        // more values, a curve seven and a spiral six... each in a fixed order.
        switch (segment.type) {
        case geometry3D::Segment::TypeLine:
            stream << qint32(segment.type) << vertexIndex(segment.start) << vertexIndex(segment.end)
                   << segment.length;
            break;
        case geometry3D::Segment::TypeCurve:
            stream << qint32(segment.type) << vertexIndex(segment.start) << vertexIndex(segment.end)
                   << vertexIndex(segment.center) << vertexIndex(segment.intersection)
                   << segment.length << segment.radius;
            break;
        case geometry3D::Segment::TypeSpiral:
            stream << qint32(segment.type) << vertexIndex(segment.start) << vertexIndex(segment.end)
                   << vertexIndex(segment.intersection) << segment.length << segment.radius
                   << segment.radiusEnd;
            break;
        default:
            // A segment of another type is written as a bare 0, which keeps the number of entries
            // equal to the count written above.
            stream << qint32(0);
            break;
        }
    }
    qDebug().noquote() << QStringLiteral("</%1>").arg(QLatin1String(signature));
}

void Zr2Writer::writeDataLines(
    const domainGeometry3D::ObjectLines* lines, QDataStream& stream) const
{
    // The vertex count comes first, then the moved vertices, then the line count and two integers
    // for each line.
    stream << qint32(LinesData) << qint32(objectIndex(lines->getID()))
           << qint32(lines->getVertexCount());
    for (int i = 0; i < lines->getVertexCount(); ++i)
        stream << lines->vertexAt(i) + m_offset;
    stream << qint32(lines->getLines().size());
    for (const domainGeometry3D::ObjectLines::Line line : lines->getLines())
        stream << qint32(line.first) << qint32(line.second);
}

// Lists, as texts for the user, what a model holds that the zr2 file cannot keep. It reads the
// model only and needs no write to be in progress.
QStringList Zr2Writer::losesData(const domainGeometry3D::Model* model)
{
    QStringList lost = domainGeometry3D::LeftOutElements::of(model);
    // writeDataText stores the turn about z alone, so turns about x and y are lost. The tests
    // before the walk skip a null model and a model without a root container.
    if (model && model->getRootContainer() && holdsTurnedText(model->getRootContainer()))
        lost.append(tr("text rotations about x and y"));
    // The file numbers the values by the objects written; values of other models' objects
    // would be left without an object.
    if (model && model->getRepository()->holdsValuesWithoutObject())
        lost.append(tr("property values of objects outside the model"));
    return lost;
}

void Zr2Writer::writeDataText(const domainGeometry3D::ObjectText* text, QDataStream& stream) const
{
    // Items whose position has no vertex are sorted out first, because the count goes out before
    // them. Of four items with one such position, three are counted and written.
    QVector<const domainGeometry3D::TextItem*> items;
    for (const domainGeometry3D::TextItem& item : text->getItems()) {
        if (text->getVertex(item.position))
            items.append(&item);
    }
    stream << qint32(TextData) << qint32(objectIndex(text->getID())) << qint32(items.size());
    for (const domainGeometry3D::TextItem* item : qAsConst(items)) {
        const geometry3D::Point position = *text->getVertex(item->position) + m_offset;
        stream << item->text << item->height << item->rz << position.x << position.y << position.z;
    }
}

void Zr2Writer::writeDataContainer(const GeometricContainer* container, QDataStream& stream) const
{
    stream << qint32(ContainerData) << qint32(objectIndex(container->getID()));
    // Each flag says whether a box follows. This relies on hasOBB and peekOBB agreeing, and
    // likewise for the plan box; otherwise the fields after it would be read from the wrong place.
    stream << container->hasOBB();
    if (const geometry3D::OBB* box = container->peekOBB())
        box->writeToStream(stream, m_offset);
    stream << container->hasOBB2D();
    if (const geometry2D::OBB* box = container->peekPlanOBB())
        box->writeToStream(stream, geometry2D::Point(m_offset.x, m_offset.y));
}

} // namespace datamodelZr2
