#pragma once

#include "pxmlreader.h"
#include "w3dsegment.h"

#include <domainBim/factorygeometry.h>

#include <model/containerutils.h>
#include <model/fileobjectids.h>

#include <geometry/matrix.h>
#include <geometry/point3d.h>

#include <basic/progress.h>

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

class QPixmap;

namespace model {
class IContainer;
class IObject;
struct zriPropertyData;
} // namespace model

namespace domainBim {
class PostProcessor;
} // namespace domainBim

namespace domainGeometry3D {
class GenericElement;
class GeometricContainer;
class GeometricElement;
class Material;
class ObjectLines;
class Surface;
} // namespace domainGeometry3D

namespace datamodelDWF {

struct DwfPropertyData;

// The factory of one DWF import. It builds the model's container tree with the properties,
// and through the W3D handlers the surfaces and line elements, placed by the segment matrices,
// the section's matrix, the project location and the import options. It owns the tables that
// tie the object side to the geometry side (node to object, GUID to object, identifier
// aliases), the materials made of W3D colours, the texture pixmaps, the include definitions
// and the segment stack. The model belongs to whoever takes it; the factory never deletes it
// unless deleteModel is called.
class Factory : public domainBim::FactoryGeometry, public basic::IProgressDelegate
{
    Q_DECLARE_TR_FUNCTIONS(Factory)

public:
    Factory();
    ~Factory() override;

    // Model and containers ------------------------------------------------------------------
    virtual void startModel(const QString& name);
    virtual void postProcess();
    // A new registered container below the parent (the model's root without one) under the
    // identifier, numbered when an object holds it already. A composite met again under the
    // same parent is the one made before; a composite takes the place of an element
    // registered under its identifier.
    virtual domainGeometry3D::GeometricContainer* startContainer(
        model::IContainer* parent, const QString& id, const QString& name, bool composite);
    // The top container of the model's objects; a second call with the ID of the one made
    // before returns that one (the sections of a package share it).
    virtual domainGeometry3D::GeometricContainer* createRootContainer(
        const QString& id, const QString& name);
    domainGeometry3D::GenericElement* createGenericElement(
        domainGeometry3D::GeometricContainer* container, const QString& id, const QString& name);
    domainGeometry3D::GeometricContainer* getUnreferencedContainer();
    domainGeometry3D::GeometricContainer* getMaterialsContainer();
    domainGeometry3D::GeometricContainer* rootContainer() const { return m_topContainer; }
    void finishElement(domainGeometry3D::GeometricElement* element);
    // The elements placed in the model since the W3D stream being read began.
    const QList<domainGeometry3D::GeometricElement*>& streamElements() const
    {
        return m_streamElements;
    }
    void clearStreamElements() { m_streamElements.clear(); }

    // Tables ----------------------------------------------------------------------------------
    void addNodeObjectId(int node, const QString& id);
    // Each W3D stream numbers its nodes from 0: a section's table replaces the one before.
    void clearNodeTable() { m_nodeIds.clear(); }
    model::IObject* getObjectByNode(int node) const;
    // The object ID the node table gives the node (empty when it gives none).
    QString objectIdOfNode(int node) const { return m_nodeIds.value(node); }
    QString mapObjectId(const QString& id) const;
    bool addObjectIdAlias(const QString& id, const QString& replacement);
    bool addGuidObjectId(const QString& guid, const QString& id);
    QString getObjectIdByGuid(const QString& guid) const;

    // Textures and materials ------------------------------------------------------------------
    // Takes the pixmap over (a second one of a known name is deleted).
    void addTexture(const QString& name, QPixmap* pixmap);
    void addTextureAlias(const QString& name, const QString& image);
    QPixmap* getTexture(const QString& name) const;
    domainGeometry3D::Material* addMaterial(domainGeometry3D::Material* material);
    domainGeometry3D::Material* defaultMaterial();
    domainGeometry3D::Material* defaultLinesMaterial();
    domainGeometry3D::Material* convertIntoMaterial(const W3DColorData& colorData);

    // Segment stack ---------------------------------------------------------------------------
    void pushSegment(const QString& label);
    W3DSegment popSegment();
    // Null, with a debug line, when no segment is open.
    W3DSegment* currentSegment();
    int segmentDepth() const { return m_segments.size(); }
    QString segmentIndent() const;
    QString currentSegmentName() const;
    int currentSegmentTag() const;
    bool isInIncludeLibrary() const;
    QString includeLibraryName() const;
    vmp::aMatrix stackMatrix() const;
    domainGeometry3D::Material* segmentMaterial();
    // Material, finishing and include entries of the innermost segment's elements and lines,
    // then the segment is popped.
    void closeSegment();
    // An include reference of the innermost segment ('<').
    void includeSegment(const QString& path);

    void addIncludeSurface(const QString& name, domainGeometry3D::Surface* surface);
    void addIncludeLines(const QString& name, domainGeometry3D::ObjectLines* lines);
    IncludeObject* getIncludeObject(const QString& name) const { return m_includes.value(name); }
    // An include names a definition of its own stream: each stream starts without any.
    void clearIncludes();

    // The record a surface was made of, for the counts of what reached the model.
    enum class SurfaceKind { Shell, Cylinder, Sphere };
    // Counts a surface that stands in the model; one made inside the include library is
    // counted each time an include copies it into the model.
    void countSurface(const domainGeometry3D::Surface* surface, SurfaceKind kind);

    // Geometry --------------------------------------------------------------------------------
    void transformPoint(geometry3D::Point& point, const vmp::aMatrix& matrix, bool raw) const;
    domainGeometry3D::Surface* createShell(domainGeometry3D::GeometricContainer* container,
        const float* points, int pointCount, const qint32* faces, int faceListLength,
        const float* params, int paramWidth);
    domainGeometry3D::Surface* createCylinder(
        domainGeometry3D::GeometricContainer* container, const float* axis, float radius, int caps);
    // A sphere of 20 steps around its axis and 10 from pole to pole; the tessellation starts
    // from the direction ortho.
    domainGeometry3D::Surface* createSphere(domainGeometry3D::GeometricContainer* container,
        const float* center, float radius, const float* axis, const float* ortho);
    domainGeometry3D::ObjectLines* createLines(
        domainGeometry3D::GeometricContainer* container, const W3DSegment& segment);
    // An identifier that neither an object of the model nor an element made and not yet
    // registered holds: the base, else the base numbered ":2", ":3", ...
    QString uniqueId(const QString& base);
    bool replaceSinglePartComposite(domainGeometry3D::GeometricElement* element);

    // Properties ------------------------------------------------------------------------------
    model::zriPropertyData convertPropertyData(const DwfPropertyData& p) const;
    void createProperties(const QString& objectId, const QList<DwfPropertyData*>& records);
    using domainBim::FactoryGeometry::createProperty;

    // The import options' flag free for the importer: edge segments are skipped (on unless a
    // caller turns it off; no dialog shows it).
    bool skipEdgeSegments() const { return options.auxiliaryFlag; }
    // The configuration file of the post-process events an import dialog last showed, kept in
    // the options' text free for the importer.
    const QString& postProcessConfigFile() const { return options.auxiliaryText; }

    // Placement -------------------------------------------------------------------------------
    void setSectionMatrix(const vmp::aMatrix& matrix) { m_sectionMatrix = matrix; }
    void setLocation(const PxmlProjectLocation& location) { m_location = location; }
    const PxmlProjectLocation& location() const { return m_location; }
    void setSectionUnit(const QString& unit) { m_sectionUnit = unit; }
    const QString& sectionUnit() const { return m_sectionUnit; }

    // Not owned; the dispatch deletes it after the import.
    void setPostProcessor(domainBim::PostProcessor* processor) { postProcessor = processor; }
    domainBim::PostProcessor* postProcessor = nullptr;

    // The counters of the W3D stream being read (reset at its start).
    struct StreamCounters
    {
        int segments = 0;
        int tag = -1;
        int userOptions = 0;
        int shells = 0;
        int cylinders = 0;
        int spheres = 0;
        // Shells in an encoding that is not read, and the names of those encodings.
        int unreadShells = 0;
        // The surfaces made of shells, cylinders and spheres that reached the model, an
        // include counted as often as it copied them (the counts above are records).
        int shellSurfaces = 0;
        int cylinderSurfaces = 0;
        int sphereSurfaces = 0;
    };
    StreamCounters counters;

private:
    void ensureModel(const char* rootName);
    domainGeometry3D::GeometricContainer* subContainer(
        domainGeometry3D::GeometricContainer*& slot, const QString& name);
    QString elementId(domainGeometry3D::GeometricContainer* container,
        domainGeometry3D::Material* material, int counter);
    void mapVertices(
        domainGeometry3D::GeometricElement* element, const vmp::aMatrix& matrix, bool raw) const;
    void copyIncludeToContainer(domainGeometry3D::GeometricContainer* container,
        const IncludeObject& definition, const vmp::aMatrix& matrix);
    void copyIncludeToLibrary(
        const QString& target, const IncludeObject& definition, const vmp::aMatrix& matrix);
    void countSurfaceInModel(SurfaceKind kind);

    QHash<QString, domainGeometry3D::Material*> m_materials;
    QList<domainGeometry3D::GeometricElement*> m_streamElements;
    QHash<QString, IncludeObject*> m_includes;
    // The kinds of the include library's surfaces and of their copies in it.
    QHash<const domainGeometry3D::Surface*, SurfaceKind> m_librarySurfaceKinds;
    // The most elements the include definitions hold together.
    static constexpr int maxIncludeElements = 1000000;
    QVector<W3DSegment> m_segments;
    QHash<int, QString> m_nodeIds;
    QHash<QString, QString> m_idAliases;
    // The identifiers the objects of the model were given: the file's while free, else numbered.
    model::FileObjectIds m_objectIds;
    // The identifiers uniqueId handed out: an element is registered only when its segment
    // closes.
    QSet<QString> m_givenIds;
    QHash<QString, QString> m_guidIds;
    QHash<QString, QPixmap*> m_texturePixmaps;
    QHash<QString, QString> m_textureAliases;
    domainGeometry3D::GeometricContainer* m_topContainer = nullptr;
    domainGeometry3D::GeometricContainer* m_unreferenced = nullptr;
    domainGeometry3D::GeometricContainer* m_materialsContainer = nullptr;
    vmp::aMatrix m_sectionMatrix;
    QString m_sectionUnit;
    PxmlProjectLocation m_location;
};

} // namespace datamodelDWF
