#pragma once

#include "clashdisplaystate.h"
#include "clashpainter.h"

#include <domainClashDetection/iclashpanel.h>

#include <basic/progress.h>

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

class QComboBox;
class QProgressBar;
class QTextBrowser;
class QTreeView;

namespace model {
class IContainerObject;
class IObject;
} // namespace model

namespace domainGeometry3D {
class Material;
}

namespace domainClashDetection {
class IClashDetectionTools;
class ClashDetectionProject;
class ClashDetectionResultItem;
class ClashDetectionRun;
} // namespace domainClashDetection

namespace domainClashDetectionGui {

class ClashDetectionDetailsWidget;

// The clash panel: the tree of clash models, containers, runs and results, the actions on the
// selection (new models, runs and containers, calculating and clearing runs, switching them on
// and off, statuses, reports) and the output of the calculations, which may be cancelled. It
// shows results in the 3D view: every other object hidden, the left objects in "CLASH A", the
// right ones in "CLASH B".
class ClashDetectionWidget : public QWidget,
                             public basic::IProgress,
                             public domainClashDetection::IClashPanel
{
    Q_OBJECT

public:
    explicit ClashDetectionWidget(
        domainClashDetection::ClashDetectionProject* project, QWidget* parent = nullptr);
    ~ClashDetectionWidget() override;

    // --- basic::IProgress: the calculation output ---
    void clear() override;
    void setProgress(double fraction) override;
    void message(const QString& text) override;
    void status(const QString& text) override;
    bool isCanceled() const override { return m_canceled; }

    // The objects of the selected rows; with children also everything below them.
    QSet<model::IContainerObject*> getSelectedObjects(bool withChildren) const;
    QTreeView* treeView() const { return m_tree; }
    ClashDetectionDetailsWidget* detailsWidget() const { return m_details; }
    QString outputText() const;

    // Hides every other object of the view, shows the objects of the results in the clash
    // materials and, with zoom, frames them. Missing objects are reported in the output.
    // Nothing without a view.
    void showClashResults(
        const QList<domainClashDetection::ClashDetectionResultItem*>& results, bool zoom) override;
    // Shows or hides the geometric objects linked to the results, composites with the surfaces
    // below them.
    void setLinkedObjectsVisible(
        bool visible, const QSet<domainClashDetection::ClashDetectionResultItem*>& results);
    // A geometric element takes the material, a composite container gives it to every
    // geometric element below it; other objects are left alone. The material each had before
    // is remembered for resetClashPainter.
    void setObjectMaterial(model::IObject* object, domainGeometry3D::Material* material);
    domainClashDetectionGL::Painter* clashPainter() const { return m_painter; }
    // The application's builder of result geometry (not owned; may stay null).
    void setClashTools(domainClashDetection::IClashDetectionTools* tools) { m_tools = tools; }

public slots:
    // The row's object goes to the run editor.
    void onItemClicked(const QModelIndex& index);
    void onCreateModelClicked();
    void onCreateRunClicked();
    void onCreateContainerClicked();
    void onDeleteRunsClicked();
    void onRunChecksClicked();
    void onClearChecksClicked();
    void calcSelectedRuns();
    void clearSelectedRuns();
    void onCancelClicked();
    void onSetSelectedClashRunsActive();
    void onSetSelectedClashRunsInactive();
    // Every selected result (with children) takes the status; their models count a change.
    void setStatus(int status);
    void setStatusNew();
    void setStatusOpen();
    void setStatusAssigned();
    void setStatusCritical();
    void setStatusResolved();
    void setStatusResolvedAccepted();
    void setStatusIgnored();
    // The selected results that are visible; runs are not loaded.
    void showConflictedObjectsVisibleResults();
    // The selected folders (not the model roots) and result items with what is below them.
    void onDeleteContainerClicked();
    void onDeleteItems();
    void showConflictedObjects();
    // Takes the clash painter out of the view and gives the objects shown their own
    // materials, visibility and locks back. Nothing without a view.
    void resetClashPainter();
    // The results of every selected run or folder (with children) grouped by their pairs.
    void groupResultItemsByPairs();
    // The selected runs and folders into an exchange file, with or without their results.
    void onExportClashRuns();
    void onExportClashRules();
    // An exchange or clash model file as a new model.
    void onImportClashRuns();
    // A PDF report of the selected visible results from the named template.
    void createReport(const QString& templateName);
    void createReportItemPerPage();
    void createReportTablePerPage();
    // One viewpoint of all selected results, coloured by a colour scheme of its own.
    void createViewPoint();
    // One viewpoint with its colour scheme per selected result.
    void createViewPointForEachClash();
    // Line objects of the intersection lines of the selected results.
    void createCuttingLinesAsObjects();

private:
    template <class T> QList<T*> selected(bool withChildren) const;
    QList<domainClashDetection::ClashDetectionResultItem*> selectedResults() const;
    // The calculation frame: output cleared, the cancel flag cleared, the runs calculated.
    void calculate(const QList<domainClashDetection::ClashDetectionRun*>& runs);
    void clearRuns(const QList<domainClashDetection::ClashDetectionRun*>& runs);
    void setRunsActive(bool active);
    void exportRuns(bool withResults);
    // The results' geometry objects, the results shown and zoomed, and a colour scheme of the
    // current materials named after the moment; answers the scheme's name.
    QString prepareViewpoint(const QList<domainClashDetection::ClashDetectionResultItem*>& results);
    QString annotationOf(
        domainClashDetection::ClashDetectionResultItem* result, const QString& scheme) const;

    domainClashDetection::ClashDetectionProject* m_project;
    QTreeView* m_tree;
    ClashDetectionDetailsWidget* m_details;
    QTextBrowser* m_output;
    QProgressBar* m_progressBar;
    QComboBox* m_statusBox;
    bool m_canceled = false;
    QPointer<domainClashDetectionGL::Painter> m_painter;
    ClashDisplayState m_display;
    domainClashDetection::IClashDetectionTools* m_tools = nullptr;
};

// The folder of the last report, shared by all panels.
QString& reportFolder();

} // namespace domainClashDetectionGui
