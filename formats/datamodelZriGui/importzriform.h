#pragma once

#include <datamodelZriGui/importformbase.h>

class QTabWidget;
class QTreeWidget;

namespace datamodelZriGui {

// The widgets of the zrixml import dialog: a header with the file name, the "Filter" tab with
// the object flags, namespace, transformation and import rules, the "Progress" tab with the
// log, and the bottom row of buttons. Owned by the dialog they are set up on.
class ImportZriForm : public ImportFormBase
{
    Q_DECLARE_TR_FUNCTIONS(ImportZriDialog)

public:
    void setupUi(QDialog* dialog);

    QTabWidget* tabWidget = nullptr;

    QCheckBox* checkBoxRemoveEmptyContainers = nullptr;
    QCheckBox* checkBoxCreateBuildingStructure = nullptr;
    QCheckBox* checkBoxImportOpenings = nullptr;
    QCheckBox* checkBoxImportGenericObjects = nullptr;
    QCheckBox* checkBoxKeepPolygonData = nullptr;

    QLabel* labelUnit = nullptr;

    QToolButton* toolButtonImportRules = nullptr;
    QToolButton* toolButtonExportRules = nullptr;
    QToolButton* toolButtonAddRule = nullptr;
    QToolButton* toolButtonRemoveRule = nullptr;
    QTreeWidget* treeWidget = nullptr;

private:
    QWidget* createFilterTab();
    QWidget* createProgressTab();
    void addObjectFlags(QWidget* tab, QVBoxLayout* column);
    void addRuleGroup(QWidget* tab, QVBoxLayout* column);
};

} // namespace datamodelZriGui
