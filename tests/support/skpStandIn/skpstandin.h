#pragma once

#include <datamodelSKP/skpapi.h>
#include <datamodelSKP/skpobjects.h>

#include <QString>

#include <memory>

namespace testSupport {

// The file back end of the SketchUp interface that the tests use in place of SketchUp files: a
// model is stored whole as a small file of its own ("VSKP", a QDataStream of the model's
// objects). Installed for its lifetime; the build's own back end comes back after it.
class SkpStandInFiles : public datamodelSKP::SketchUpFiles
{
public:
    SkpStandInFiles();
    ~SkpStandInFiles() override;

    datamodelSKP::SUResult load(
        const QString& path, std::unique_ptr<datamodelSKP::su::Model>& model) override;
    datamodelSKP::SUResult save(
        const datamodelSKP::su::Model& model, const QString& path, int version) override;

    // Answered by the next load in place of reading (the version refusal, for one).
    datamodelSKP::SUResult refuseNextLoad = datamodelSKP::SUSuccess;
    int savedVersion = -1;
};

// Builders of small models in code.
namespace skp {

datamodelSKP::su::Material* addMaterial(datamodelSKP::su::Model& model, const QString& name,
    unsigned char red, unsigned char green, unsigned char blue);
datamodelSKP::su::Layer* addLayer(
    datamodelSKP::su::Model& model, const QString& name, bool visible);
// A rectangle in the plane z, x0..x1 by y0..y1 (counter-clockwise from above).
datamodelSKP::su::Face* addRectangle(datamodelSKP::su::Entities& entities, double x0, double y0,
    double x1, double y1, double z = 0.0);
datamodelSKP::su::Edge* addEdge(datamodelSKP::su::Entities& entities,
    const geometry3D::Point& start, const geometry3D::Point& end);
void setValue(datamodelSKP::su::Entity& entity, const QString& dictionary, const QString& key,
    int type, const QVariant& value);
void translate(datamodelSKP::su::Transformation& transformation, double x, double y, double z);

} // namespace skp

} // namespace testSupport
