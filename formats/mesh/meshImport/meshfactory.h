#pragma once

#include <domainBim/factorygeometry.h>

#include <model/containerutils.h>
#include <basic/fileutils.h>
#include <model/fileobjectids.h>

#include <QHash>
#include <QString>

namespace basic {
class IProgressDelegate;
} // namespace basic

namespace model {
class IContainer;
} // namespace model

namespace domainGeometry3D {
class GeometricContainer;
class Material;
class ObjectLines;
class Surface;
} // namespace domainGeometry3D

namespace datamodelMesh {

// The factory of the OBJ, FBX and VRML imports: it builds one geometry model (which the
// importing project takes over; the factory never deletes it), an import root container below
// the model's "objects" container, group containers, surfaces, line objects and a table of
// materials by name. Every container and element it makes is registered in the model's
// repository under the identifier asked for while no object holds it, else under that
// identifier numbered ":2", ":3", ... (model::FileObjectIds); materials belong to the model.
// The messages of postProcess are translated in the context given at construction ("DataOBJ",
// "DataFBX", "DataVRML").
class MeshFactory : public domainBim::FactoryGeometry
{
public:
    explicit MeshFactory(const char* context);
    ~MeshFactory() override;

    // Creates the model and names its root container (and so the model) when there is none yet,
    // unless the options give the model's name; nothing else.
    void initModel(const QString& name);
    // A container below the model's root, registered; it becomes the import root.
    domainGeometry3D::GeometricContainer* createRootContainer(
        const QString& id, const QString& name);
    // A container below the parent (the model's root without one), registered. Without a model
    // one is created, its root named "startContainer".
    domainGeometry3D::GeometricContainer* startContainer(
        model::IContainer* parent, const QString& id, const QString& name);
    // New elements below the container, registered. The container must be of this model.
    domainGeometry3D::Surface* createSurface(
        model::IContainer* container, const QString& id, const QString& name);
    domainGeometry3D::ObjectLines* createLines(
        model::IContainer* container, const QString& id, const QString& name);
    // Registers an element a reader made below one of this model's containers, renamed first
    // when another object holds its identifier.
    void addElement(domainGeometry3D::GeometricElement* element);
    // The material of the name when the table holds one (the identifier is then not used);
    // else a new one with the identifier and name, entered in the table and the model. Without
    // a model one is created, its root named "startMaterial".
    domainGeometry3D::Material* startMaterial(const QString& id, const QString& name);
    // Null for a name the table does not hold.
    domainGeometry3D::Material* findMaterial(const QString& name) const;
    int materialCount() const { return m_materials.size(); }

    // The candidate while no object of the model's repository has it; else the candidate
    // numbered ":2", ":3", ... (the first free number); a fresh identifier for an empty one.
    // Repeats of one candidate cost one look-up each, not one per earlier repeat.
    QString uniqueId(const QString& candidate);

    // The finishing pass: the objects beyond any real site left out with a warning, then per
    // surface the triangle normals, then faces at 15 degrees and edges
    // below 5000 triangles, or the edge flag off from 5000 triangles on. Progress every
    // progressStep objects; "Post processing %1 objects ..." before and "Done." after.
    void postProcess(const basic::IProgressDelegate& reporter, int progressStep);

    domainGeometry3D::GeometricContainer* importRoot() const { return m_importRoot; }

private:
    QString translate(const char* text) const;
    void ensureModel(const char* rootName);

    const char* m_context;
    domainGeometry3D::GeometricContainer* m_importRoot = nullptr;
    QHash<QString, domainGeometry3D::Material*> m_materials;
    model::FileObjectIds m_ids;
};

// The metadata that every mesh import records on its model: who and when imported, the format
// word ("OBJ", "FBX", "DAE", "3ds"), the model name as source model, the file path as passed
// and the file's last change.
void setImportMetaData(domainBim::FactoryGeometry& factory, const QString& formatWord,
    const QString& modelName, const QString& filePath);

// The path when a file stands there; else a file of its folder whose name differs only in
// letter case (texture names written on systems that ignore case); else an empty path. The
// path is one that a name from the file became inside the file's folder, and so is the answer.
basic::FolderPath findFile(const basic::FolderPath& path);

// The "ImportFileName" property (xs:string, the file name without folder) of the import root.
void addImportFileName(
    domainBim::FactoryGeometry& factory, const QString& rootId, const QString& filePath);

} // namespace datamodelMesh
