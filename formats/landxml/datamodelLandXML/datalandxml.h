#pragma once

#include <domainBim/factorygeometry.h>

#include <basic/progress.h>

#include <QCoreApplication>
#include <QString>

class QXmlStreamReader;

namespace model {
class IProject;
} // namespace model

namespace domainGeometry3D {
struct AlignmentSegment;
class GeometricContainer;
class Material;
} // namespace domainGeometry3D

namespace datamodelLandXML {

// The factory of a LandXML import: the model and the copy of the import options (its base).
class Factory : public domainBim::FactoryGeometry
{
};

// Reads the terrain surfaces of a LandXML file (the points "P" of each surface's "Pnts" and the
// triangles "F" of its "Faces") and its alignments (the lines, curves and spirals of each
// alignment's "CoordGeom") into the factory's model: one container per surface holding one
// triangle-mesh surface, one alignment element per alignment, in metres by the file's linear
// unit, placed by the import transformation.
class DataLandXML : public basic::IProgressDelegate
{
    Q_DECLARE_TR_FUNCTIONS(DataLandXML)

public:
    explicit DataLandXML(model::IProject* project = nullptr);

    // Status 1 when read, 0 after a cancel, -1 when the file is missing or cannot be opened,
    // -2 when its root is no "LandXML", -3 when it is malformed or cut off (the model is then
    // deleted), -4 when it holds neither a surface with a triangle nor an alignment with a
    // segment.
    void importFile(
        Factory* factory, const QString& fileName, int& status, basic::IProgress* progress);

private:
    void readSurface(QXmlStreamReader& xml, domainGeometry3D::GeometricContainer* root);
    void readAlignment(QXmlStreamReader& xml, domainGeometry3D::GeometricContainer* root);
    // One "Line", "Curve" or "Spiral" of a "CoordGeom", the reader on its start element; false
    // (the reader past the element) when its points do not read.
    bool readSegment(QXmlStreamReader& xml, domainGeometry3D::AlignmentSegment& segment);
    domainGeometry3D::Material* alignmentMaterial();

    Factory* m_factory = nullptr;
    domainGeometry3D::Material* m_material = nullptr;
    domainGeometry3D::Material* m_alignmentMaterial = nullptr;
    double m_factor = 1.0;
    int m_surfaces = 0;
    int m_alignments = 0;
};

} // namespace datamodelLandXML
