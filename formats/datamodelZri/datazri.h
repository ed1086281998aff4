#pragma once

#include <datamodelZri/objectprovider.h>

#include <geometry/matrix.h>
#include <geometry/point3d.h>
#include <geometry/str.h>

#include <basic/errorcode.h>

#include <QCoreApplication>
#include <QHash>
#include <QIODevice>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QFile;
class QXmlStreamReader;

namespace model {
class HierarchyProxy;
class IObject;
} // namespace model

namespace domainBim {
class BimProject;
class FactoryGeometry;
class ImportOptions;
} // namespace domainBim

namespace domainBuildingStructure {
class BuildingStructureModel;
} // namespace domainBuildingStructure

namespace domainGeometry3D {
class GeometricContainer;
class Model;
} // namespace domainGeometry3D

namespace datamodelZri {

// Runs one import of a native model file into a factory's model, and is the context every
// section reader works against: identifier mapping, import namespace, unit scale, skipped
// objects and the transformations of root containers. A document that does not read to its
// end hands on no model.
class ZriSectionFeed;

class DataZri : public IObjectProvider
{
    Q_DECLARE_TR_FUNCTIONS(DataZri)

public:
    // Reads one section element, the stream standing on its start tag, up to its end tag.
    // False when it stopped early; the stream then carries the error.
    using SectionReader = std::function<bool(DataZri& driver, QXmlStreamReader& reader)>;

    // The project is the global project's geometry project; a null global project gives none.
    explicit DataZri(domainBim::BimProject* globalProject);
    ~DataZri() override;

    // Imports the file into the factory's model. The result is 1 "OK" on success, 0 when
    // cancelled or when the suffix names no native format, below 0 on failure. On anything
    // but success the factory holds no model.
    void importFile(basic::ErrorCode& result, domainBim::FactoryGeometry* factory,
        const QString& fileName, basic::IProgress* progress);
    bool importFileZRIXML(const QString& fileName);

    // CSV property lists ---------------------------------------------------------------------
    // Reads a CSV property list as a model that holds property values only, keyed by the
    // identifiers of its "zrID" column. A data line that does not read is reported and passed
    // over. True when a model exists at the end.
    bool importFileCSV(const QString& fileName);
    // Opens the file to import. When it is missing or cannot be opened, an error line and the
    // result say so, and the answer is false.
    bool openImportFile(QFile& file, QIODevice::OpenMode mode);
    // ------------------------------------------------------------------------------------------
    void readContext(QXmlStreamReader& reader);
    void readContent(QXmlStreamReader& reader);

    // The reader of the section element of the name; a section without one is passed over
    // and reported. The object sections have their reader from the start.
    void setSectionReader(const QString& sectionName, const SectionReader& reader);

    QString fileName() const override;
    const QString& filePath() const { return m_filePath; }
    qint64 fileSize() const { return m_fileSize; }
    // While a UTF-8 document is read: the feed of the general reader, which leaves the object
    // data sections (and, while the object sections have their own reader, their property
    // sections and root containers) to the section reader's own reader; null otherwise.
    ZriSectionFeed* sectionFeed() const { return m_sectionFeed; }
    // Where in the document a section reader of its own met the error it raised on the general
    // reader.
    void setErrorPosition(qint64 line, qint64 column);
    // Reads the document with the general XML reader alone (the default reads the object data
    // sections with the section reader's own reader).
    void setGeneralReaderOnly(bool generalOnly) { m_generalReaderOnly = generalOnly; }
    // The size of the pieces an object data section is cut into at element boundaries, so that
    // the pieces are read on several threads; a section no larger is read in one piece.
    qint64 objectDataPieceBytes() const { return m_objectDataPieceBytes; }
    void setObjectDataPieceBytes(qint64 bytes) { m_objectDataPieceBytes = bytes; }
    // The bytes of the pieces read at once (one piece at least), when a piece for each thread
    // holds fewer: pieces of large elements are read a few at a time.
    qint64 objectDataWaveBytes() const { return m_objectDataWaveBytes; }
    void setObjectDataWaveBytes(qint64 bytes) { m_objectDataWaveBytes = bytes; }
    // The bytes of surface blocks of a zrb file read on several threads at once, in the
    // background of the reader.
    void setSurfaceRunBytes(qint64 bytes) { m_surfaceRunBytes = bytes; }
    const basic::ErrorCode& result() const { return m_result; }
    domainBim::BimProject* globalProject() const override { return m_globalProject; }
    // The project's default geometry model, where the object section looks up a material the
    // document does not define; null without a global project.
    domainGeometry3D::Model* defaultGeometryModel() const;

    // The namespace that qualifies object identifiers read, the import options' one from the
    // start of an import; empty for none.
    const QString& idNamespace() const { return m_idNamespace; }
    void setIdNamespace(const QString& idNamespace) { m_idNamespace = idNamespace; }
    // An object identifier or material identifier of the file as the model gets it.
    QString objectId(QStringView text) const;
    QString materialId(QStringView text) const;

    // The factor from the document's length unit to metres.
    double unitScale() const { return m_unitScale; }
    void setUnitScale(double scale) { m_unitScale = scale; }

    // Objects the object section left out; the other sections pass over what refers to them.
    void skipObject(const QString& id) { m_skippedObjects.insert(id); }
    bool isSkipped(const QString& id) const { return m_skippedObjects.contains(id); }
    const QSet<QString>& skippedObjects() const { return m_skippedObjects; }
    // An element left out because a coordinate or length of it is no number or lies beyond any
    // real site; the import ends with a warning that counts them.
    void countBeyondSite() { ++m_beyondSite; }
    int beyondSiteCount() const { return m_beyondSite; }

    // The lower and upper building-structure levels of objects, by object identifier.
    QHash<QString, QPair<QString, QString>>& levelLinks() { return m_levelLinks; }
    // The building-structure model the topology section made; not owned.
    domainBuildingStructure::BuildingStructureModel* buildingStructureModel() const
    {
        return m_buildingStructureModel;
    }
    void setBuildingStructureModel(domainBuildingStructure::BuildingStructureModel* model)
    {
        m_buildingStructureModel = model;
    }

    // A member reference of a selection set that the file filled, to the object of the
    // identifier. The import settles it at its end: it then stands for the object that bears
    // the identifier, and goes when there is none, so that no set keeps an object the import
    // replaced or dropped.
    void addSetMember(model::HierarchyProxy* reference, const QString& id);

    void setRootTransformation(
        domainGeometry3D::GeometricContainer* root, const geometry3D::STR& transformation);
    // The stored transformation of a root container; the identity when it has none.
    geometry3D::STR getRootTransformation(domainGeometry3D::GeometricContainer* root) const;
    // Makes the root container's transformation the one points and vectors are read with.
    void selectRootTransformation(domainGeometry3D::GeometricContainer* root);
    void setRootContainer(model::IObject* object, domainGeometry3D::GeometricContainer* root);
    domainGeometry3D::GeometricContainer* rootContainer(model::IObject* object) const;
    // Drops the object's entries (its root container, and its transformation when it is a root
    // container) while it still exists, so that nothing made later in its place inherits them.
    void forgetRootContainer(model::IObject* object);

    // A point or a direction of the document in model coordinates: the selected root rotation,
    // the unit scale, (points only) the root translation and the options' offset, then the
    // options' rotation about their rotation point.
    void transformPoint(
        const domainBim::ImportOptions& options, double& x, double& y, double& z) const;
    void transformVector(
        const domainBim::ImportOptions& options, double& x, double& y, double& z) const;

    // --- Object mapping files (zrimappings.cpp) ---
    // Adds the links of an object mapping file to the link set of the geometry project. A
    // missing or unreadable file is reported and changes nothing; a file damaged halfway shows
    // "XML parse error" and keeps the links read before the damage. True when the file read to
    // its end.
    bool importObjectMappingFile(const QString& fileName, basic::IProgress* progress);
    // The "objectMappingSection" the stream stands on, up to its end tag.
    void readObjectMappingSection(QXmlStreamReader& reader);
    // --- End of object mapping files ---

private:
    void readIdMappingElement(QXmlStreamReader& reader);
    // The table the section feed left out, from its start tag, with the keys in document order;
    // false (the general reader then carries the error) when it does not read to its end tag.
    bool readCutIdMapping(QXmlStreamReader& reader, QStringList& keys);
    void readSection(QXmlStreamReader& reader);
    // The document's elements through the section readers; false after an error, with the
    // result set.
    bool readDocument(QXmlStreamReader& reader);
    bool feedRest(QXmlStreamReader& reader);
    void fail(int code, const QString& text);
    void settleSetMembers(bool modelKept);
    void rotateAndScale(double& x, double& y, double& z) const;
    QString logPrefix() const;

    QSet<QString> m_skippedObjects;
    int m_beyondSite = 0;
    QHash<QString, QPair<QString, QString>> m_levelLinks;
    qint64 m_fileSize = 0;
    QString m_filePath;
    ZriSectionFeed* m_sectionFeed = nullptr;
    bool m_generalReaderOnly = false;
    qint64 m_errorLine = -1;
    qint64 m_errorColumn = -1;
    double m_unitScale = 1.0;
    domainBim::BimProject* m_globalProject = nullptr;
    domainBuildingStructure::BuildingStructureModel* m_buildingStructureModel = nullptr;
    bool m_hasTranslation = false;
    geometry3D::Point m_translation;
    bool m_hasRotation = false;
    vmp::aMatrix m_rotation;
    basic::ErrorCode m_result;
    QHash<domainGeometry3D::GeometricContainer*, geometry3D::STR> m_rootTransformations;
    QHash<model::IObject*, domainGeometry3D::GeometricContainer*> m_rootContainers;
    QHash<QString, SectionReader> m_sectionReaders;
    // Whether the object sections have the reader they start with, which reads their property
    // sections and root containers from the document's bytes.
    bool m_ownObjectSectionReader = false;
    QString m_idNamespace;
    QList<QPair<model::HierarchyProxy*, QString>> m_setMembers;
    qint64 m_objectDataPieceBytes = 1 << 19;
    qint64 m_objectDataWaveBytes = qint64(128) << 20;
    qint64 m_surfaceRunBytes = 2 << 20;

    // --- Binary model files (datazribinary.cpp) ---
public:
    // Reads a zrb file, plain or compressed, into the factory's model (importFile sets the
    // factory up and calls it for the suffix "zrb"): the identifiers as
    // stored, without the import namespace and the import transformation. Every count is
    // checked against the bytes left before anything is made for it; the first wrong tag,
    // damaged record or short read ends the import with a failure that names it (result
    // below 0; importFile then leaves the factory without model). 1 "OK" when the file read to
    // its sets tag, 0 "Import aborted!" when cancelled.
    bool importBinaryFile(const QString& fileName);

private:
    class BinaryReader;
    // --- End of binary model files ---
};

// The translation written on the first root container of a document, as written (without the
// document's unit). False when the file cannot be read or has no root container.
bool readRootContainerTransformationFromZrixml(
    const QString& fileName, double& x, double& y, double& z);

} // namespace datamodelZri
