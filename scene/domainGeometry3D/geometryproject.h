#pragma once

#include <QHash>

#include <functional>

#include <domainGeometry3D/locationdata.h>
#include <domainGeometry3D/painteroptions.h>

#include <xqtglData/overlaypainteroptions.h>

#include <model/project.h>

#include <QList>
#include <QSet>
#include <QString>

#include <memory>

namespace geometry3D {
class STR;
} // namespace geometry3D

namespace model {
class IGlobalProject;
class IObjectHierarchy;
} // namespace model

namespace xqtgl {
class xQGLWidget;
class xQGLWidgetOptions;
} // namespace xqtgl

namespace domainGeometry3D {

class ColorSchemeModel;
class GeometryBaseElement;
class ObjectHierarchyModel;
class WireModeSchema;
class CoordTransformationSchema;
class CuttingObjectsModel;
class MaterialModel;
class ObjectTooltipModel;
class QuickInfoModel;
class SelectionSetTree;
class WireModeSchemaModel;
class GeometricContainer;
class GeometricElement;
class Model;
class SceneGraph;

// What the candidates for grouping and smart sets fold: each flag keeps the finer object
// (the opening, the composite part, the part of a composite container) as a candidate.
struct GroupingOptions
{
    bool considerCompositeParts = false;
    bool considerParts = false;
    bool considerOpenings = false;
};

// The geometry domain's project: the loaded geometry models with their root containers under
// the project-structure root, a default model of auxiliary geometry and a model lent for post
// processing. It puts the models' elements into the process-wide scene under its group tag and
// answers every status operation of its elements from their scene items; the scene's batched
// notifications become the project's signals on the next tick.
//
// The project creates the process-wide render tables when there are none; they outlive it, as
// the models of its model list may. It does not own those models, only the default model, and
// takes their items out of the scene when it goes.
class Project : public model::IProject
{
    Q_OBJECT

public:
    explicit Project(model::IGlobalProject* globalProject, QObject* parent = nullptr);
    ~Project() override;

    // --- Tree ---
    model::IObjectHierarchy* getObjectHierarchy() const override;
    // The selection-set tree.
    model::IObjectHierarchy* getSecondObjectHierarchy() const override;
    SelectionSetTree& getSelectionSets() { return *m_selectionSets; }
    GeometricContainer* getProjectStructureRoot() const { return m_projectStructureRoot; }
    // Selection sets are the containers of this domain: a new set below the parent set.
    model::IContainerObject* createContainer(
        model::IContainerObject* parent, const QString& name) override;
    // The selection-set tree's operations (see SelectionSetTree).
    void addObjectsToContainers(basic::ErrorCode& result, const QList<model::IObject*>& objects,
        const QSet<model::IContainer*>& containers) override;
    void removeObjectsFromContainers(basic::ErrorCode& result,
        const QList<model::Element*>& elements,
        const QSet<model::IContainer*>& containers) override;
    void createSmartSetFromFilter() override;
    // Reports -2 for a parent that is neither a geometric container nor a proxy and -3 for one
    // that belongs to no model of the list (the default model is not searched).
    void createObjectsFromXml(basic::ErrorCode& result, const QString& text, model::Element* parent,
        const QString& xml) override;
    // Every object but a plain (not composite) geometric container.
    bool acceptsLinks(model::Element* element) override;

    // --- Objects from XML, links and placeholders by the geometry domain's own names ---
    // The new object below a geometric container or proxy of a model of the list, or null with
    // the reader's code (-2 for another parent, -3 for a parent of no model of the list).
    model::Element* createObjectFromXml(
        basic::ErrorCode& result, const QString& id, model::Element* parent, const QString& xml);
    bool isLinkable(const model::IObject* object) const;
    // The text with its "##geometry" placeholders filled from the element's values (see
    // expandLinkedPlaceholders); every placeholder is "not found" without an element.
    QString resolvePlaceholders(const QString& text, GeometryBaseElement* element);

    // --- Container transformations across the geometry models of the list ---
    // The transformation of the first model that holds the container at its top level; the
    // all-zero value when none does.
    geometry3D::STR getContainerTransformation(GeometricContainer* container) const;
    bool hasContainerTransformation(GeometricContainer* container) const;
    // Whether the container is a top-level container of a geometry model of the list.
    bool isModelContainer(const GeometricContainer* container) const;

    // --- Coordinate transformation schemas ---
    // Takes the schema over as the current one; a former current schema is deleted.
    void setCurrentCoordSchema(CoordTransformationSchema* schema);
    // Undoes the current schema, deletes it and announces that none is applied.
    void resetCoordsTransformation();

    // --- Wire mode (see wiremode.h) ---
    void resetWireMode();
    void setObjectsToWireMode(
        const QList<GeometricElement*>& elements, bool wired, bool emitSignal);
    void applyWireModeSchema(const WireModeSchema& schema, bool emitSignal);
    void showWireModeSchema(const QString& name, bool emitSignal);
    QString createWireModeSchema(const QString& name, const QList<model::Element*>& objects);

    // --- Geometric report and model documents ---
    // The property table of the elements followed by a table of their geometry: model,
    // identifier, material, boxes, mesh counts, closed-shell test, volume and area.
    QString getPropertiesHtml(const QList<model::Element*>& elements, int maxCount,
        bool byDisplayName, const QString& filter, bool fresh, bool equalLinks,
        bool onlyComparedTypes) override;
    // The tooltip of the model's root in the project structure: where the model came from.
    QString buildModelDocument(Model* model, GeometricContainer* root) const;
    ObjectHierarchyModel* getProjectStructureModel() const { return m_projectStructureHierarchy; }

    // --- Provider ---
    void close() override { }
    QString getProviderName() const override { return QStringLiteral("Geometry Project"); }

    // --- Scene ---
    // The tag is the hash of the text's Latin-1 bytes (see sceneGroupTag).
    void setSceneGroup(const QString& text);
    qint32 getSceneGroup() const { return m_sceneGroup; }
    // Once, after construction: the scene's visibility, selection and lock notifications raise
    // the project's flags, its wire notification emits wireModeChanged().
    void registerSceneCallbacks();
    // The scene's pending notifications first, then the project's.
    void forceUpdate() override;
    // Kept for the status queries; the project navigator connects the view itself.
    void setView(xqtgl::xQGLWidget* view, xqtgl::xQGLWidgetOptions* viewOptions);
    xqtgl::xQGLWidget* getView() const { return m_view; }
    // Listeners told at the end of deleteObjects and of reset, so that an interaction tool of
    // the view that holds objects of this project (the cutting tool) lets them go. One per
    // owner, which removes it before it goes.
    void setReleaseListener(const QObject* owner, std::function<void()> listener);
    void removeReleaseListener(const QObject* owner);
    // The scene reads its drawing and selection options here.
    const domainGeometry3DGL::PainterOptions& getPainterOptions() const { return m_painterOptions; }
    // Takes the options over, pushes what changed into everything that draws with them and
    // announces them.
    void setPainterOptions(const domainGeometry3DGL::PainterOptions& options);

    // --- Models ---
    // A geometry model's elements enter the scene, and so do objects its repository registers
    // later. Null and models held already are ignored. Every route by which a model joins the
    // project passes here: elements beyond any real site are left out first
    // (leaveOutBeyondSite), with the warning that counts them to the global project.
    void addModel(model::IModel* model) override;
    // Only a model of the list: its scene items go, every structure of the project forgets its
    // objects, then it leaves the project.
    void removeModel(model::IModel* model) override;
    // The old default model goes with its containers; the new one is drawn as auxiliary
    // geometry and belongs to neither the model list nor the tree.
    void setDefaultModel(Model* model);
    Model* getDefaultModel() const { return m_defaultModel; }
    // Lends the model to the project (IModel::swapProject) until another one, or null, takes
    // its place; the model's own project is restored then.
    void setPostProcessModel(Model* model);
    Model* getPostProcessModel() const { return m_postProcessModel; }
    // The geometry models of the list, in list order.
    QList<Model*> getGeometricModels() const;
    // The first geometry model of the list that registers this very object.
    Model* findModelOfObject(const model::Element* object) const;
    Model* getModelByName(const QString& name) const;
    QList<Model*> getGeometricModelsByName(const QString& name) const;
    // The object's value from the first geometry model of the list that has one, else from the
    // default model, else from the post-processing model.
    model::IProperty* findPropertyInModels(model::Element* object, const QString& name,
        int dataType, bool inherited, bool* foundInherited) const;
    // Every geometric element below the list's models' roots, model by model.
    void getAllGeometricElements(QList<GeometricElement*>& elements) const;

    // --- Tables of the project ---
    // Every display material of the models in the list and of the default model.
    MaterialModel& getMaterialModel() { return *m_materialModel; }
    ColorSchemeModel& getColorSchemeModel() { return *m_colorSchemeModel; }
    WireModeSchemaModel& getWireModeSchemaModel() { return *m_wireModeSchemaModel; }
    QuickInfoModel& getQuickInfoModel() { return *m_quickInfoModel; }
    ObjectTooltipModel& getTooltipModel() { return *m_tooltipModel; }

    // --- Cutting lines ---
    CuttingObjectsModel& getCuttingObjectsModel() { return *m_cuttingObjectsModel; }

    // --- Placement and view settings ---
    domainGeometry::LocationData& getLocationData() { return m_locationData; }
    xqtgl::OverlayPainterOptions& getOverlayPainterOptions() { return m_overlayPainterOptions; }
    // The coordinate transformation schema applied last (none until one is applied) and the
    // further schemas; the project owns them all.
    CoordTransformationSchema* getCurrentCoordSchema() const { return m_currentCoordSchema; }
    const QList<CoordTransformationSchema*>& getCoordSchemas() const { return m_coordSchemas; }

    // --- Working set ---
    GeometricContainer* getWorkingSet() const { return m_workingSet; }
    // Deletes the nodes of the working set.
    void clearWorkingSet();

    // --- Deleting objects and resetting the project ---
    // The base deletion, then every structure of the project forgets the objects: the
    // tooltips, the default model (whose items leave the scene), the colour schemes, the
    // coordinate schemas, the working set, the wire-mode schemas, the proxies and the cutting
    // lines, in this order.
    void deleteObjects(const QList<model::Element*>& elements, QSet<model::Element*>& removed,
        QHash<QString, QSet<model::IProperty*>>& taken,
        basic::IProgress* progress = nullptr) override;
    // Every proxy below the project structure that stands for one of the objects loses its
    // target and keeps the target's identifier, so that it can be resolved again.
    virtual void releaseProxyTargets(const QList<model::Element*>& objects);
    // Deletes the working-set nodes that stand for one of the objects; announces the working
    // set changed also when none did.
    void removeObjectsFromWorkingSet(const QList<model::Element*>& objects);
    // The current and every listed schema forget the objects; the schemas count as modified.
    void removeObjectsFromCoordSchemas(const QList<model::Element*>& objects);
    bool coordSchemasModified() const { return m_coordSchemasModified; }
    void setCoordSchemasModified(bool modified) { m_coordSchemasModified = modified; }
    // Takes the schema over and lists it; null and schemas listed already are ignored.
    void addCoordSchema(CoordTransformationSchema* schema);
    // The base removal, then the same in the default model, whose values count but which is
    // not listed.
    int deletePropertyValues(const QSet<QString>& keyTexts, QList<model::IModel*>& models) override;
    // Empties the project: models, trees, working set, schemas, colour schemes, materials,
    // cutting lines, tooltips, quick information, the default model and the location. The
    // identity, scene group, painter options, scene callbacks and view stay.
    void reset() override;

    // --- Status, answered from the scene items ---
    // 0 for no element or an element without item; otherwise 1 yes and -1 no.
    int isSelected(const model::Element* element) const override;
    int isVisible(const model::Element* element) const override;
    int isLocked(const model::Element* element) const override;
    int isWired(const model::Element* element) const override;
    // 1 while no view is attached; else the status word built from the item.
    quint32 getStatus(const model::Element* element) const override;
    // Selection sets take every property with the default rights.
    int getObjectAccessRights(
        model::IContainerObject* node, const model::PropertyTypeKey& key) const override;
    // The scene's visible elements of the group and the roots of visible models.
    void getVisibleObjects(QSet<model::Element*>& elements) const override;
    void getHiddenObjects(QSet<model::Element*>& elements) const override;
    // The geometric elements among the locked objects.
    void getLockedElements(QSet<GeometricElement*>& elements) const;

    void setVisible(model::Element* element, bool on) override;
    virtual void setElementVisible(model::Element* element, bool on);
    void setSelected(model::Element* element, bool on) override;
    // Sets the element's own lock bit, then locks the item (which deselects it).
    void setLocked(model::Element* element, bool on) override;
    void setWired(model::Element* element, bool on) override;
    void setVisibleList(const QList<model::Element*>& elements, bool on) override;
    void setSelectedList(const QList<model::Element*>& elements, bool on) override;
    // The items only: the elements' own lock bits stay.
    void setLockedList(const QList<model::Element*>& elements, bool on) override;
    // Wire-frame is set element by element only.
    void setWiredList(const QList<model::Element*>&, bool) override { }
    void setVisibleAll(bool on) override;
    void setSelectedAll(bool on) override;
    void setLockedAll(bool on) override;
    // setLocked(element, true) for every entry that is an element.
    void lockObjects(const QList<model::IObject*>& objects);
    // Locked items are drawn in the lock colour.
    void setColorLocked(bool on);

    // --- Candidates for grouping ---
    void collectCandidateElements(QSet<model::Element*>& elements, const GroupingOptions& options);
    void collectVisibleCandidateElements(
        QSet<model::Element*>& elements, const GroupingOptions& options);
    // Folds each input object into at most one candidate: openings, composite parts and the
    // parts of composite containers stand for their whole unless the options keep them.
    static void filterByGroupingOptions(const QSet<model::Element*>& input,
        QSet<model::Element*>& output, const GroupingOptions& options);

    // --- Placeholders ---
    // "[[key##geometry]]" and "[[key]]" for every geometry property type, by key text.
    void getPlaceholders(QStringList& placeholders) override;
    // Replaces "[[name##xs:type##geometry]]" by the value of the geometric object: numbers and
    // booleans bare (formulas evaluated), other values as script string literals; a missing
    // value gives "0.0" for numbers and "''" for texts. Other placeholders stay.
    QString expandLinkedPlaceholders(const QString& text, model::IObject* linkedObject) override;

signals:
    // With null when the current schema was reset.
    void coordsTransformationApplied(domainGeometry3D::CoordTransformationSchema* schema);
    void workingSetChanged();
    void wireModeChanged();
    void optionsChanged(const domainGeometry3DGL::PainterOptions& options);

public slots:
    // From the options widget: setPainterOptions.
    void onOptionsWidgetChanged(const domainGeometry3DGL::PainterOptions& options);
    // Connected to the view's fastPaintChanged(bool) while a view is attached: the scene paints
    // fast only while the view options allow it.
    void onFastPaintChanged(bool active);
    // Connected to the message relay: every message refreshes the scene's visualisation mode
    // from the process-wide one. The text is not used.
    void onVisualizationModeChanged(const QString& text);
    // The colour schemes apply themselves.
    void onColorSchemeApplied(const QString& name);

protected:
    void getDomainNames() override;

private:
    static SceneGraph* scene();
    static void onSceneVisibilityChanged(void* project);
    static void onSceneSelectionChanged(void* project);
    static void onSceneLockChanged(void* project);
    static void onSceneWireChanged(void* project);
    static void onModelTransformed(
        void* project, GeometricContainer* container, const geometry3D::STR& transformation);
    // The element's item, 0 without scene or item.
    quint32 itemOf(const model::Element* element) const;
    void installModelHooks(Model* model);
    void removeModelHooks(Model* model);
    // Removes the items of the model's registered objects and of the nodes of its tree.
    static void removeSceneItems(Model* model);
    // Takes the default model out of the project and the scene and hands it to the caller.
    Model* releaseDefaultModel();
    // Deletes a schema that is no longer current unless the list still holds it.
    void dropCoordSchema(CoordTransformationSchema* schema);
    // Deletes the current and the listed coordinate schemas.
    void deleteCoordSchemas();
    // Takes the models' roots from the project-structure root without deleting them.
    void detachModelRoots();
    // The steps of a deletion after the models' own: schemes, working set, proxies, lines.
    void removeObjectsFromStructures(const QList<model::Element*>& objects);
    void tellReleaseListeners();
    // Before a model empties its tree, the project and the scene forget every object below its
    // root as if it were deleted.
    void onModelCleared(Model* model);
    class ModelClearing;

    Model* m_defaultModel = nullptr;
    Model* m_postProcessModel = nullptr;
    GeometricContainer* m_projectStructureRoot = nullptr;
    ObjectHierarchyModel* m_projectStructureHierarchy = nullptr;
    GeometricContainer* m_workingSet = nullptr;
    xqtgl::xQGLWidget* m_view = nullptr;
    QHash<const QObject*, std::function<void()>> m_releaseListeners;
    xqtgl::xQGLWidgetOptions* m_viewOptions = nullptr;
    qint32 m_sceneGroup = 0;
    domainGeometry3DGL::PainterOptions m_painterOptions;
    domainGeometry::LocationData m_locationData;
    xqtgl::OverlayPainterOptions m_overlayPainterOptions;
    CoordTransformationSchema* m_currentCoordSchema = nullptr;
    QList<CoordTransformationSchema*> m_coordSchemas;
    bool m_coordSchemasModified = false;
    std::unique_ptr<MaterialModel> m_materialModel;
    std::unique_ptr<ColorSchemeModel> m_colorSchemeModel;
    std::unique_ptr<WireModeSchemaModel> m_wireModeSchemaModel;
    std::unique_ptr<CuttingObjectsModel> m_cuttingObjectsModel;
    std::unique_ptr<ObjectTooltipModel> m_tooltipModel;
    std::unique_ptr<QuickInfoModel> m_quickInfoModel;
    std::unique_ptr<SelectionSetTree> m_selectionSets;
    std::unique_ptr<ModelClearing> m_modelClearing;
};

// The group tag of a text: h = h * 101 + c over its Latin-1 bytes as signed 8-bit values,
// from 0, wrapping in 32 bits.
qint32 sceneGroupTag(const QString& text);

} // namespace domainGeometry3D
