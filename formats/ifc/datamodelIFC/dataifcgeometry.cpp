/*
 * Runs the geometry kernel over an IFC file and puts the triangulated products into the object
 * hierarchy, which importedEntities maps by entity number. The main loop takes one element after
 * another: hierarchySurfaceFor finds or creates its surface, createSurfacesFromElement turns the
 * material groups into surfaces, and attachParts joins these to the target. A single group may
 * fill the target directly, in which case the list of parts comes back empty. Products whose body
 * is one mapped item share render data through m_mappedRenderShapes. The kernel's log can go to a
 * file during the pass, and appendToImportLog adds lines to that file.
 */
#include "dataifc.h"

#include "elementparts.h"
#include "factory.h"
#include <ifcShared/ifchelper.h>

#include <basic/identifiers.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/sharedrendershape.h>
#include <domainGeometry3D/surface.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <ifcgeom/element.h>
#include <ifcgeom/iterator.h>
#include <ifcgeom/settings.h>
#include <ifcparse/characterdecoder.h>
#include <ifcparse/entity.h>
#include <ifcparse/exception.h>
#include <ifcparse/ifc4x1types.h>
#include <ifcparse/ifcfile.h>
#include <ifcparse/logger.h>

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>
#include <fstream>
#include <vector>

namespace datamodelIFC {

namespace Type = Ifc4x1::Type;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Material;
using domainGeometry3D::Surface;
using Element = IfcGeom::TriangulationElement<double>;
using IfcGeom::IteratorSettings;
using IfcParse::Logger;

namespace {

const double mergeTolerance = 0.00001;
const double identityTolerance = 1e-12;
// A prefix rather than a full name, so that IfcOpeningElement and IfcOpeningStandardCase both
// match.
const QString openingPrefix = QStringLiteral("IfcOpening");
// The status line names the product taken at most this often (and always the first one): the
// text of every product would cost the pass more than its surfaces.
const qint64 statusPeriodMilliseconds = 100;

// A product whose body is one mapped item: the map's number and the way from the map's
// coordinates (the file's unit) to the element's vertices (before the import's transformation,
// which moves the placement with them).
struct MappedBody
{
    unsigned int source = 0;
    // Part of the key for shared shapes, so a mirrored use of a map does not share with an
    // unmirrored one.
    bool mirrored = false;
    // A 4x4 matrix stored column by column: the axes start at 0, 4 and 8, the origin at 12.
    // Elements 3, 7 and 11 keep the zero set here.
    domainGeometry3D::ShapePlacement placement = {};
};

// Every step is affine: the matrix follows from the images of the origin and the axes.
bool mappedBodyOf(const DataIFC& data, const IfcGeom::TriangulationElement<double>& element,
    double unitFactor, MappedBody& body)
{
    // An attribute that cannot be read is no error for the import: the product then simply gets
    // render data of its own.
    try {
        const IfcParse::IfcEntity* representation = data.getEntity(element.info().representationId);
        if (!representation || !representation->is(Type::IfcShapeRepresentation))
            return false;
        const std::vector<IfcParse::IfcEntity*> items = representation->getEntities("Items");
        // With a second item in the representation, the map alone would not describe the whole
        // mesh.
        if (items.size() != 1 || !items.front()->is(Type::IfcMappedItem))
            return false;
        const IfcParse::IfcEntity* source = items.front()->getEntity("MappingSource");
        const vmp::aMatrix target = data.getMatrixFromIfcCartesianTransformationOperator(
                                        items.front()->getEntity("MappingTarget"))
            * data.getMatrixFromIfcAxis2Placement(source->getEntity("MappingOrigin"));
        const std::array<double, 12>& m = element.matrix();
        // The element matrix holds three columns of three values and then the translation in m[9]
        // to m[11]. With identity operators, a unit factor of 0.001 and a translation of (5, 0,
        // 0), the origin lands on (5, 0, 0) and (1, 0, 0) on (5.001, 0, 0), which makes the first
        // axis (0.001, 0, 0).
        auto place = [&](double x, double y, double z) {
            geometry3D::Point p(x, y, z);
            transformPoint(p, target);
            p.scale(unitFactor);
            p = geometry3D::Point(m[0] * p.x + m[3] * p.y + m[6] * p.z + m[9],
                m[1] * p.x + m[4] * p.y + m[7] * p.z + m[10],
                m[2] * p.x + m[5] * p.y + m[8] * p.z + m[11]);
            return p;
        };
        const geometry3D::Point origin = place(0, 0, 0);
        const geometry3D::Point axes[3]
            = {place(1, 0, 0) - origin, place(0, 1, 0) - origin, place(0, 0, 1) - origin};
        // The body is filled after the attribute lookups above have succeeded, so an exception
        // there leaves it at its defaults.
        for (int c = 0; c < 3; ++c) {
            body.placement[size_t(c * 4)] = axes[c].x;
            body.placement[size_t(c * 4 + 1)] = axes[c].y;
            body.placement[size_t(c * 4 + 2)] = axes[c].z;
        }
        body.placement[12] = origin.x;
        body.placement[13] = origin.y;
        body.placement[14] = origin.z;
        body.placement[15] = 1.0;
        // The triple product is the determinant of the three axes. Axes of length 0.001 with the
        // third one reversed give -1e-9, hence mirrored; the scale changes the size but not the
        // sign.
        body.mirrored = axes[0].dot(axes[1].cross(axes[2])) < 0.0;
        body.source = source->id();
        return true;
    } catch (const IfcParse::IfcException&) {
        return false;
    }
}

// A file buffer written when full and when closed, not at every flush: the kernel's log
// flushes after the lines of every product.
class BlockFileBuffer : public std::filebuf
{
protected:
    // Reports success without writing, so the stream stays usable. The pending text goes out on
    // close, which means that a crash during the pass can lose the end of the log.
    int sync() override { return 0; }
};

// The kernel's log in a file for as long as the pass runs; the log's earlier target returns
// when it ends.
class LogFile
{
public:
    // If the file cannot be opened, the logger keeps its target and isOpen() stays false, so that
    // close() has nothing to restore.
    explicit LogFile(const QString& path) : m_stream(&m_buffer), m_previous(Logger::output())
    {
        if (m_buffer.open(QFile::encodeName(path).toStdString(), std::ios::out | std::ios::trunc))
            Logger::setOutput(&m_stream);
    }
    ~LogFile() { close(); }
    // The stream points to this object's own buffer and the logger to this object's stream; a copy
    // would break both ties.
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool isOpen() const { return m_buffer.is_open(); }
    void close()
    {
        // Makes a second call harmless: the destructor runs after an explicit close and must not
        // set the logger's target again.
        if (!m_buffer.is_open())
            return;
        // The logger is turned away first, so that it does not write to a closed buffer.
        Logger::setOutput(m_previous);
        m_buffer.close();
    }

private:
    BlockFileBuffer m_buffer;
    std::ostream m_stream;
    std::ostream* m_previous;
};

IteratorSettings iteratorSettings(const domainBim::ImportOptions& options)
{
    IteratorSettings settings;
    settings.set(IteratorSettings::SewShells, options.ifcSewShells);
    settings.set(IteratorSettings::FasterBooleans, options.ifcFasterBooleans);
    settings.set(IteratorSettings::DisableOpeningSubtractions, options.ifcDisableOpeningSubtractions);
    settings.set(IteratorSettings::NoNormals, true);
    settings.set(IteratorSettings::SimplifyReinforcingBar, options.ifcSimpleRebar);
    settings.set(IteratorSettings::RenewCachePeriodically, true);
    return settings;
}

// Used when the iterator finds nothing to start with: the warning about missing objects is held
// back if the file has one of these types.
bool hasFacetedGeometry(IfcParse::IfcFile& file)
{
    for (int type : {Type::IfcFacetedBrep, Type::IfcShellBasedSurfaceModel, Type::IfcFaceBasedSurfaceModel,
             Type::IfcTriangulatedFaceSet, Type::IfcPolygonalFaceSet, Type::IfcSweptDiskSolid}) {
        if (!file.instancesByType(type).empty())
            return true;
    }
    return false;
}

QString typeOf(const Element& element)
{
    return QString::fromStdString(element.type());
}

QString nameOf(const Element& element)
{
    // STEP files write characters outside the basic set as escape sequences, which must be decoded
    // before the name is shown or stored.
    return IfcHelper::decodeStepString(element.name());
}

QString materialKey(const Material* material)
{
    // Lower case, trimmed and with runs of white space reduced to one underscore: "Red  Brick"
    // becomes "red_brick". Names that differ only in case or spacing therefore give the same key.
    QString key = material->getName().toLower().simplified();
    key.replace(QLatin1Char(' '), QLatin1Char('_'));
    return key;
}

} // namespace

QString DataIFC::importLogPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The folder may not exist yet on a first run, and opening a file does not create it.
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("ifc_import.log"));
}

void DataIFC::appendToImportLog(const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    QFile log(importLogPath());
    // Appending matters, since LogFile empties the same file when it opens it: these lines have to
    // come after the pass has closed its log.
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&log);
    // Without this, Qt 5 writes in the codec of the locale, which may lack characters of the
    // product names.
    out.setCodec("UTF-8");
    out << "Products left out or without geometry:\n";
    for (const QString& line : lines)
        out << line << '\n';
}

bool DataIFC::createGeometryWithIfcGeom(bool writeLog)
{
    if (!factory || !file())
        return true;
    const domainBim::ImportOptions& options = factory->options;
    // Both settings are static in the decoder, so they are made before names are decoded below.
    IfcParse::CharacterDecoder::setConversionMode(IfcParse::CharacterDecoder::Default);
    IfcParse::CharacterDecoder::setCompatibilityMode(options.ifcCharCM);

    const QString logPath = writeLog ? importLogPath() : QString();
    // Declared before the iterator and thus destroyed after it; an early return also gives the
    // logger its earlier target back.
    std::unique_ptr<LogFile> log;
    if (writeLog)
        log = std::make_unique<LogFile>(logPath);

    progressMessage(tr("Creating geometry from extrusions and boolean operations ..."));
    progressStatus(QString());
    progressValue(0.0);

    IfcGeom::Iterator<double> iterator(iteratorSettings(options), file(), geometryThreads);
    iterator.setPrecision(options.ifcModelPrecision);
    iterator.setWorkerProcesses(true);
    // Groups the triangles by part ahead of time; createSurfacesFromElement picks the result up
    // through prepared(). The callback captures nothing, so it touches neither the factory nor the
    // hierarchy.
    iterator.setPreparation(
        [](Element& element) { element.setPrepared(std::make_unique<ElementParts>(element, mergeTolerance)); });
    const bool initialized = iterator.initialize();
    if (!initialized && !hasFacetedGeometry(*file()))
        progressMessage(tr("WARNING: No 3D objects found."));
    QElapsedTimer timer;
    timer.start();
    // One period in the past, so that the first product passes the test below: 0 - (-100) >= 100.
    qint64 statusShown = -statusPeriodMilliseconds;

    int count = 0;
    for (bool more = initialized; more && !progressCanceled(); more = iterator.next()) {
        // Counts what the iterator delivers, including null elements and openings that are
        // skipped, not the surfaces made.
        ++count;
        const Element* element = iterator.get();
        if (!element) {
            progressStatus(tr("NULL object returned, continue ..."));
            continue;
        }
        const size_t total = std::max<size_t>(iterator.total(), 1);
        // Integer division gives whole percents: 50 of 200 done is 25 + 1, shown as 0.26. The
        // lower bound of 1 for the total avoids a division by zero.
        progressValue(static_cast<double>(iterator.done() * 100 / total + 1) / 100.0);
        const qint64 now = timer.elapsed();
        if (now - statusShown >= statusPeriodMilliseconds) {
            statusShown = now;
            progressStatus(tr("%1: #%2 %3('%4') processed.")
                               .arg(count)
                               .arg(element->id())
                               .arg(typeOf(*element), nameOf(*element)));
        }
        if (progressCanceled())
            return false;
        if (typeOf(*element).startsWith(openingPrefix) && !options.importOpenings)
            continue;
        // A damaged product is noted and still imported with the geometry it has.
        if (!element->info().damage.empty()) {
            noteIncompleteProduct(element->id(), typeOf(*element), nameOf(*element),
                QString::fromStdString(element->info().damage));
        }
        Surface* target = hierarchySurfaceFor(*element);
        if (!target)
            continue;
        // A surface of the hierarchy without geometry and look takes a single part's mesh itself.
        const bool empty = target->getVertexCount() == 0 && !target->getMaterial();
        // If the target was filled directly, the list is empty and attachParts leaves the target
        // as it is.
        attachParts(target, createSurfacesFromElement(*element, empty ? target : nullptr));
    }

    m_mappedRenderShapes.clear();
    progressValue(1.0);
    progressMessage(tr("%1 objects processed (%2 secs).")
                        .arg(count)
                        .arg(QString::number(static_cast<double>(timer.elapsed()) / 1000.0)));
    progressStatus(QString());
    qDebug().noquote() << count << " IfcGeomObjects processed";
    qDebug().noquote() << QString::fromStdString(Logger::log());
    if (log && log->isOpen())
        log->close();
    return true;
}

Surface* DataIFC::hierarchySurfaceFor(const Element& element)
{
    const unsigned int number = element.id();
    const QString type = typeOf(element);
    const QString name = nameOf(element);
    Surface* surface = nullptr;
    const auto found = importedEntities.constFind(number);
    if (found == importedEntities.constEnd()) {
        const IfcParse::IfcEntity* entity = getEntity(number);
        // The hierarchy does not hold this product yet, so it gets a surface in a container chosen
        // for it.
        if (entity && entity->is(Type::IfcProduct)) {
            const QString id = getGlobalId(entity);
            GeometricContainer* container = getContainerOfUnreferencedEntity(entity);
            // A product without a name is called after its type less the prefix: "IfcWall" gives
            // "Wall".
            surface = factory->createSurface(container, id, name.isEmpty() ? type.mid(3) : name,
                entity->is(Type::IfcOpeningElement));
            // Registered so that a later element with this number, and the part identifiers, refer
            // to the same object.
            if (surface)
                importedEntities.insert(number, surface->getID());
        }
    } else {
        model::Element* object = factory->model ? factory->model->getRepository()->getObject(found.value()) : nullptr;
        if (auto* existing = dynamic_cast<Surface*>(object)) {
            surface = existing;
        } else if (auto* container = dynamic_cast<GeometricContainer*>(object)) {
            // The entity is a container, so its geometry becomes a further child: with identifier
            // "A" and three children, "A:3". importedEntities still names the container, which
            // therefore also receives the property below.
            surface = factory->createSurface(container,
                QStringLiteral("%1:%2").arg(container->getID()).arg(container->childCount()),
                tr("%1 (Geometry)").arg(container->getName()), type.startsWith(openingPrefix));
        } else {
            progressMessage(tr("WARNING: no matching object found in hierarchy for entity #%1 %2('%3')")
                                .arg(number)
                                .arg(type, name));
            return nullptr;
        }
    }
    if (factory->options.ifcUseTag && importedEntities.contains(number)) {
        factory->createProperty(importedEntities.value(number), QStringLiteral("ifcGlobalID"), model::DataTypeString,
            QString::fromStdString(element.guid()), QString(), QString());
    }
    if (!surface) {
        progressError(tr("ERROR: No matching hierachy object for entity #%1 %2('%3')").arg(number).arg(type, name));
    }
    return surface;
}

void DataIFC::attachParts(Surface* target, const QList<Surface*>& parts)
{
    if (parts.isEmpty())
        return;
    // A lone part needs no container around it: its mesh moves into the target and the part goes
    // away.
    if (parts.size() == 1 && target->getVertexCount() == 0) {
        Surface* part = parts.front();
        // The shape first, so that the copy builds the render data once.
        if (part->sharedRenderShape())
            target->setSharedRenderShape(part->sharedRenderShape(), part->sharedRenderPlacement());
        target->copyGeometry(part, true);
        // The factory must let go of the part before it is deleted, or it would keep a dangling
        // pointer.
        factory->removeElement(part);
        delete part;
        return;
    }
    // From here on the returned container stands in for the target.
    GeometricContainer* container = factory->convertToComposite(target);
    for (Surface* part : parts) {
        container->addChild(part, true);
        // Named after being added, so the count includes the part itself: in a container that was
        // empty, two parts called "Wall" become "Wall:1" and "Wall:2".
        part->setName(QStringLiteral("%1:%2").arg(part->getName()).arg(container->childCount()));
    }
}

// Returns surfaces without a parent, which the caller has to attach. The list is empty if there is
// no mesh or if the only group went into the given surface.
QList<Surface*> DataIFC::createSurfacesFromElement(const Element& element, Surface* into)
{
    QList<Surface*> parts;
    if (!factory)
        return parts;
    const unsigned int number = element.id();
    const QString type = typeOf(element);
    const QString name = nameOf(element);
    const IfcGeom::Triangulation<double>& mesh = element.geometry();
    const size_t faceCount = mesh.faces.size() / 3;
    if (faceCount == 0) {
        progressMessage(tr("WARNING: No geometric data for entity #%1 %2('%3')").arg(number).arg(type, name));
        return parts;
    }
    QString baseId = importedEntities.value(number);
    if (baseId.isEmpty())
        baseId = basic::createId();

    auto* prepared = dynamic_cast<ElementParts*>(element.prepared());
    std::unique_ptr<ElementParts> made;
    // Without prepared groups they are built here with the same tolerance; made keeps them alive
    // until the method returns.
    if (!prepared) {
        made = std::make_unique<ElementParts>(element, mergeTolerance);
        prepared = made.get();
    }
    // A reference, because the vertices are moved out of the groups below: an element's groups can
    // be used for surfaces once.
    std::vector<ElementParts::Part>& groups = prepared->parts();

    const geometry3D::STR transformation = factory->options.getTransformation();
    const bool transformed = !transformation.isIdentity(identityTolerance);
    MappedBody mapped;
    const bool shared = !type.startsWith(openingPrefix)
        && mappedBodyOf(*this, element, factory->lengthUnitFactor(), mapped);
    // Tells the parts of one map apart: map 120 with two materials uses the keys (120, false, 0)
    // and (120, false, 1).
    int partNumber = 0;
    // Given the shape before its triangles, the surface builds its render data once.
    auto share = [&](Surface* surface) {
        if (!shared)
            return;
        // The first product with this key inserts a null pointer, which is filled below; later
        // ones find that shape and add only their own placement.
        std::shared_ptr<domainGeometry3D::SharedRenderShape>& shape
            = m_mappedRenderShapes[std::make_tuple(mapped.source, mapped.mirrored, partNumber)];
        if (!shape)
            shape = std::make_shared<domainGeometry3D::SharedRenderShape>();
        surface->setSharedRenderShape(shape, mapped.placement);
    };
    for (ElementParts::Part& group : groups) {
        // The index may be negative or beyond the list, so it is checked before use. Openings,
        // spaces and sites without styles take fixed defaults first; whatever yields no material
        // falls back to the associated IFC material and then to the general default.
        const int index = group.materialIndex;
        Material* material = nullptr;
        if (type.startsWith(openingPrefix))
            material = factory->getDefaultOpeningMaterial();
        else if (type == QLatin1String("IfcSpace"))
            material = factory->getDefaultSpaceMaterial();
        else if (type == QLatin1String("IfcSite") && mesh.materials.empty())
            material = factory->getDefaultSiteMaterial();
        else if (index >= 0 && static_cast<size_t>(index) < mesh.materials.size())
            material = factory->getStyleMaterial(mesh.materials[static_cast<size_t>(index)]);
        if (!material)
            material = getMaterialFromAssociatedIfcMaterial(number);
        if (!material)
            material = factory->getDefaultMaterial();

        // With several groups the given surface stays untouched, since one surface carries one
        // material; attachParts then makes it a container.
        if (into && groups.size() == 1) {
            into->setMaterial(material);
            share(into);
            into->setMergedTriangles(std::move(group.vertices), group.vertexCount, group.triangles);
            if (transformed)
                into->transform(transformation);
            return parts;
        }
        // A part identifier held already is numbered by the factory.
        const QString partId = groups.size() > 1
            ? QStringLiteral("%1:%2").arg(baseId, materialKey(material))
            : baseId;
        // Created without a container, as attachParts decides where it belongs. Among several
        // groups, base "A" and material "Red Brick" give the identifier "A:red_brick".
        Surface* part = factory->createSurface(nullptr, partId, name, false);
        if (!part)
            continue;
        part->setMaterial(material);
        parts << part;
        // Placed before the surface takes them, so that it builds its render data once where
        // the import moves nothing.
        share(part);
        part->setMergedTriangles(std::move(group.vertices), group.vertexCount, group.triangles);
        // The transformation follows the triangles because it has to move the vertices that the
        // surface now holds.
        if (transformed)
            part->transform(transformation);
        ++partNumber;
    }
    return parts;
}

} // namespace datamodelIFC
