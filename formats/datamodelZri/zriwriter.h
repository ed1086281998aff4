#pragma once

#include <datamodelZri/xmlbyteswriter.h>
#include <datamodelZri/zriwriterbase.h>

#include <geometry/triangle.h>

#include <QList>
#include <QString>

#include <functional>

class QXmlStreamWriter;

namespace basic {
class IProgress;
} // namespace basic

namespace geometry2D {
class OBB;
} // namespace geometry2D

namespace geometry3D {
class OBB;
} // namespace geometry3D

namespace model {
class IContainer;
class IContainerObject;
class IObject;
class IProject;
class ObjectToObjectSet;
class LinkStamp;
} // namespace model

namespace domainActivities {
class Task;
class TaskModel;
} // namespace domainActivities

namespace domainBim {
class BimProject;
} // namespace domainBim

namespace domainBuildingStructure {
class BuildingStructureElement;
class BuildingStructureModel;
} // namespace domainBuildingStructure

namespace domainGeometry3D {
class GenericElement;
class GeometricContainer;
class GeometricElement;
class GeometricProxy;
class Model;
class ObjectAlignment;
class ObjectLines;
class ObjectPoint;
class ObjectText;
class Surface;
} // namespace domainGeometry3D

namespace datamodelZri {

// Writes zrixml documents: one model per document (writeModel) or the models of a project in
// one document (writeProject). The caller assigns the export options, creates the stream
// writer with automatic formatting and an indentation of 2, and reads the result afterwards;
// writeModelFile does all of it for one model file.
class ZriWriter : public ZriWriterBase
{
    Q_DECLARE_TR_FUNCTIONS(ZriWriter)

public:
    // The geometry project is the global project's geometry domain project.
    explicit ZriWriter(domainBim::BimProject* globalProject);
    ~ZriWriter() override;

    domainBim::BimProject* globalProject() const { return m_globalProject; }

    // A model document. False when cancelled, and with result -1 before anything is written
    // when the model holds elements the format has no record for
    // (domainGeometry3D::LeftOutElements).
    bool writeModel(
        domainGeometry3D::Model* model, QXmlStreamWriter& writer, basic::IProgress* progress);
    // A project document. False when cancelled, when no model remains to be written, and as
    // writeModel for a model that holds elements the format has no record for.
    bool writeProject(const QList<domainGeometry3D::Model*>& models, QXmlStreamWriter& writer,
        basic::IProgress* progress);
    // Writes the model document into the file, whole or not at all: the old file stays when
    // the write is cancelled or fails. Code 1 on success, 0 when cancelled, -1 when the file
    // cannot be written, when there is no model or when it holds elements the format has no
    // record for.
    basic::ErrorCode writeModelFile(
        domainGeometry3D::Model* model, const QString& fileName, basic::IProgress* progress);

    // The table of contents "content".
    void writeContentSection(QXmlStreamWriter& writer);

    // "materialSection" of a model document and of a project document.
    void writeMaterialSection(domainGeometry3D::Model* model, QXmlStreamWriter& writer);
    void writeMaterialSection(
        const QList<domainGeometry3D::Model*>& models, QXmlStreamWriter& writer);

    // "objectSection" of a model document, and of a project document below one common root
    // container when its identifier is not empty.
    void writeObjectSection(domainGeometry3D::Model* model, QXmlStreamWriter& writer);
    void writeObjectSection(const QList<domainGeometry3D::Model*>& models, QXmlStreamWriter& writer,
        const QString& commonRootId);
    void writeRootContainers(domainGeometry3D::Model* model, XmlBytesWriter& writer);
    void writeRootContainer(
        domainGeometry3D::GeometricContainer* container, XmlBytesWriter& writer);
    // False when the export was cancelled.
    bool writeContainer(domainGeometry3D::GeometricContainer* container, XmlBytesWriter& writer);
    bool writeObject3D(domainGeometry3D::Surface* surface, XmlBytesWriter& writer);
    bool writeCompositeSurface(domainGeometry3D::Surface* surface, XmlBytesWriter& writer);
    bool writeObjectLines(domainGeometry3D::ObjectLines* element, XmlBytesWriter& writer);
    bool writeObjectText(domainGeometry3D::ObjectText* element, XmlBytesWriter& writer);
    bool writeObjectPoint(domainGeometry3D::ObjectPoint* element, XmlBytesWriter& writer);
    bool writeObjectAlignment(domainGeometry3D::ObjectAlignment* element, XmlBytesWriter& writer);
    bool writeGenericObject(domainGeometry3D::GenericElement* element, XmlBytesWriter& writer);
    void writeObjectProxy(domainGeometry3D::GeometricProxy* proxy, XmlBytesWriter& writer);
    // "extendedObjectSection": the reference elements of the model's containers, or of the
    // containers of all models of a project document.
    void writeExtendedObjectSection(domainGeometry3D::Model* model, QXmlStreamWriter& writer);
    void writeExtendedObjectSection(
        const QList<domainGeometry3D::Model*>& models, QXmlStreamWriter& writer);
    void writeReferenceElements(
        domainGeometry3D::GeometricContainer* container, XmlBytesWriter& writer);

    // --- Property section ---
    // "propertySection" in the form the options' propertySectionVersion chooses: numbered
    // instances for exactly "1.7", values per provider for any other text.
    void writeProperties(domainGeometry3D::Model* model, QXmlStreamWriter& writer);
    void writeProperties(const QList<domainGeometry3D::Model*>& models, QXmlStreamWriter& writer);
    // The numbered instances of the values of a model document, and of a project document.
    void writePropertySection(domainGeometry3D::Model* model, QXmlStreamWriter& writer);
    void writePropertySection(
        const QList<domainGeometry3D::Model*>& models, QXmlStreamWriter& writer);
    // The values per provider, by provider rank. A cancellation leaves the section open.
    void writeProviderProperties(domainGeometry3D::Model* model, QXmlStreamWriter& writer);
    void writeProviderProperties(
        const QList<domainGeometry3D::Model*>& models, QXmlStreamWriter& writer);
    // --- Topology section (zritopologysectionwriter.cpp) ---
    // "topologySection": the levels of the building-structure model as height references, then
    // the relations of the objects linked to them.
    void writeTopologySection(
        domainBuildingStructure::BuildingStructureModel* model, QXmlStreamWriter& writer);
    // "hRef" of the element, then those of the building-structure elements below it, depth
    // first, all as siblings.
    void writeHRef(
        domainBuildingStructure::BuildingStructureElement* element, QXmlStreamWriter& writer);
    // One "hRefRel" per object linked to an element of the model as its lower or upper level;
    // nothing for a model of no building-structure project.
    void writeHRefRelations(
        domainBuildingStructure::BuildingStructureModel* model, QXmlStreamWriter& writer);
    // "hRefRel" of the object with its lower and upper level, each may be null.
    void writeHRefRel(model::IObject* object, model::IObject* lower, model::IObject* upper,
        QXmlStreamWriter& writer);
    // --- End of the topology section ---

private:
    // Closes "objects" and the document, restores the caller's progress object and sets the
    // result. False when the export was cancelled, or when the object data were not written
    // (the result then says why).
    bool finishDocument(QXmlStreamWriter& writer, bool dataWritten);
    // Whether any geometric element of the model is shown.
    bool hasShownElement(domainGeometry3D::Model* model) const;
    // Writes the child of a container or root container when the export takes it. False when
    // the export was cancelled.
    bool writeChild(model::IContainerObject* child, XmlBytesWriter& writer);
    // A surface as composite container (surfaceMode 1 and parts) or as "object3D".
    void writeSurface(domainGeometry3D::Surface* surface, XmlBytesWriter& writer);
    // An element of the kinds with a writer of their own; false for other nodes.
    bool writeElement(model::IContainerObject* node, XmlBytesWriter& writer);
    // The "matID" value of an element.
    QString materialIndexText(const domainGeometry3D::GeometricElement& element) const;
    // "ID" and "name" of an object.
    void writeIdAndName(const model::IObject& object, XmlBytesWriter& writer);
    // "ID", "matID" and "name" of an element.
    void writeIdAndMaterial(
        const domainGeometry3D::GeometricElement& element, XmlBytesWriter& writer);
    // "mRot" and "vTrans" of a root container.
    void writeRootPlacement(XmlBytesWriter& writer);
    void writeObjectSectionStart(QXmlStreamWriter& writer);
    void writeReferenceSection(
        const QList<domainGeometry3D::Model*>& models, QXmlStreamWriter& writer);
    // The materials of the material list, those of shown elements only in visible-only
    // exports, inside "materialSection".
    void writeMaterials(
        const QSet<domainGeometry3D::Material*>& visibleMaterials, QXmlStreamWriter& writer);
    // The one root container "CommonRoot" of a project document with the models' top-level
    // containers, each named after its model.
    void writeCommonRoot(const QList<domainGeometry3D::Model*>& models, XmlBytesWriter& writer,
        const QString& commonRootId);
    // A container written under the given name. False when the export was cancelled.
    bool writeContainer(domainGeometry3D::GeometricContainer* container, XmlBytesWriter& writer,
        const QString& name);
    // Whether the export was cancelled; remembered so that every writer stops.
    bool isCancelled();
    // "IDMapping": the numbers of the document's identifiers.
    void writeIdentifierTable(QXmlStreamWriter& writer);

    struct HierarchyBytes;
    // Where the elements of the object section being written go as they grow; null outside.
    XmlBytesInsertion* m_hierarchyInsertion = nullptr;

    domainBim::BimProject* m_globalProject = nullptr;
    bool m_cancelled = false;

    // --- Object data section ---
public:
    // "objectDataSection" of a model document, and the one section of a project document
    // with the data of all its models. The elements are formatted on all cores, in batches
    // that go into the document in their order. False (with the result) when the data could
    // not be written; a cancelled write stops after a batch.
    bool writeObjectDataSection(domainGeometry3D::Model* model, QXmlStreamWriter& writer);
    bool writeObjectDataSection(
        const QList<domainGeometry3D::Model*>& models, QXmlStreamWriter& writer);

private:
    // One data element of the section.
    struct DataItem
    {
        enum Kind { Data3D, Lines, Text, Alignment, Container };
        Kind kind;
        model::IContainerObject* node;
    };

    bool writeObjectData(const QList<domainGeometry3D::Model*>& models, QXmlStreamWriter& writer);
    // The data elements of the container's own element, its boxes and the elements below it,
    // in the order of the object section.
    void collectObjectData(
        domainGeometry3D::GeometricContainer* container, QVector<DataItem>& items) const;
    void collectNodeData(model::IContainerObject* node, QVector<DataItem>& items) const;
    // The data of an element of the kinds that carry data here; nothing for others.
    void collectElementData(model::IContainerObject* node, QVector<DataItem>& items) const;
    // "data3D" of the surface, then one of each of its openings and parts.
    void collectSurfaceData(domainGeometry3D::Surface* surface, QVector<DataItem>& items) const;

    // The element of an item (alignments excepted, which the stream writer writes); safe to
    // call for different items at once.
    void writeItem(const DataItem& item, XmlBytesWriter& writer) const;
    void writeData3D(domainGeometry3D::Surface* surface, XmlBytesWriter& writer) const;
    // A "t" per listed triangle, with its texture coordinates when the surface has them.
    void writeTriangles(const domainGeometry3D::Surface* surface,
        const QVector<geometry3D::TriangleIndex>& triangles, XmlBytesWriter& writer) const;
    void writeOptObb(const geometry3D::OBB& box, XmlBytesWriter& writer) const;
    void writeOptObbXY(const geometry2D::OBB& box, XmlBytesWriter& writer) const;
    void writeDataLines(const domainGeometry3D::ObjectLines* element, XmlBytesWriter& writer) const;
    void writeDataText(const domainGeometry3D::ObjectText* element, XmlBytesWriter& writer) const;
    void writeDataContainer(
        const domainGeometry3D::GeometricContainer* container, XmlBytesWriter& writer) const;
    // The alignment's element as the stream writer writes it at the depth of the data.
    QByteArray alignmentBytes(
        domainGeometry3D::ObjectAlignment* element, const QXmlStreamWriter& stream);
    // Counts the objects of the section written; shows the count.
    void countWritten(int count);

    // The number of objects of the section being written, for the progress.
    int m_objectTotal = 0;
    // --- End of object data section ---

    // --- Mapping files (zrimappings.cpp) ---
public:
    // The object mapping document: the links of the project's link set, one "eMap" per link
    // record that holds linked objects. The numbers of the document belong to it alone. False
    // when the stream writer failed.
    bool writeObjectMappings(
        model::IProject* project, QXmlStreamWriter& writer, basic::IProgress* progress);
    // The activity mapping document: the links of the activity project's link set from the
    // tasks of the task model, one "taskMap" per link record that holds linked objects. False
    // when the stream writer failed.
    bool writeActivityMappings(domainActivities::TaskModel* taskModel,
        model::IProject* activityProject, QXmlStreamWriter& writer, basic::IProgress* progress);
    // The same documents written into a file whole or not at all: code 1 on success, -1 when
    // the file cannot be written (the old file then stays).
    basic::ErrorCode writeObjectMappingFile(
        model::IProject* project, const QString& fileName, basic::IProgress* progress);
    basic::ErrorCode writeActivityMappingFile(domainActivities::TaskModel* taskModel,
        model::IProject* activityProject, const QString& fileName, basic::IProgress* progress);

    // Numbers the sources that link to anything, in identifier order, then the objects they
    // link to, in identifier order.
    void setupObjectIdMapping(const model::ObjectToObjectSet& links);
    // Numbers the tasks of the model's tree with the objects each links to.
    void setupActivityIdMapping(
        domainActivities::TaskModel* taskModel, const model::ObjectToObjectSet& links);
    // The task, then the objects linked from it, then each child task the same way.
    void mapTaskIds(domainActivities::Task* task, const model::ObjectToObjectSet& links);
    void writeObjectMappingSection(const model::ObjectToObjectSet& links, QXmlStreamWriter& writer);
    void writeActivityMappingSection(domainActivities::TaskModel* taskModel,
        const model::ObjectToObjectSet& links, QXmlStreamWriter& writer);
    void writeObjectMap(const model::LinkStamp& record, QXmlStreamWriter& writer);
    void writeTaskMap(const model::LinkStamp& record, QXmlStreamWriter& writer);

private:
    // The root element with every attribute empty but the namespace, the schema and
    // "created", then "content" with the one section and the identifier table.
    void writeMappingStart(QXmlStreamWriter& writer, QLatin1String sectionName);
    // One entry per record of the source that holds linked objects.
    void writeLinkRecords(model::IObject* source, const model::ObjectToObjectSet& links,
        QLatin1String elementName, QXmlStreamWriter& writer);
    void writeLinkRecord(
        const model::LinkStamp& record, QLatin1String elementName, QXmlStreamWriter& writer);
    bool finishMappingDocument(QXmlStreamWriter& writer);
    basic::ErrorCode writeMappingFile(
        const QString& fileName, const std::function<bool(QXmlStreamWriter&)>& write);
    // --- End of mapping files ---
};

} // namespace datamodelZri
