#pragma once

#include <navigator/navigatorproject.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/factorygeometry.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/scriptedprompts.h>

#include <QDialog>
#include <QTextBrowser>

// Geometry models of the navigator tests and a prompt service that keeps the program's logs.
namespace testSupport {

// A model "id" named `name` with one material and the storey "id-c" holding `walls`
// triangular walls "id-<tag>0", "id-<tag>1", ... named "Wall n", wall n starting at (3n, 0, 0);
// withValues gives each wall "Height" (3 + n) and "Fire rating" ("Fn").
inline domainGeometry3D::Model* createWallModel(const QString& id, const QString& name,
    int walls, const QString& tag = QStringLiteral("w"), bool withValues = true)
{
    auto* model = new domainGeometry3D::Model(id);
    model->setName(name);
    auto* material = new domainGeometry3D::Material(nullptr, id + QStringLiteral("-m"), name);
    model->addMaterial(material);
    auto* storey = new domainGeometry3D::GeometricContainer(
        model->getRoot(), id + QStringLiteral("-c"), QStringLiteral("Storey"));
    model->getRepository()->addObject(storey);
    for (int index = 0; index < walls; ++index) {
        const QString wallId = QStringLiteral("%1-%2%3").arg(id, tag).arg(index);
        auto* wall = new domainGeometry3D::Surface(storey, wallId, QStringLiteral("Wall %1").arg(index));
        model->getRepository()->addObject(wall);
        const double x = 3.0 * index;
        wall->setTriangles({geometry3D::Point(x, 0, 0), geometry3D::Point(x + 2, 0, 0),
                               geometry3D::Point(x + 2, 0, 3)},
            {0, 1, 2}, {}, 1e-5);
        domainBim::FactoryGeometry::finishSurface(wall);
        wall->setMaterial(material);
        if (!withValues)
            continue;
        model->getRepository()->setProperty(wallId,
            model::PropertyType::createTypedProperty(QStringLiteral("Height"),
                model::DataTypeDouble, 1, QString(), true, 3.0 + index));
        model->getRepository()->setProperty(wallId,
            model::PropertyType::createTypedProperty(QStringLiteral("Fire rating"),
                model::DataTypeString, 1, QString(), true, QStringLiteral("F%1").arg(index)));
    }
    return model;
}

// Puts the model into the navigator's geometry project and lists it as a document.
inline domainBim::Document* listGeometryModel(
    velmarCore::NavigatorProject& navigator, domainGeometry3D::Model* model)
{
    navigator.addModelToGeometryProject(model);
    auto* document = new domainBim::Document;
    document->kind = domainBim::Document::KindGeometry;
    document->model = model;
    navigator.getDocumentModel()->addDocument(document);
    return document;
}

// Answers every program dialog with the queued answer (accepted when none is queued) and keeps
// the text of each dialog's log as it was when the dialog ran, in order.
class LogRecordingPrompts : public ScopedPrompts
{
public:
    int runDialog(QDialog* dialog) override
    {
        const auto* log = dialog->findChild<QTextBrowser*>();
        logs << (log ? log->toPlainText() : QString());
        if (pendingAnswers() == 0)
            enqueue(true);
        return ScopedPrompts::runDialog(dialog);
    }

    QStringList logs;
};

} // namespace testSupport
