#pragma once

#include <basic/progress.h>

#include <QFrame>
#include <QHash>
#include <QWidget>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolBox;
class QTextBrowser;

namespace model {
class IObject;
}

namespace modelGui {
class FilterListWidget;
}

namespace domainClashDetection {
class ClashDetectionProject;
class ClashDetectionResultItem;
class ClashDetectionRun;
class ObjectHierarchyCheckItems;
struct ClashDetectionRunOptions;
enum class RunSide;
} // namespace domainClashDetection

namespace domainClashDetectionGui {

class ClashDetectionDetailsTreeView;

// The pop-up of a run's set options: the keep-composites switch of one set.
class ClashSetOptionsWidget : public QFrame
{
public:
    ClashSetOptionsWidget(const QString& name, const QString& text, QWidget* parent);
    QCheckBox* keepComposites() const { return m_keep; }

private:
    QCheckBox* m_keep;
};

// The run editor beside the clash tree: the options of the run shown, each control editing its
// option directly, the keep-composites switches of both sets and the post-processing script.
// An edit changes only the options that have a control and marks the run and its model
// changed.
class ClashDetectionDetailsWidget : public QWidget, public basic::IProgress
{
    Q_OBJECT

public:
    explicit ClashDetectionDetailsWidget(
        domainClashDetection::ClashDetectionProject* project, QWidget* parent = nullptr);
    ~ClashDetectionDetailsWidget() override;

    // Shows the object: a run gets its options into the controls and its sets into the set
    // views; a model, container or result its information page; null empties the editor.
    void setObject(model::IObject* object);
    domainClashDetection::ClashDetectionRun* getRun() const { return m_run; }
    QLabel* leftSetLabel() const { return m_leftSetLabel; }
    QLabel* rightSetLabel() const { return m_rightSetLabel; }
    ClashDetectionDetailsTreeView* leftSetView() const { return m_leftView; }
    QString infoHtml() const;
    QString debugOutput() const;
    // The page shown: 0 information, 1 sets, 2 options, 3 code.
    int currentPage() const;
    // The object shown is shown anew (a status changed elsewhere, say).
    void refresh();
    // A run's sets page.
    void showSetsPage();
    // The filter-rule windows of the two sets.
    modelGui::FilterListWidget* leftFilterList() const { return m_leftFilterList; }
    // The headings above the two set views.
    QLabel* leftSetHeading() const { return m_leftHeading; }
    QLabel* rightSetHeading() const { return m_rightHeading; }

    // --- basic::IProgress: the script's output goes to the debug output ---
    void setProgress(double) override { }
    void message(const QString& text) override;
    void error(const QString& text) override;

    // The number of entries of both sets of the run shown in their count labels, and for a
    // set with filter rules the number of elements they find; nothing without a run.
    void showSetCounts();

public slots:
    void resetGUI();
    void clearDebugOutput();
    void showPageInfo();
    void showPageClashSets();
    void showPageClashRunOptions();
    void showPageClashRunCode();
    // The geometry project's selection (each object under its topmost selected ancestor) into
    // the set, one check item per object.
    void onAddLeftElementClicked();
    void onAddRightElementClicked();
    // The rows selected in the set's view.
    void onRemoveLeftElementClicked();
    void onRemoveRightElementClicked();
    void onRemoveAllLeftElementsClicked();
    void onRemoveAllRightElementsClicked();
    // Only the set's resolved elements (with their parts while composites are kept) visible.
    void onShowLeftElementClicked();
    void onShowRightElementClicked();
    // The controls' values into the run's options; the options without a control keep theirs.
    void applyOptions();
    // The script editor's text becomes the run's script.
    void setCode();
    // The script editor's text tried on every selected result, its output in the debug output.
    void evaluateScript();
    void onShowFilterListLeft();
    void onShowFilterListRight();
    void onShowClashSetOptionsLeft();
    void onShowClashSetOptionsRight();

signals:
    // The user asks to see the result shown on the information page in the 3D view.
    void showResultRequested(domainClashDetection::ClashDetectionResultItem* result);

private:
    // The information page of a result: its kind and status, both objects by name and type,
    // its size and where it lies.
    QString resultHtml(domainClashDetection::ClashDetectionResultItem* result) const;
    static QString entriesText(int count);
    QString setCountText(domainClashDetection::RunSide side) const;
    void fillOptions();
    // Each tool-box page shows whether its check is on.
    void updatePageIcons(const domainClashDetection::ClashDetectionRunOptions& options);
    void markChanged();
    void showPage(int page);
    void setRunPagesVisible(bool visible);
    void addToSet(domainClashDetection::RunSide side);
    void removeFromSet(domainClashDetection::RunSide side);
    void removeAllFromSet(domainClashDetection::RunSide side);
    void showSet(domainClashDetection::RunSide side);
    void appendDebugLine(const QString& html);

    domainClashDetection::ClashDetectionProject* m_project;
    domainClashDetection::ClashDetectionRun* m_run = nullptr;
    model::IObject* m_shown = nullptr;
    domainClashDetection::ClashDetectionResultItem* m_result = nullptr;
    bool m_filling = false;
    QLabel* m_header;
    QLabel* m_leftHeading;
    QLabel* m_rightHeading;
    QPushButton* m_showResult;
    QHash<QString, QAbstractButton*> m_flags;
    QHash<QString, QDoubleSpinBox*> m_numbers;
    QComboBox* m_creationMode;
    QAbstractButton* m_fixedExtrusion = nullptr;
    ClashSetOptionsWidget* m_leftOptions;
    ClashSetOptionsWidget* m_rightOptions;
    QCheckBox* m_leftKeep;
    QCheckBox* m_rightKeep;
    QPlainTextEdit* m_code;
    QStackedWidget* m_pages;
    QToolBox* m_toolBox;
    QList<QAbstractButton*> m_pageButtons;
    QTextBrowser* m_info;
    QTextBrowser* m_debug;
    QLabel* m_leftSetLabel;
    QLabel* m_rightSetLabel;
    ClashDetectionDetailsTreeView* m_leftView;
    ClashDetectionDetailsTreeView* m_rightView;
    QPushButton* m_leftShow = nullptr;
    QPushButton* m_rightShow = nullptr;
    QPushButton* m_leftOptionsButton = nullptr;
    QPushButton* m_rightOptionsButton = nullptr;
    modelGui::FilterListWidget* m_leftFilterList;
    modelGui::FilterListWidget* m_rightFilterList;
    domainClashDetection::ObjectHierarchyCheckItems* m_leftTree = nullptr;
    domainClashDetection::ObjectHierarchyCheckItems* m_rightTree = nullptr;
};

} // namespace domainClashDetectionGui
