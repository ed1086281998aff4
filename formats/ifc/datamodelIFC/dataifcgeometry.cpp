#include "dataifc.h"

#include "elementparts.h"
#include "factory.h"
#include "ifchelper.h"

#include <basic/identifiers.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/surface.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <ifcgeom/element.h>
#include <ifcgeom/iterator.h>
#include <ifcgeom/settings.h>
#include <ifcparse/characterdecoder.h>
#include <ifcparse/entity.h>
#include <ifcparse/ifc4x1types.h>
#include <ifcparse/ifcfile.h>
#include <ifcparse/logger.h>

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>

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
const QString openingPrefix = QStringLiteral("IfcOpening");
// The status line names the product taken at most this often (and always the first one): the
// text of every product would cost the pass more than its surfaces.
const qint64 statusPeriodMilliseconds = 100;

// A file buffer written when full and when closed, not at every flush: the kernel's log
// flushes after the lines of every product.
class BlockFileBuffer : public std::filebuf
{
protected:
    int sync() override { return 0; }
};

// The kernel's log in a file for as long as the pass runs; the log's earlier target returns
// when it ends.
class LogFile
{
public:
    explicit LogFile(const QString& path) : m_stream(&m_buffer), m_previous(Logger::output())
    {
        if (m_buffer.open(QFile::encodeName(path).toStdString(), std::ios::out | std::ios::trunc))
            Logger::setOutput(&m_stream);
    }
    ~LogFile() { close(); }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool isOpen() const { return m_buffer.is_open(); }
    void close()
    {
        if (!m_buffer.is_open())
            return;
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
    return IfcHelper::decodeStepString(element.name());
}

QString materialKey(const Material* material)
{
    QString key = material->getName().toLower().simplified();
    key.replace(QLatin1Char(' '), QLatin1Char('_'));
    return key;
}

} // namespace

QString DataIFC::importLogPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("ifc_import.log"));
}

bool DataIFC::createGeometryWithIfcGeom(bool writeLog)
{
    if (!factory || !file())
        return true;
    const domainBim::ImportOptions& options = factory->options;
    IfcParse::CharacterDecoder::setConversionMode(IfcParse::CharacterDecoder::Default);
    IfcParse::CharacterDecoder::setCompatibilityMode(options.ifcCharCM);

    const QString logPath = writeLog ? importLogPath() : QString();
    std::unique_ptr<LogFile> log;
    if (writeLog)
        log = std::make_unique<LogFile>(logPath);

    progressMessage(tr("Creating geometry from extrusions and boolean operations ..."));
    progressStatus(QString());
    progressValue(0.0);

    IfcGeom::Iterator<double> iterator(iteratorSettings(options), file(), geometryThreads);
    iterator.setPrecision(options.ifcModelPrecision);
    iterator.setWorkerProcesses(true);
    iterator.setPreparation(
        [](Element& element) { element.setPrepared(std::make_unique<ElementParts>(element, mergeTolerance)); });
    const bool initialized = iterator.initialize();
    if (!initialized && !hasFacetedGeometry(*file()))
        progressMessage(tr("WARNING: No 3D objects found."));
    QElapsedTimer timer;
    timer.start();
    qint64 statusShown = -statusPeriodMilliseconds;

    int count = 0;
    for (bool more = initialized; more && !progressCanceled(); more = iterator.next()) {
        ++count;
        const Element* element = iterator.get();
        if (!element) {
            progressStatus(tr("NULL object returned, continue ..."));
            continue;
        }
        const size_t total = std::max<size_t>(iterator.total(), 1);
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
        Surface* target = hierarchySurfaceFor(*element);
        if (!target)
            continue;
        // A surface of the hierarchy without geometry and look takes a single part's mesh itself.
        const bool empty = target->getVertexCount() == 0 && !target->getMaterial();
        attachParts(target, createSurfacesFromElement(*element, empty ? target : nullptr));
    }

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
        if (entity && entity->is(Type::IfcProduct)) {
            const QString id = getGlobalId(entity);
            GeometricContainer* container = getContainerOfUnreferencedEntity(entity);
            surface = factory->createSurface(container, id, name.isEmpty() ? type.mid(3) : name,
                entity->is(Type::IfcOpeningElement));
            if (surface)
                importedEntities.insert(number, id);
        }
    } else {
        model::Element* object = factory->model ? factory->model->getRepository()->getObject(found.value()) : nullptr;
        if (auto* existing = dynamic_cast<Surface*>(object)) {
            surface = existing;
        } else if (auto* container = dynamic_cast<GeometricContainer*>(object)) {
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
    if (parts.size() == 1 && target->getVertexCount() == 0) {
        Surface* part = parts.front();
        target->copyGeometry(part, true);
        factory->removeElement(part);
        delete part;
        return;
    }
    GeometricContainer* container = factory->convertToComposite(target);
    for (Surface* part : parts) {
        container->addChild(part, true);
        part->setName(QStringLiteral("%1:%2").arg(part->getName()).arg(container->childCount()));
    }
}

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
    if (!prepared) {
        made = std::make_unique<ElementParts>(element, mergeTolerance);
        prepared = made.get();
    }
    std::vector<ElementParts::Part>& groups = prepared->parts();

    const geometry3D::STR transformation = factory->options.getTransformation();
    for (ElementParts::Part& group : groups) {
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

        if (into && groups.size() == 1) {
            into->setMaterial(material);
            into->setMergedTriangles(std::move(group.vertices), group.vertexCount, group.triangles);
            if (!transformation.isIdentity(identityTolerance))
                into->transform(transformation);
            return parts;
        }
        QString partId = baseId;
        if (groups.size() > 1)
            partId = QStringLiteral("%1:%2").arg(baseId, materialKey(material));
        if (factory->createdObjects.contains(partId)) {
            const int colon = partId.lastIndexOf(QLatin1Char(':'));
            const QString stem = colon >= 0 ? partId.left(colon) : partId;
            int n = 2;
            do {
                partId = QStringLiteral("%1:(%2)").arg(stem).arg(n++);
            } while (factory->createdObjects.contains(partId));
        }

        Surface* part = factory->createSurface(nullptr, partId, name, false);
        if (!part)
            continue;
        part->setMaterial(material);
        parts << part;
        // Placed before the surface takes them, so that it builds its render data once where
        // the import moves nothing.
        part->setMergedTriangles(std::move(group.vertices), group.vertexCount, group.triangles);
        if (!transformation.isIdentity(identityTolerance))
            part->transform(transformation);
    }
    return parts;
}

} // namespace datamodelIFC
