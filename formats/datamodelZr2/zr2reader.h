#pragma once

#include <datamodelZri/propertyvaluetaker.h>
#include <datamodelZri/zribinary.h>

#include <basic/progress.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QMap>
#include <QString>
#include <QVector>

#include <geometry/str.h>

#include <vector>

namespace datamodelZri {
class BinaryFileSource;
class BinarySurfaceReads;
class HeldLinesAndTexts;
class HeldSurfaces;
} // namespace datamodelZri

namespace model {
class Element;
class IContainer;
} // namespace model

namespace domainGeometry3D {
class GeometricContainer;
class Material;
class ObjectAlignment;
class ObjectLines;
class ObjectText;
class Project;
class Surface;
} // namespace domainGeometry3D

namespace datamodelZr2 {

class Factory;
class Zr2Input;

// Reads the seven sections of a zr2 stream, and the optional IFC types after them, into a
// factory's model. Every count is checked against what the stream still holds before anything
// is made for it, and reading stops at the first wrong tag, damaged record or short read with
// a text that names it (error()).
class Zr2Reader : public basic::IProgressDelegate
{
    Q_DECLARE_TR_FUNCTIONS(Zr2Reader)

public:
    // The project supplies the fallback materials of surfaces and the textures folder.
    explicit Zr2Reader(domainGeometry3D::Project* project);
    ~Zr2Reader() override;

    // True when all sections were read and the model finished; false when the stream is
    // damaged (see error()) or the user cancelled.
    bool readModel(Factory* factory, QDataStream& stream, basic::IProgress* progress);
    // What was wrong with the stream; empty after a complete read or a cancel.
    const QString& error() const { return m_error; }

    // The folder where texture files named by the materials are looked for first.
    void setFileFolder(const QString& folder) { m_fileFolder = folder; }
    // The source of the stream, whose bytes in memory let the surfaces be read on several
    // threads; it must outlive the read.
    void setSource(datamodelZri::BinaryFileSource* source) { m_source = source; }
    // The bytes of surface blocks read on several threads at once, in the background.
    void setSurfaceRunBytes(qint64 bytes) { m_surfaceRunBytes = bytes; }

private:
    // The status values of the section readers: 0 and above read, below failed.
    int readSection(Zr2Input& input, int section);
    int readHeader(Zr2Input& input);
    int readIdMapping(Zr2Input& input);
    datamodelZri::RecordStatus readIds(Zr2Input& input);
    int readMaterials(Zr2Input& input);
    bool readTexture(domainGeometry3D::Material* material, const QByteArray& texture);
    int readObjects(Zr2Input& input);
    int readRootContainer(Zr2Input& input);
    int readChildren(Zr2Input& input, model::IContainer* parent, int allowedKinds, int depth,
        const char* signature);
    int readChild(Zr2Input& input, qint32 kind, model::IContainer* parent, int depth);
    int readContainer(Zr2Input& input, model::IContainer* parent, int depth);
    int readObject3D(Zr2Input& input, model::IContainer* parent, int depth);
    int readProxy(Zr2Input& input, model::IContainer* parent, int depth);
    int readElement(Zr2Input& input, qint32 kind, model::IContainer* parent);
    int readObjectData(Zr2Input& input);
    int readDataRecord(Zr2Input& input, qint32 kind);
    // The surface block at the input's position, found and left to the threads; below 0 after
    // an error.
    int addSurfaceBlock(Zr2Input& input, domainGeometry3D::Surface* surface, const QString& id);
    // Reads the surface blocks that wait; below 0 after an error.
    int finishSurfaces(const Zr2Input& input);
    // Gives back the pages before what waits; below 0, with the error, when a block failed.
    int surfacesRead(const Zr2Input& input, const QString& failed);
    int readDataLines(Zr2Input& input, domainGeometry3D::ObjectLines* lines, const QString& id);
    int readDataText(Zr2Input& input, domainGeometry3D::ObjectText* text, const QString& id);
    int readDataAlignment(
        Zr2Input& input, domainGeometry3D::ObjectAlignment* alignment, const QString& id);
    int readDataContainer(
        Zr2Input& input, domainGeometry3D::GeometricContainer* container, const QString& id);
    int readProperties(Zr2Input& input);
    int readSets(Zr2Input& input);

    QString objectId(qint32 index) const;
    // Notes the repository's place of the object the hierarchy has just made under the index's
    // identifier, and the element itself.
    void placed(qint32 index, const QString& id, model::Element* element);
    // Objects were added to the repository, or replaced, otherwise than by the hierarchy's
    // records: the elements noted so far are looked up again.
    void tableChanged();
    // What the repository holds under the index's identifier.
    model::Element* objectOf(qint32 index, const QString& id) const;
    QString materialId(qint32 index) const;
    domainGeometry3D::Material* surfaceMaterial(const QString& id) const;
    void reportPosition(const Zr2Input& input) const;
    int fail(const QString& text);

    Factory* m_factory = nullptr;
    // While the object data are read: their surfaces, whose render data are made at the end.
    datamodelZri::HeldSurfaces* m_heldSurfaces = nullptr;
    // On several threads, while the object data are read: their line sets and texts, whose
    // meshes are made in batches.
    datamodelZri::HeldLinesAndTexts* m_heldLinesAndTexts = nullptr;
    datamodelZri::BinaryFileSource* m_source = nullptr;
    qint64 m_surfaceRunBytes = 2 << 20;
    // While the object data are read with the bytes at hand: the surface blocks that wait.
    datamodelZri::BinarySurfaceReads* m_surfaceReads = nullptr;
    // The identifiers of the table by index.
    datamodelZri::IdTable m_ids;
    // By index, the element the hierarchy made and the count of table changes then.
    struct Made
    {
        model::Element* element = nullptr;
        quint64 tableChanges = 0;
    };
    std::vector<Made> m_made;
    quint64 m_tableChanges = 0;
    // The repository's objects after the last record that made one.
    int m_objectCount = 0;
    // The import transformation, as the options give it.
    geometry3D::STR m_transformation;
    datamodelZri::ObjectPlaces m_places {0};
    QVector<datamodelZri::PropertyTypeRecord> m_propertyTypes;
    domainGeometry3D::Project* m_project = nullptr;
    QString m_fileFolder;
    QString m_error;
};

} // namespace datamodelZr2
