#pragma once

#include <modelGui/basetreeview.h>

#include <QFrame>

class QPushButton;
class QVBoxLayout;

namespace domainClashDetectionGui {

// A pop-up panel of command buttons below or beside its anchor button; it closes when a
// button is clicked or the user clicks elsewhere. The owner connects the buttons, found by
// their object names.
class ClashPopup : public QFrame
{
public:
    explicit ClashPopup(QWidget* parent);

    QPushButton* button(const QString& name) const;

protected:
    QPushButton* addButton(const QString& name, const QString& text, const QString& icon);

private:
    QVBoxLayout* m_layout;
};

// The create pop-up: "createModel", "createRun", "createContainer".
class AddClashDetectionElementWidget : public ClashPopup
{
public:
    explicit AddClashDetectionElementWidget(QWidget* parent);
};

// The delete pop-up: "deleteModels", "deleteRuns", "deleteContainers", "deleteItems".
class DeleteCdWidget : public ClashPopup
{
public:
    explicit DeleteCdWidget(QWidget* parent);
};

// The tools pop-up: showing, grouping, statuses, viewpoints, reports and result objects.
class CdToolsWidget : public ClashPopup
{
public:
    explicit CdToolsWidget(QWidget* parent);
};

// The export pop-up: "exportRuns", "exportRules", "importRuns".
class ExportCdWidget : public ClashPopup
{
public:
    explicit ExportCdWidget(QWidget* parent);
};

// The clash panel's tree of models, containers, runs and results.
class ClashDetectionTreeView : public modelGui::BaseTreeView
{
public:
    explicit ClashDetectionTreeView(QWidget* parent);
};

// The run editor's view of one object set of a run. Its name column is as wide as the
// longest name; the view scrolls sideways where the panel is narrower.
class ClashDetectionDetailsTreeView : public modelGui::BaseTreeView
{
public:
    explicit ClashDetectionDetailsTreeView(QWidget* parent);

    void setModel(QAbstractItemModel* model) override;
};

} // namespace domainClashDetectionGui
