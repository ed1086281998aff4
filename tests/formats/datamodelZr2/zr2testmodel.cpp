/*
 * Builds small models in memory, writes them out as zr2 bytes and reads bytes back in, so that
 * tests can compare both sides. The model builders stack: everyKindModel extends the result of
 * oneSurfaceModel and finds its objects again by identifier. Writing and importing both pass
 * through a file in a temporary folder, because the calls used take a path. After an import the
 * model still hangs on the factory until takeModel moves it out.
 */
#include "zr2testmodel.h"

#include <datamodelZr2/datazr2.h>
#include <datamodelZr2/factory.h>
#include <datamodelZr2/zr2file.h>
#include <datamodelZr2/zr2writer.h>

#include <domainBim/factorygeometry.h>

#include <domainGeometry3D/alignmentsegment.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <geometry/obb.h>

#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/testsupport.h>

#include <QFile>
#include <testSupport/recordingprogress.h>

namespace zr2TestSupport {

using domainGeometry3D::Model;

std::unique_ptr<Model> oneSurfaceModel()
{
    auto model = std::make_unique<Model>(QStringLiteral("model-1"));
    model::MetaData& metaData = model->getMetaData();
    metaData.setSourceModelID(QStringLiteral("source-1"));
    metaData.setExportCreatedBy(QStringLiteral("tester"));
    metaData.setSourceApp(QStringLiteral("Modeller"));
    metaData.setSourceFormat(QStringLiteral("ifc"));
    metaData.setExportFormatName(QStringLiteral("zr2"));
    metaData.setExportFormatVersion(QStringLiteral("2.0"));
    metaData.setSourceFileName(QStringLiteral("house.ifc"));

    auto* material = new domainGeometry3D::Material(nullptr, "m1", "Concrete");
    // Quarter steps have an exact float representation, so these channels carry no rounding error
    // of their own into a comparison.
    material->setAmbient(basic::Color4(0.25f, 0.5f, 0.75f, 1.0f));
    material->setDiffuse(basic::Color4(0.5f, 0.5f, 0.5f, 1.0f));
    material->setSpecular(basic::Color4(1.0f, 1.0f, 1.0f, 1.0f));
    material->setShininess(0.25f);
    model->addMaterial(material);

    // The parent passed to the constructor and the registration with the repository are separate
    // steps. everyKindModel later looks up "c1" and "s1" through the repository.
    auto* container = new domainGeometry3D::GeometricContainer(model->getRoot(), "c1", "Walls");
    model->getRepository()->addObject(container);
    auto* surface = new domainGeometry3D::Surface(container, "s1", "Wall");
    model->getRepository()->addObject(surface);
    const QVector<geometry3D::Point> points {geometry3D::Point(0, 0, 0), geometry3D::Point(2, 0, 0),
        geometry3D::Point(2, 0, 3), geometry3D::Point(0, 0, 3)};
    // The indices split the 2 by 3 rectangle along the diagonal from point 0 to point 2, giving
    // two triangles with an area of 3 each.
    surface->setTriangles(points, {0, 1, 2, 0, 2, 3}, {}, 1e-5);
    domainBim::FactoryGeometry::finishSurface(surface);
    surface->setMaterial(material);
    // The property is tied to the surface by the identifier "s1", not by pointer, so the two
    // strings must stay equal.
    model->getRepository()->setProperty("s1",
        model::PropertyType::createTypedProperty(
            "Height", model::DataTypeDouble, 1, QString(), true, 3.0));
    return model;
}

domainGeometry3D::ObjectAlignment* addAlignment(
    model::IContainer* parent, Model& model, const QString& id)
{
    auto* alignment = new domainGeometry3D::ObjectAlignment(parent, id, "Axis");
    model.getRepository()->addObject(alignment);
    domainGeometry3D::AlignmentSegment segment;
    segment.type = 1;
    segment.length = 10.0;
    segment.startPoint = geometry3D::Point(0, 0, 0);
    segment.endPoint = geometry3D::Point(10, 0, 0);
    // The list copies the points, so both ends must be set before this line. They lie 10 apart,
    // which matches the length above.
    segment.samplePoints = {segment.startPoint, segment.endPoint};
    alignment->setSegments(2, 3, {segment}, 100.0, 10.0);
    return alignment;
}

// Relies on "c1" being a container and "s1" a surface in oneSurfaceModel. Renaming either there
// makes the lookups below yield no usable parent or material.
std::unique_ptr<Model> everyKindModel()
{
    auto model = oneSurfaceModel();
    model::Repository* repository = model->getRepository();
    auto* walls = dynamic_cast<domainGeometry3D::GeometricContainer*>(repository->getObject("c1"));
    auto* wall = dynamic_cast<domainGeometry3D::Surface*>(repository->getObject("s1"));

    auto* door = new domainGeometry3D::Surface(wall, "door", "Door");
    repository->addObject(door);
    door->setTriangles(
        {geometry3D::Point(0.5, 0, 0), geometry3D::Point(1, 0, 0), geometry3D::Point(1, 0, 2)},
        {0, 1, 2}, {}, 1e-5);
    // The door is a child of the wall and its triangle lies in the wall's plane, within its 2 by 3
    // outline.
    door->setOpening(true);

    auto* lines = new domainGeometry3D::ObjectLines(walls, "l", "Lines");
    repository->addObject(lines);
    lines->setLines({geometry3D::Point(0, 0, 0), geometry3D::Point(1, 2, 3)}, {0, 1}, 1e-5);
    auto* text = new domainGeometry3D::ObjectText(walls, "t", "Text");
    repository->addObject(text);
    // Both entries are the same point on purpose of the index: item 0 refers to position 0 and
    // item 1 to position 1, so merging equal points would leave item 1 without its entry.
    text->setPositions({geometry3D::Point(4, 5, 6), geometry3D::Point(4, 5, 6)});
    for (int i = 0; i < 2; ++i) {
        domainGeometry3D::TextItem item;
        item.text = QStringLiteral("Label %1").arg(i);
        item.height = 0.5;
        item.position = i;
        text->addTextItem(item);
    }
    auto* point = new domainGeometry3D::ObjectPoint(walls, "p", "Point");
    repository->addObject(point);
    point->setPoint(geometry3D::Point(7, 8, 9));
    auto* proxy = new domainGeometry3D::GeometricProxy(walls, "x", "Proxy");
    repository->addObject(proxy);
    // No object created here has this identifier, so the reference has no target within the model.
    proxy->setReferencedId("elsewhere");

    auto* axis = new domainGeometry3D::GeometricContainer(walls, "axis", "Axis");
    repository->addObject(axis);
    axis->setOBB(geometry3D::OBB());
    domainGeometry3D::ObjectAlignment* alignment = addAlignment(axis, *model, "a");
    // These elements share the wall's material object instead of getting copies. The proxy and the
    // containers are left without one.
    for (auto* element : std::initializer_list<domainGeometry3D::GeometricElement*> {
             door, lines, text, point, alignment})
        element->setMaterial(wall->getMaterial());
    return model;
}

// A fixed export time keeps the clock out of the written data. The model is its own property
// provider and is held by pointer, so it must outlive the writing.
void prepareWriter(datamodelZr2::Zr2Writer& writer, Model* model)
{
    writer.setExportTime(QDateTime(QDate(2026, 12, 1), QTime(8, 30, 15)));
    writer.exportOptions.propertyProviders = {model};
}

// An empty array means that saving failed, so callers should check for it before comparing
// content.
QByteArray writeModel(Model* model, int compressionLevel)
{
    const testSupport::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("model.zr2"));
    datamodelZr2::Zr2Writer writer(nullptr);
    prepareWriter(writer, model);
    if (!datamodelZr2::Zr2File::saveModel(writer, model, path, compressionLevel, nullptr)
             .succeeded()) {
        return QByteArray();
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Ownership passes to the caller. The factory's pointer is cleared so that the model has one
// owner, and a second call without another import returns null.
std::unique_ptr<Model> takeModel(datamodelZr2::Factory& factory)
{
    std::unique_ptr<Model> model(factory.model);
    factory.model = nullptr;
    return model;
}

int importBytes(const QByteArray& bytes, datamodelZr2::Factory& factory,
    testSupport::RecordingProgress* progress, QString* text)
{
    const testSupport::TempFolder folder;
    const QString path = folder.writeFile(QStringLiteral("import.zr2"), bytes);
    datamodelZr2::DataZr2 driver(nullptr);
    basic::ErrorCode result;
    driver.importFile(result, &factory, path, progress);
    // The driver ends with this function while the factory lives on in the caller, so the provider
    // is reset before returning.
    factory.setObjectProvider(nullptr);
    if (text)
        *text = result.text;
    return result.code;
}

// With the variable set, even to an empty value, the file is first overwritten with the given
// bytes and then read back, so a comparison with them says nothing about the earlier content. An
// empty result stands for a failed open, an incomplete write or an empty file.
QByteArray goldenBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (qEnvironmentVariableIsSet("VELMAR_UPDATE_GOLDEN")) {
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QByteArray();
        // The same QFile is opened again below for reading, which fails while it is still open.
        file.close();
    }
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace zr2TestSupport
