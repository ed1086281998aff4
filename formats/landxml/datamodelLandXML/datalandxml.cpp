#include "datalandxml.h"

#include "landxmlpoints.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <model/metadata.h>
#include <model/repository.h>

#include <basic/color.h>
#include <basic/identifiers.h>
#include <basic/textutils.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

namespace datamodelLandXML {

using domainGeometry3D::GeometricContainer;
using geometry3D::Point;

DataLandXML::DataLandXML(model::IProject*)
{
}

void DataLandXML::importFile(
    Factory* factory, const QString& fileName, int& status, basic::IProgress* progress)
{
    m_factory = factory;
    m_surfaces = 0;
    m_factor = 1.0;
    status = 0;
    setProgress(progress);
    const QFileInfo info(fileName);
    QFile file(fileName);
    if (!info.exists() || !file.open(QIODevice::ReadOnly)) {
        progressError(tr("Could not open file [%1] for reading.").arg(fileName));
        status = -1;
        popProgress();
        return;
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd() && !xml.isStartElement())
        xml.readNext();
    if (!xml.isStartElement() || xml.name() != QLatin1String("LandXML")) {
        progressError(tr("This is not a LandXML file: [%1]").arg(fileName));
        status = -2;
        popProgress();
        return;
    }
    factory->createModel();
    if (factory->options.modelName.isEmpty())
        factory->model->getRoot()->setName(QStringLiteral("LandXML [%1]").arg(info.fileName()));
    model::MetaData& metaData = factory->model->getMetaData();
    metaData.setImported(QDateTime::currentDateTime());
    metaData.setImportedBy(factory->options.importedBy);
    metaData.setExportFileName(fileName);
    metaData.setExportFormatName(QStringLiteral("LandXML"));
    metaData.setExportFormatVersion(xml.attributes().value(QLatin1String("version")).toString());
    metaData.setExportCreated(info.lastModified());
    auto* root = new GeometricContainer(factory->model->getRoot(),
        basic::qualifiedName(basic::createGuid(), factory->options.nameSpace), info.fileName());
    factory->model->getRepository()->addObject(root);
    m_material = new domainGeometry3D::Material(
        nullptr, basic::createGuid(), QStringLiteral("mat-landxml-surface"));
    const basic::Color4 colour(154, 205, 50, 1.0f);
    m_material->setAmbient(colour);
    m_material->setDiffuse(colour);
    factory->model->addMaterial(m_material);
    progressMessage(tr("Reading file [%1] ...").arg(info.fileName()));
    bool canceled = false;
    QStringList open;
    while (!xml.atEnd()) {
        if (progressCanceled()) {
            canceled = true;
            break;
        }
        xml.readNext();
        if (xml.isEndElement()) {
            if (!open.isEmpty())
                open.removeLast();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const QStringRef name = xml.name();
        if ((name == QLatin1String("Metric") || name == QLatin1String("Imperial"))
            && open.contains(QStringLiteral("Units"))) {
            m_factor
                = linearUnitFactor(xml.attributes().value(QLatin1String("linearUnit")).toString());
        } else if (name == QLatin1String("Surface")) {
            progressValue(file.size() > 0 ? double(file.pos()) / double(file.size()) : 0.0);
            readSurface(xml, root);
            continue;
        }
        open.append(name.toString());
    }
    if (canceled) {
        progressMessage(tr("Import aborted!"));
        factory->deleteModel();
        status = 0;
    } else if (xml.hasError()) {
        progressError(tr("ERROR: File could not be parsed correctly! %1, line %2")
                          .arg(xml.errorString())
                          .arg(xml.lineNumber()));
        factory->deleteModel();
        status = -3;
    } else if (m_surfaces == 0) {
        progressError(tr("The file [%1] holds no surface with triangles.").arg(fileName));
        factory->deleteModel();
        status = -4;
    } else {
        for (model::Element* object : factory->model->getRepository()->getObjects()) {
            if (auto* surface = dynamic_cast<domainGeometry3D::Surface*>(object)) {
                surface->computeTriangleNormals();
                domainBim::FactoryGeometry::finishSurface(surface);
            }
        }
        progressValue(1.0);
        progressMessage(tr("File imported."));
        status = 1;
    }
    popProgress();
}

void DataLandXML::readSurface(QXmlStreamReader& xml, GeometricContainer* root)
{
    const QString name = xml.attributes().value(QLatin1String("name")).toString();
    QHash<QString, int> indexById;
    QVector<Point> points;
    QVector<quint32> indices;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("Surface"))
            break;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("P")) {
            const QString id = xml.attributes().value(QLatin1String("id")).toString();
            Point point;
            if (parsePoint(
                    xml.readElementText(QXmlStreamReader::SkipChildElements), m_factor, point)) {
                indexById.insert(id, points.size());
                points.append(point);
            }
        } else if (xml.name() == QLatin1String("F")) {
            // Invisible faces ("i" = 1) are holes in the terrain.
            const bool invisible = xml.attributes().value(QLatin1String("i")) == QLatin1String("1");
            const QStringList corners = xml.readElementText(QXmlStreamReader::SkipChildElements)
                                            .simplified()
                                            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (invisible || corners.size() != 3)
                continue;
            QVector<quint32> triangle;
            for (const QString& corner : corners) {
                const auto found = indexById.constFind(corner);
                if (found == indexById.cend())
                    break;
                triangle.append(quint32(found.value()));
            }
            if (triangle.size() == 3)
                indices += triangle;
        }
    }
    if (indices.isEmpty())
        return;
    const QString id = basic::qualifiedName(basic::createGuid(), m_factory->options.nameSpace);
    auto* container = new GeometricContainer(root, id, name);
    m_factory->model->getRepository()->addObject(container);
    auto* surface = new domainGeometry3D::Surface(container, id + QStringLiteral(":1"), name);
    m_factory->model->getRepository()->addObject(surface);
    surface->setMaterial(m_material);
    surface->setTriangles(points, indices, {}, 1e-5);
    surface->transform(m_factory->options.getTransformation());
    ++m_surfaces;
}

} // namespace datamodelLandXML
