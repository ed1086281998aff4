#pragma once

#include <model/project.h>

#include "metadatathreadworker.h"

#include <model/computedvalues.h>

#include <xqtglData/overlaypainteroptions.h>

#include <geometry/boundingbox.h>

#include <QList>
#include <QSet>
#include <QString>
#include <QThread>
#include <QUrl>

namespace domainBuildingStructure {
class BuildingStructureProject;
}
namespace domainGeometry3D {
class Project;
} // namespace domainGeometry3D

namespace domainDocumentsGL {
class DocumentsTooltipPainter;
} // namespace domainDocumentsGL

namespace domainDocuments {

class Container;
class Document;
class DocumentModel;
class DocumentsBaseElement;
class ObjectHierarchy;

// The project of the documents domain: its documents models with their roots below the
// project root container, the tree model over them and the links between documents and the
// objects of other domains. It resolves the stored locations of documents into absolute ones,
// creates documents and containers and mirrors directories into containers.
//
// Models still listed when the project goes are removed and deleted with it.
class DocumentProject : public model::IProject
{
    Q_OBJECT

public:
    // The geometry project is the linked project of the link rules; the building-structure
    // project answers reference locations. Neither is owned; both may be null.
    DocumentProject(model::IGlobalProject* globalProject,
        domainGeometry3D::Project* geometryProject,
        domainBuildingStructure::BuildingStructureProject* buildingStructureProject,
        QObject* parent = nullptr);
    ~DocumentProject() override;

    // Empties the project inside one reset of its tree; root container and tree stay.
    void reset() override;
    model::IObjectHierarchy* getObjectHierarchy() const override;
    model::IObjectHierarchy* getSecondObjectHierarchy() const override { return nullptr; }
    // Documents containers are made with the documents operations below: nothing here.
    model::IContainerObject* createContainer(
        model::IContainerObject* parent, const QString& name) override;
    // createElementsFromXml under the identifier.
    void createObjectsFromXml(basic::ErrorCode& result, const QString& id, model::Element* parent,
        const QString& xml) override;
    // One document ("document" with its "location" children), one directory imported as a
    // container tree ("documentDir") or one empty container ("container") below the target,
    // from the first such element of the text. Codes: 1 created, -2 the target is no
    // container, -4 such an element created nothing, -5 malformed XML (what was created is
    // deleted again), -10 no such element. A document location beyond any real site is left
    // out, the document kept, with one error line naming the document and their number.
    model::Element* createElementsFromXml(
        basic::ErrorCode& result, const QString& id, model::Element* target, const QString& xml);
    // The placeholders of the geometry's properties ("[[key##geometry]]"), then those of the
    // documents' properties ("[[key]]").
    void getPlaceholders(QStringList& placeholders) override;
    void close() override { }
    QString getProviderName() const override { return QStringLiteral("Document Project"); }
    // The geometry project's replacement, with the object as a geometry element (or none).
    QString expandLinkedPlaceholders(const QString& text, model::IObject* linkedObject) override;

    domainGeometry3D::Project* getGeometryProject() const { return m_geometryProject; }
    domainBuildingStructure::BuildingStructureProject* getBuildingStructureProject() const
    {
        return m_buildingStructureProject;
    }
    Container* getProjectRootContainer() const { return m_rootContainer; }
    // The overlay of the 3D view that shows the documents, told about created and deleted
    // documents; not owned, null while there is none. The painter sets and clears it.
    void setTooltipPainter(domainDocumentsGL::DocumentsTooltipPainter* painter)
    {
        m_tooltipPainter = painter;
    }
    domainDocumentsGL::DocumentsTooltipPainter* getTooltipPainter() const
    {
        return m_tooltipPainter;
    }
    // The base deletion; the tooltip painter then forgets the deleted documents.
    void deleteObjects(const QList<model::Element*>& elements, QSet<model::Element*>& removed,
        QHash<QString, QSet<model::IProperty*>>& taken,
        basic::IProgress* progress = nullptr) override;
    // Beside the project's own values: "GlobalURL" (the resolved location of a documents
    // element), "doc:HEAD" and "doc:DATA" (the sections of a linked-project file, read once
    // and kept on the document) and "zrCountLinkedDocuments" (the documents linked to an
    // object). The values stay valid while the project lives.
    model::IProperty* getProperty(model::IContainerObject* node, const QString& name, int dataType,
        bool inherited, bool* foundInherited) override;
    // The computed values are read-only (-1).
    int setPropertyValue(
        const QString& objectId, const QString& name, int dataType, const QVariant& value) override;
    void getPropertyTypes(int domainMask, QHash<QString, model::PropertyTypeKey>& types) override;
    void getPropertyTypesOfObject(const QString& objectId, int domainMask,
        QHash<QString, model::PropertyTypeKey>& types) override;
    void registerDefaultPropertyTypes() override;
    // The "HEAD" or "DATA" section of a linked-project file ("zr.json") as compact JSON;
    // empty for other documents and files without the section.
    QString linkedProjectSection(Document* document, const QString& section) const;

    // The box in model coordinates of the documents elements of the list: the model
    // reference point of each that has one; otherwise, only while the geometry project's
    // location is georeferenced (global reference point east and north above 1e-5), the
    // element's own valid GPS position (height: the altitude above the local origin, 0
    // without altitude). Empty when none has a position.
    geometry3D::BoundingBox getBoundingBox(const QList<model::Element*>& elements) const;

    // The settings of the documents' tooltips in the 3D view, kept with the project's
    // configuration.
    xqtgl::OverlayPainterOptions& getOverlayPainterOptions() { return m_overlayPainterOptions; }

    // A new empty documents model, added to the project.
    DocumentModel* createModel();
    // The documents model whose repository holds this very element; null when none.
    DocumentModel* findDocumentModel(const DocumentsBaseElement* element) const;
    QList<DocumentModel*> getDocumentModels() const;

    // The creating operations work in the documents model of the container, or without a
    // container in the root of the first documents model; without either they create nothing
    // and answer null.
    //
    // A document named after the path's file name, with a new identifier; its location is the
    // path in "/" form with the project directory replaced by the project-relative "/" form.
    // An empty path gives a document "newURL" without location. A relative location that
    // climbs out of its folder ("../../x") creates nothing.
    Document* createDocument(Container* container, const QString& path);
    // The same with the identifier, unless it is empty or names an object of the project
    // already; the project directory is removed from the location.
    Document* createDocumentWithId(Container* container, const QString& id, const QString& path);
    // A document for a file of the container's folder, named as the file and located
    // "../" + name: the name is taken as it stands, never as a path or an address.
    Document* createDocumentOfFile(Container* container, const QString& fileName);
    // A container with no location, under `id` or, when that is empty, a new identifier.
    Container* createContainer(
        Container* parent, const QString& name, const QString& id = QString());
    // A container named after the directory, located at it, holding its whole tree (hidden
    // entries left out); under `id` or, when that is empty, a new identifier.
    Container* createContainerFromDirectory(
        Container* parent, const QString& directory, const QString& id = QString());
    // Adds a container per subdirectory and a document per file, recursively, each located
    // "../" + name.
    void importDirectory(DocumentModel* model, Container* container, const QString& directory);
    // Adds the element to the model's repository, counts a change of the model and queues the
    // fetch of its metadata (not for a JPEG that has a position and a creation time already).
    void registerElement(DocumentsBaseElement* element, DocumentModel* model);
    // Queues a fresh metadata fetch for the element.
    void resetDocumentMetaData(DocumentsBaseElement* element);
    // The element's GPS position, or the position of the building-structure element that its
    // reference location names when it has none of its own.
    basic::GeoLocation getEffectiveLocation(const DocumentsBaseElement* element) const;

    // The worker that reads location metadata on its own thread, started at its first use (a
    // project without documents runs no such thread); null once stopped.
    MetaDataThreadWorker* getMetaDataWorker();
    void startMetaDataThread();
    // Switches the worker off and ends its thread, serving a hand-over the worker has begun;
    // then stops the tree's file watcher.
    void stopMetaDataThread();

    // The element's location with "%project%", a leading "/" and a leading "../" resolved
    // (the last against the parent's resolved location); the remote location when the local
    // one is empty.
    QUrl getAbsoluteUrl(const DocumentsBaseElement* element) const;

    // Adds a document for every new file and a container for every new subdirectory of the
    // container's directory, recursively; what is in the tree already stays as it is.
    void synchronizeDirectory(Container* container);

protected:
    void getDomainNames() override;
    // The count of linking objects that getProperty computes for objects of other domains.
    model::PropertyTypeKey foreignLinkCountKey() const override;
    // Nothing else is computed for objects of other domains.
    bool computesForForeignObjects(const model::PropertyTypeKey& key) const override;

private slots:
    // Merges a batch of fetched metadata into the elements it names.
    void onMetaDataReceived(TypeLocationMetaDataHash hash);

private:
    // The model and parent a creating operation works in; false when there is none.
    bool creationTarget(
        Container* container, DocumentModel*& model, model::IContainer*& parent) const;
    // The document; null when its location would leave its folder.
    Document* newDocument(
        Container* container, const QString& id, const QString& name, const QString& location);
    void synchronizeDirectory(
        Container* container, const QString& root, QSet<QString>& openDirectories);
    QString projectDirectory() const;

    ObjectHierarchy* m_hierarchy = nullptr;
    model::ComputedValues m_computed;
    QThread* m_metaDataThread = nullptr;
    MetaDataThreadWorker* m_metaDataWorker = nullptr;
    bool m_metaDataStopped = false;
    Container* m_rootContainer = nullptr;
    domainGeometry3D::Project* m_geometryProject;
    domainBuildingStructure::BuildingStructureProject* m_buildingStructureProject;
    xqtgl::OverlayPainterOptions m_overlayPainterOptions;
    domainDocumentsGL::DocumentsTooltipPainter* m_tooltipPainter = nullptr;
};

} // namespace domainDocuments
