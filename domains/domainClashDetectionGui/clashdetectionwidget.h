#pragma once

#include "clashdisplaystate.h"
#include "clashpainter.h"

#include <basicGui/desktopopener.h>

#include <domainClashDetection/iclashpanel.h>

#include <basic/progress.h>

#include <QList>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QWidget>

#include <functional>

class QComboBox;
class QProgressBar;
class QPushButton;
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

class AddClashDetectionElementWidget;
class CdToolsWidget;
class ClashDetectionDetailsWidget;
class ClashDetectionTreeView;
class DeleteCdWidget;
class ExportCdWidget;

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
    QTreeView* treeView() const;
    AddClashDetectionElementWidget* createWidget() const { return m_createWidget; }
    CdToolsWidget* toolsWidget() const { return m_toolsWidget; }
    ExportCdWidget* exportWidget() const { return m_exportWidget; }
    // The folder of the exchange dialogs; at first the project's directory.
    QString getLastFolder() const;
    void setLastFolder(const QString& folder) { m_lastFolder = folder; }
    ClashDetectionDetailsWidget* detailsWidget() const { return m_details; }
    QString outputText() const;

    // Hides every other object of the view, shows the objects of the results in the clash
    // materials and, with zoom, frames them. Missing objects are reported in the output.
    // Nothing without a view.
    void showClashResults(
        const QList<domainClashDetection::ClashDetectionResultItem*>& results, bool zoom) override;
    // Shown results among the removed elements leave the view: the others are shown again, or,
    // with none left, the objects get their own display back.
    void objectsRemoved(const QSet<model::Element*>& removed) override;
    // Shows or hides the geometric objects linked to the results, composites with the surfaces
    // below them.
    // The PDF report of the items from the named template pair, each shown in the view for its
    // picture; false when the file cannot be written.
    bool writeReport(const QList<domainClashDetection::ClashDetectionResultItem*>& items,
        const QString& file, const QString& templateName);
    void setLinkedObjectsVisible(
        bool visible, const QSet<domainClashDetection::ClashDetectionResultItem*>& results);
    // A geometric element takes the material, a composite container gives it to every
    // geometric element below it; other objects are left alone. The material each had before
    // is remembered for resetClashPainter.
    void setObjectMaterial(model::IObject* object, domainGeometry3D::Material* material);
    domainClashDetectionGL::Painter* clashPainter() const { return m_painter; }
    // What shows a written report on the desktop; false when it could not.
    using DocumentViewer = std::function<bool(const QUrl&)>;
    void setDocumentViewer(DocumentViewer viewer) { m_viewer = std::move(viewer); }
    // The application's builder of result geometry (not owned; may stay null).
    void setClashTools(domainClashDetection::IClashDetectionTools* tools) { m_tools = tools; }

public slots:
    // The row's object goes to the run editor.
    void onItemClicked(const QModelIndex& index);
    void onCreateModelClicked();
    void onCreateRunClicked();
    void onCreateContainerClicked();
    void onDeleteRunsClicked();
    // The selected models, after a confirmation, through the global project.
    void onDeleteModelClicked();
    void showToolsWidget();
    void onShowCreateWidgetClicked();
    void onShowDeleteWidgetClicked();
    void onShowExportClicked();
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
    // The selected results (with children) into a new container "Group" in the parent of the
    // last one, at the smallest index any of them had.
    void groupResultItems();
    // The selected runs and folders into an exchange file, with or without their results.
    void onExportClashRuns();
    void onExportClashRules();
    // An exchange or clash model file as a new model.
    void onImportClashRuns();
    // A PDF report of the selected visible results from the named template; with no result
    // selected, of every run's visible results.
    void createReport(const QString& templateName);
    void createReportItemPerPage();
    void createReportTablePerPage();
    // One viewpoint of all selected results, coloured by a colour scheme of its own.
    void createViewPoint();
    // One viewpoint with its colour scheme per selected result.
    void createViewPointForEachClash();
    // Line objects of the intersection lines of the selected results.
    void createCuttingLinesAsObjects();

protected:
    // Leaving the page (another page of the window takes its place) takes the results out of
    // the view: the model comes back as it was. Minimising the window keeps them.
    void hideEvent(QHideEvent* event) override;

private:
    // The selected objects of the class, in the tree's order.
    template <class T> QList<T*> selected(bool withChildren) const;
    // "Clash Model", numbered when a model has the name already.
    QString newModelName() const;
    // The node becomes the one selected and current row.
    void selectInTree(const QList<model::IContainerObject*>& nodes);
    QList<domainClashDetection::ClashDetectionResultItem*> selectedResults() const;
    // The runs a report of the results checked, in the order of the tree: those highlighted
    // and those the results lie in; every run while nothing is highlighted.
    // For a selection inside a run: the sentence that names the container a new run beside it
    // goes into, after two line breaks; empty otherwise.
    QString whereANewRunGoes() const;
    QList<domainClashDetection::ClashDetectionRun*> reportedRuns(
        const QList<domainClashDetection::ClashDetectionResultItem*>& results) const;
    // The calculation frame: output cleared, the cancel flag cleared, the runs calculated.
    void calculate(const QList<domainClashDetection::ClashDetectionRun*>& runs);
    void clearRuns(const QList<domainClashDetection::ClashDetectionRun*>& runs);
    void setRunsActive(bool active);
    // The selected clash elements (each under its topmost selected ancestor, results left out)
    // into an exchange file, after a confirmation.
    void exportSelected(bool withResults);
    // Whether to delete the victims: a box when there are none, else a question.
    bool confirmDeletion(const QString& title, const QString& noneTitle, const QString& noneText,
        const QString& one, const QString& several, const QStringList& names);
    void setCalculating(bool on);
    // The results' geometry objects, the results shown and zoomed, and a colour scheme of the
    // current materials named after the moment; answers the scheme's name.
    QString prepareViewpoint(const QList<domainClashDetection::ClashDetectionResultItem*>& results);
    // Where the first report is proposed: the documents folder, the project's folder when
    // there is none, else the home folder.
    QString firstReportFolder() const;
    // The visible results a report holds: the selected ones, or every run's when none is.
    QList<domainClashDetection::ClashDetectionResultItem*> reportedResults() const;
    // The text as a line of the output of its own.
    void logLine(const QString& html);
    QString annotationOf(
        domainClashDetection::ClashDetectionResultItem* result, const QString& scheme) const;

    domainClashDetection::ClashDetectionProject* m_project;
    ClashDetectionTreeView* m_tree;
    ClashDetectionDetailsWidget* m_details;
    QTextBrowser* m_output;
    QProgressBar* m_progressBar;
    QComboBox* m_statusBox;
    AddClashDetectionElementWidget* m_createWidget;
    DeleteCdWidget* m_deleteWidget;
    CdToolsWidget* m_toolsWidget;
    ExportCdWidget* m_exportWidget;
    QPushButton* m_createButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_toolsButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_calcButton = nullptr;
    QPushButton* m_calcAllButton = nullptr;
    QString m_lastFolder;
    bool m_canceled = false;
    QPointer<domainClashDetectionGL::Painter> m_painter;
    ClashDisplayState m_display;
    domainClashDetection::IClashDetectionTools* m_tools = nullptr;
    DocumentViewer m_viewer = [](const QUrl& url) {
        return basicGui::openOnDesktop(url, basicGui::DesktopSource::OwnOutput) > 0;
    };
};

// The folder of the last report, shared by all panels.
QString& reportFolder();

} // namespace domainClashDetectionGui
