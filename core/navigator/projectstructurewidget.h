#pragma once

#include <modelGui/basemodelwidget.h>

#include <domainBim/document.h>
#include <domainBim/projectlifecycleinfo.h>

#include <QList>
#include <QSet>

class QToolButton;

namespace basic {
class IProgress;
}

namespace geometry3D {
class Point;
}

namespace domainGeometry3D {
class GeometricContainer;
class Model;
class Project;
} // namespace domainGeometry3D

namespace domainGeometry3DGui {
class ScaleTranslateRotateWidget;
}

namespace velmarCore {
class CreateObjectOptions;
class NavigatorProject;
} // namespace velmarCore

namespace velmarCoreGui {

class ProjectStructureCreateItemWidget;
class ProjectStructureCreateSelectionSetWidget;
class ProjectStructureDeleteItemWidget;
class ProjectStructureDetailsWidget;
class ToolsProjectStructureWidget;

// The project structure: every geometry model of the geometry project with its containers and
// elements as a tree, and the editing of that tree. Models made here are editable; a model
// whose default rights lack the write bit (imported from a CAD file) is read-only, and so are
// its containers and elements. New containers, objects and pins go into the selected
// containers, deletions take the selected elements or models. Beside editing the panel
// transforms top-level containers, switches containers between plain and composite, links
// tree items to the objects selected in the 3D view and opens the selection-set and tools
// popups. Without a navigator every editing operation does nothing.
class ProjectStructureWidget : public modelGui::BaseModelWidget
{
    Q_OBJECT

public:
    ProjectStructureWidget(domainGeometry3D::Project* project,
        velmarCore::NavigatorProject* navigator, QWidget* parent = nullptr);
    ~ProjectStructureWidget() override;

    domainGeometry3D::Project* geometryProject() const { return m_geometry; }
    // Handed to the deletion of elements; may be null.
    void setProgress(basic::IProgress* progress) { m_progress = progress; }

    QWidget* getTableConfigWidget() override;
    void collectLinkableObjects(
        const QSet<model::Element*>& objects, QList<model::IObject*>& linkable) override;

    // Pins (or boxes, by the options) at the point in every selected editable container; the
    // create-object mode of the 3D view calls this on each click.
    void createPinsInSelectedContainers(
        const geometry3D::Point& point, const velmarCore::CreateObjectOptions& options);
    // Switches the navigator's 3D view to placing pins or boxes into the selected containers.
    void activateCreateObjectHandler();

    ProjectStructureCreateItemWidget* createItemWidget() const { return m_createPopup; }
    ProjectStructureDeleteItemWidget* deleteItemWidget() const { return m_deletePopup; }
    ProjectStructureCreateSelectionSetWidget* createSelectionSetWidget() const
    {
        return m_selectionSetPopup;
    }
    ProjectStructureDetailsWidget* detailsWidget() const { return m_details; }
    // Null until the first scaleTranslateItems().
    domainGeometry3DGui::ScaleTranslateRotateWidget* transformWidget() const { return m_transform; }
    // The process-wide tools popup; null until a panel first opens it.
    static ToolsProjectStructureWidget* toolsWidget();

public slots:
    void showLinkedObjectsOnly() override;
    void showLinkedObjectsOnlyIncSub() override;
    void selectLinkedObjectsOnly() override;
    void selectLinkedObjectsOnlyIncSub() override;
    void showhideLinkedObjects(bool show, bool includeSub) override;
    void selectLinkedObjects(bool select, bool includeSub) override;
    void scaleTranslateItems();
    void resetTransformation();
    void showAllDomainObjects() override;
    void isolateAndZoom();
    void filterChanged();

protected slots:
    void showTableConfigWidget() override;

private slots:
    void showToolsWidget();
    void showCreateSelectionSetsWidget();
    void onCreateModel();
    void onCreateContainer();
    void onCreateObject();
    void onDeleteElements();
    void onDeleteModels();
    void onDeleteItems();
    void addThisToSelected();
    void removeThisFromSelected();
    void onProjectClosed(domainBim::ProjectClosedInfo info);
    void onDocumentRemoved(domainBim::Document* document);
    void onSelectionChanged();
    void showDeleteItemWidget();
    void showCreateItemWidget();
    void setContainerAsComposite();
    void setCompositeAsContainer();
    void onItemClicked(const QModelIndex& index);
    void onShowHideDetails() override;

protected:
    QMenu* createContextMenu() override;

private:
    // The selected rows' objects: elements (surfaces, other geometric and generic elements)
    // and containers (model nodes too); anything else goes into neither.
    void sortSelection(QSet<model::Element*>& elements,
        QSet<domainGeometry3D::GeometricContainer*>& containers) const;
    // The containers directly below a model node among the selected rows, in selection order.
    QList<domainGeometry3D::GeometricContainer*> collectTopLevelContainers() const;
    domainGeometry3D::Model* owningModel(const model::Element* object) const;
    bool isModelNode(const domainGeometry3D::GeometricContainer* container,
        const domainGeometry3D::Model* model) const;
    static bool isEditable(const domainGeometry3D::Model* model);
    // The models whose root containers are among the selected rows.
    QSet<domainGeometry3D::Model*> selectedModels() const;
    void resetTree();
    void scrollToNode(model::IContainerObject* node);
    void switchComposite(bool toComposite);
    void editLinksToSelected(bool add);
    void releaseTransformPanel();

    domainGeometry3D::Project* m_geometry;
    velmarCore::NavigatorProject* m_navigator;
    basic::IProgress* m_progress = nullptr;
    QToolButton* m_createButton = nullptr;
    QToolButton* m_deleteButton = nullptr;
    QToolButton* m_selectionSetsButton = nullptr;
    QToolButton* m_toolsButton = nullptr;
    QToolButton* m_filterButton = nullptr;
    ProjectStructureCreateItemWidget* m_createPopup = nullptr;
    ProjectStructureDeleteItemWidget* m_deletePopup = nullptr;
    ProjectStructureCreateSelectionSetWidget* m_selectionSetPopup = nullptr;
    ProjectStructureDetailsWidget* m_details = nullptr;
    domainGeometry3DGui::ScaleTranslateRotateWidget* m_transform = nullptr;
    QWidget* m_columns = nullptr;
};

} // namespace velmarCoreGui
