#pragma once

#include <domainBim/factorygeometry.h>

#include <basic/progress.h>

#include <QCoreApplication>
#include <QString>
#include <QVector>

class QJsonArray;
class QJsonObject;

namespace model {
class IProject;
} // namespace model

namespace domainGeometry3D {
class GeometricContainer;
class Material;
} // namespace domainGeometry3D

namespace datamodelShapeXML {

// The factory of a GIS data import: the model and the copy of the import options (its base).
class Factory : public domainBim::FactoryGeometry
{
};

// Reads the features of a GeoJSON file into the factory's model: one container per feature,
// named by the feature's "name" property or its "id", with the feature's properties as its
// property values; its points become point elements, its line strings one line set, its
// polygons one triangulated surface (holes cut out). Coordinates are taken as they stand (x,
// y and an optional z), placed by the import transformation. ALKIS exchange files (the XML
// form of the GIS data) are refused.
class DataShapeXML : public basic::IProgressDelegate
{
    Q_DECLARE_TR_FUNCTIONS(DataShapeXML)

public:
    explicit DataShapeXML(model::IProject* project = nullptr);

    // Status 1 when read, 0 after a cancel, -1 when the file is missing or cannot be opened,
    // -2 when it is no GeoJSON (an ALKIS exchange file among them), -3 when it is malformed or
    // cut off, -4 when it holds no geometry. The model is deleted after every failure.
    void importFile(
        Factory* factory, const QString& fileName, int& status, basic::IProgress* progress);

private:
    struct Shapes
    {
        QVector<geometry3D::Point> points;
        QVector<geometry3D::Point> lineVertices;
        QVector<quint32> lines;
        QVector<geometry3D::Point> triangleVertices;
        QVector<quint32> triangles;
    };

    void readFeature(
        const QJsonObject& feature, int number, domainGeometry3D::GeometricContainer* root);
    // False for a geometry whose coordinates do not read.
    bool readGeometry(const QJsonObject& geometry, Shapes& shapes);
    bool readPolygon(const QJsonArray& rings, Shapes& shapes);
    void addProperties(const QString& id, const QJsonObject& properties);
    domainGeometry3D::Material* material(const QString& name, int red, int green, int blue);

    Factory* m_factory = nullptr;
    int m_elements = 0;
    int m_skipped = 0;
};

} // namespace datamodelShapeXML
