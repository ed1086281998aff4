#pragma once

#include <datamodelCityGML/coordinatereference.h>
#include <datamodelCityGML/gmlgeometry.h>

#include <basic/errorcode.h>
#include <basic/progress.h>

#include <geometry/point3d.h>

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace domainGeometry3D {
class GeometricContainer;
class GeometryBoundedElement;
class Material;
class Project;
class Surface;
} // namespace domainGeometry3D

namespace datamodelCityGML {

class CityXmlContent;
class CityXmlReader;
class Factory;
struct FeatureStyle;

// Reads one CityGML file (1.0 or 2.0) into the model of its factory: one container per city
// object, building part, room and the other sub-features, triangle-mesh surfaces typed by
// their CityGML class with the class's material or the X3D material that targets them,
// "citygml:" properties, the attributes of the file, relief, and implicit geometry placed at
// its references. A reader serves one import.
class DataCityGML : public basic::IProgressDelegate
{
    Q_DECLARE_TR_FUNCTIONS(DataCityGML)

public:
    explicit DataCityGML(domainGeometry3D::Project* project);
    ~DataCityGML() override;
    DataCityGML(const DataCityGML&) = delete;
    DataCityGML& operator=(const DataCityGML&) = delete;

    // Code 1 when the file was read to its end, 0 "Aborted" after a cancel, -1 when the file
    // is missing or cannot be opened, -2 when it is no city model, -3 with the XML reader's
    // text when it is malformed or cut off. The model stays in the factory in every case.
    void importFile(Factory* factory, const QString& fileName, basic::ErrorCode& status,
        basic::IProgress* progress);

private:
    struct ImplicitTemplate
    {
        QString id;
        QString name;
        QString className;
        int lod = -1;
        QList<domainGeometry3D::Surface*> surfaces;
    };
    struct ImplicitReference
    {
        domainGeometry3D::GeometricContainer* container = nullptr;
        geometry3D::Point referencePoint;
        std::array<double, 16> matrix {};
        QString key;
    };

    // Driver.
    void skipBoundedBy(CityXmlReader& xml);
    // The reader of the content on its root element, appearances read wherever they stand
    // while their targets are not all known, and passed over once they are.
    std::unique_ptr<CityXmlReader> rootReader(const CityXmlContent& content);
    // The city model's content below its root.
    void walkCityModel(CityXmlReader& xml);
    // Whether a polygon read took another X3D material than the appearances of the whole file
    // give it: an appearance that follows its target (a global one after the city objects).
    bool appearancesFollowTheirTargets() const;
    // Back to the state before the walk, the materials and their targets kept, for a walk that
    // knows every appearance from the start.
    void restartWalk(const CoordinateReference& reference, double vertexTolerance);
    // The hash of a "gml:id" that a polygon's material is noted by.
    static quint64 identifierHash(const QString& id);
    // The reference system of the coordinates: the first "srsName" ahead of the first
    // coordinates, else the range of the envelope; still unknown without either, when the
    // first geometry decides. The carrier opens from that system, or from the options' file
    // reference system when the file names none, into the options' reference system.
    void readReferenceSystem(const QString& fileName);
    // Tells that the coordinates are geographic, once they are known to be.
    void reportGeographicCoordinates();
    bool checkCanceled(CityXmlReader& xml) const;

    // Feature dispatch and the feature readers.
    void readCityObjectMember(CityXmlReader& xml);
    // The readers of the feature classes, the reader on the feature's start element; each
    // reads the feature in the shared pattern of its style.
    void readBuilding(CityXmlReader& xml);
    void readBridge(CityXmlReader& xml);
    void readTunnel(CityXmlReader& xml);
    // "Road", "Railway", "Track" and "Square".
    void readTransportation(CityXmlReader& xml);
    void readLandUse(CityXmlReader& xml);
    void readWaterBody(CityXmlReader& xml);
    void readPlantCover(CityXmlReader& xml);
    void readSolitaryVegetationObject(CityXmlReader& xml);
    void readCityFurniture(CityXmlReader& xml);
    void readFeature(CityXmlReader& xml, const FeatureStyle& style);
    void readReliefFeature(CityXmlReader& xml);
    void readReliefComponent(CityXmlReader& xml, const QString& geometryElement);
    void readGeometryMember(CityXmlReader& xml);
    bool isGeometryMember(const QStringView& name) const;

    // Attributes.
    bool readGenericAttribute(CityXmlReader& xml, domainGeometry3D::GeometryBoundedElement* owner);
    bool readCoreAttribute(CityXmlReader& xml, domainGeometry3D::GeometryBoundedElement* owner);
    bool readClassificationAttribute(
        CityXmlReader& xml, domainGeometry3D::GeometryBoundedElement* owner);
    bool readAttributes(CityXmlReader& xml);
    void readAddress(CityXmlReader& xml);
    void readDescription(CityXmlReader& xml, domainGeometry3D::GeometryBoundedElement* owner);
    void createOwnProperty(
        const QString& name, int dataType, const QVariant& value, const QString& unit = QString());

    // Appearances.
    void readAppearance(CityXmlReader& xml);
    void readAppearanceObject(CityXmlReader& xml);
    void readSurfaceDataMember(CityXmlReader& xml);
    void readX3DMaterial(CityXmlReader& xml);
    void readParameterizedTexture(CityXmlReader& xml);
    void readTextureTarget(CityXmlReader& xml);
    void readTexCoordList(CityXmlReader& xml);
    void readTextureCoordinates(CityXmlReader& xml);

    // GML geometry.
    void readCompositeSurface(CityXmlReader& xml, GmlMultiGeometry& geometry);
    void readMultiSurface(CityXmlReader& xml, GmlMultiGeometry& geometry);
    void readMultiGeometry(CityXmlReader& xml, GmlMultiGeometry& geometry);
    void readSurfaceAggregate(CityXmlReader& xml, GmlMultiGeometry& geometry);
    void readPolygon(CityXmlReader& xml, GmlMultiGeometry& geometry);
    QVector<geometry3D::Point> readPositions(CityXmlReader& xml);
    void readMultiCurve(CityXmlReader& xml);
    void readMultiPoint(CityXmlReader& xml);
    void readTriangulatedSurface(CityXmlReader& xml);
    void readImplicitGeometry(CityXmlReader& xml);

    // Surfaces.
    QList<domainGeometry3D::Surface*> tessellateGeometry(const GmlMultiGeometry& geometry);
    // The reference system from the range of the geometry's points, while none is known.
    void decideReferenceFrom(const GmlMultiGeometry& geometry);
    // The polygon's "gml:id", else its number (from 1) in the aggregate and the aggregate's or
    // the feature's identifier.
    QString polygonLabel(
        const GmlMultiGeometry& geometry, const GmlPolygon& polygon, int index) const;
    void createSurfaces(
        domainGeometry3D::GeometricContainer* container, const GmlMultiGeometry& geometry);
    int resolveImplicitRepresentations();
    void setTypeAndLod(const QString& id, const QString& type, int lod);
    QString qualifiedId(const QString& id) const;

    Factory* factory = nullptr;
    domainGeometry3D::GeometricContainer* currentContainer = nullptr;
    domainGeometry3D::GeometryBoundedElement* attributeContainer = nullptr;
    QString currentId;
    QString currentType;
    QString currentName;
    int currentLod = -1;
    QHash<QString, domainGeometry3D::Material*> materialTargets;
    QList<ImplicitReference*> implicitReferences;
    QHash<QString, ImplicitTemplate*> implicitGeometries;
    // The coordinate count of positions without their own "srsDimension".
    int m_dimension = 3;
    CoordinateReference m_reference;
    // Open while the file's points are carried into the reference system of the options.
    ReferenceCarrier m_carrier;
    // Points of implicit geometry prototypes are local and stay as they are.
    bool m_readingPrototype = false;
    // Points that had no place in the reference system of the options.
    int m_uncarried = 0;
    // Parameterized textures of the file, which the import does not apply.
    int m_textures = 0;
    // Each polygon read with a "gml:id", by the hash of that identifier, and the X3D material
    // it took (null for none) while the walk meets the appearances as it goes.
    std::vector<std::pair<quint64, domainGeometry3D::Material*>> m_polygonMaterials;
    // Whether every appearance of the file is known: the walk read again.
    bool m_appearancesKnown = false;
};

} // namespace datamodelCityGML
