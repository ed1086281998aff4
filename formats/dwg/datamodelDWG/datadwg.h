#pragma once

#include <datamodelDWG/entityrecords.h>

#include <basic/progress.h>

#include <geometry/str.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace drawing {
class Database;
class Entity;
struct Color;
} // namespace drawing

namespace domainGeometry3D {
class GeometricContainer;
class GeometricElement;
class ObjectLines;
class ObjectPoint;
class ObjectText;
class Surface;
} // namespace domainGeometry3D

namespace model {
class Element;
}

namespace datamodelDWG {

class FactoryBase;

// Reads one drawing file into the model of a drawing factory: the drawing layer opens the file
// into a database, layers, blocks and entities become the import's records, the records of the
// model space become the model's containers and elements, and the user transformation brings
// the model into metres. One importer serves one call of importFile.
class DataDWG : public basic::IProgressDelegate
{
    Q_DECLARE_TR_FUNCTIONS(DataDWG)

public:
    using Transformations = QList<geometry3D::STR>;

    DataDWG();
    ~DataDWG() override;
    DataDWG(const DataDWG&) = delete;
    DataDWG& operator=(const DataDWG&) = delete;

    // Status: 1 imported, 0 cancelled, -5 the drawing could not be read (a DWG or DGN file
    // among them: this build reads DXF only), -1 any other failure of the import, which then
    // leaves the factory without a model.
    void importFile(
        FactoryBase* factory, const QString& fileName, int& status, basic::IProgress* progress);
    void importDwg(
        FactoryBase* factory, const QString& fileName, int& status, basic::IProgress* progress);
    void importDgn(
        FactoryBase* factory, const QString& fileName, int& status, basic::IProgress* progress);

    // Reading: the records of the open database.
    void getObjects(const drawing::Database& database);
    void getLayers(const drawing::Database& database);
    void getEntities(const drawing::Database& database);
    Entity* processEntity(const drawing::Entity& entity, Block* block);
    int getColorIndex(const drawing::Entity& entity) const;
    void appendLineSegment(const drawing::Entity& line, Entity* lines);

    // The entity dispatch and its readers.
    Entity* processEntityGeometry(
        const drawing::Entity& entity, const QString& identifier, bool& merged, Block* block);
    Entity* processGeometryPoint(const drawing::Entity& entity, bool& merged, Block* block);
    Entity* processGeometryLine(const drawing::Entity& entity, bool& merged, Block* block);
    Entity* processGeometryArc(
        const drawing::Entity& entity, const QString& identifier, bool& merged, Block* block);
    void tessellateArc(const drawing::Entity& arc, EntityLines* lines);
    Entity* processGeometryCircle(const drawing::Entity& entity, const QString& identifier);
    Entity* processGeometryCylinder(const drawing::Entity& entity, const QString& identifier);
    Entity* processGeometryEllipse(const drawing::Entity& entity, const QString& identifier);
    Entity* processGeometrySpline(const drawing::Entity& entity, const QString& identifier);

    // Properties and layer containers.
    void setEntityProperties(const drawing::Entity& entity, Entity* record);
    domainGeometry3D::GeometricContainer* getLayerContainer(
        QHash<QString, domainGeometry3D::GeometricContainer*>& table,
        domainGeometry3D::GeometricContainer* parent, const Entity* record);
    void setObjectProperties(model::Element* element, const Entity* record);

    // Model building.
    void createHierarchy();
    domainGeometry3D::ObjectPoint* createObjectPoint(const QString& prefix, const Entity* record,
        domainGeometry3D::GeometricContainer* parent, const Transformations& transformations);
    domainGeometry3D::ObjectLines* createObjectLines(const QString& prefix, const Entity* record,
        domainGeometry3D::GeometricContainer* parent, const Transformations& transformations);
    domainGeometry3D::ObjectText* createText(const QString& prefix, const Entity* record,
        domainGeometry3D::GeometricContainer* parent, const Transformations& transformations);
    domainGeometry3D::Surface* createSurface(const QString& prefix, Entity* record,
        domainGeometry3D::GeometricContainer* parent, const Transformations& transformations);
    domainGeometry3D::Surface* createBBox(const Entity* record,
        domainGeometry3D::GeometricContainer* parent, const Transformations& transformations);
    void createObjectsFromComposite(EntityComposite* composite,
        domainGeometry3D::GeometricContainer* parent, const Transformations& transformations);
    static void finishSurface(domainGeometry3D::Surface* surface);

    void applyUserTransformation();

    QFileInfo fileInfo;
    QString modelName;
    FactoryBase* factory = nullptr;
    QStringList xrefFolders;
    bool skipMissingXrefs = false;
    bool useDgnConversion = true;

private:
    bool readDatabase(
        const QString& fileName, int& status, std::unique_ptr<drawing::Database>& database);
    void readDrawing(const drawing::Database& database);
    void determineUnit(const drawing::Database& database);
    void writeMetaData(const drawing::Database& database, const QString& fileName);
    domainGeometry3D::Material* materialFor(const drawing::Entity& entity, const Block* block);
    Entity* groupRecord(
        const drawing::Entity& entity, GroupKind kind, bool& merged, Block* block, bool solid);
    QString elementId(const QString& prefix, const Entity* record) const;
    void applyTransformations(
        domainGeometry3D::GeometricElement* element, const Transformations& transformations);

    QString m_versionText;
    const drawing::Database* m_database = nullptr;
};

// The names of the drawing's coded values; a code outside a table gives "???".
QString unitsName(int code);
QString measurementName(int code);
QString xrefStatusName(int code);
QString blockScalingName(int code);
QString boolText(bool flag);
QString textOrQuotes(const QString& text);

} // namespace datamodelDWG
