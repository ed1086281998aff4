#pragma once

#include <QCoreApplication>

class QCheckBox;
class QDialog;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

namespace datamodelZriGui {

// The widgets of the zrixml import dialog: a header with the file name, the "Filter" tab with
// the object flags, namespace, transformation and import rules, the "Progress" tab with the
// log, and the bottom row of buttons. Owned by the dialog they are set up on.
class ImportZriForm
{
    Q_DECLARE_TR_FUNCTIONS(ImportZriDialog)

public:
    void setupUi(QDialog* dialog);

    QLabel* labelFileName = nullptr;
    QTabWidget* tabWidget = nullptr;

    QCheckBox* checkBoxRemoveEmptyContainers = nullptr;
    QCheckBox* checkBoxCreateBuildingStructure = nullptr;
    QCheckBox* checkBoxImportOpenings = nullptr;
    QCheckBox* checkBoxImportGenericObjects = nullptr;
    QCheckBox* checkBoxKeepPolygonData = nullptr;

    QCheckBox* checkBoxNamespace = nullptr;
    QCheckBox* checkBoxNamespaceFromFilename = nullptr;
    QLineEdit* lineEditNamespace = nullptr;

    QLabel* labelMoveRefPoint = nullptr;
    QLabel* labelUnit = nullptr;
    QToolButton* toolButtonToggleTranslationMode = nullptr;
    QToolButton* toolButtonHelpTransformation = nullptr;
    QLineEdit* lineEditDX = nullptr;
    QLineEdit* lineEditDY = nullptr;
    QLineEdit* lineEditDZ = nullptr;
    QLineEdit* lineEditRotX = nullptr;
    QLineEdit* lineEditRotY = nullptr;
    QDoubleSpinBox* doubleSpinBoxRotation = nullptr;

    QToolButton* toolButtonImportRules = nullptr;
    QToolButton* toolButtonExportRules = nullptr;
    QToolButton* toolButtonAddRule = nullptr;
    QToolButton* toolButtonRemoveRule = nullptr;
    QTreeWidget* treeWidget = nullptr;

    QTextBrowser* textBrowserLog = nullptr;
    QLabel* labelProgressLine = nullptr;
    QProgressBar* progressBar = nullptr;

    QCheckBox* checkBoxApplyToAll = nullptr;
    QPushButton* pushButtonOpen = nullptr;
    QPushButton* pushButtonCancel = nullptr;

private:
    QWidget* createHeader(QDialog* dialog);
    QWidget* createFilterTab();
    QWidget* createProgressTab();
    QWidget* createButtonRow(QDialog* dialog);
    void addObjectFlags(QWidget* tab, QVBoxLayout* column);
    void addNamespaceGroup(QWidget* tab, QVBoxLayout* column);
    void addTransformationGroup(QWidget* tab, QVBoxLayout* column);
    void addRuleGroup(QWidget* tab, QVBoxLayout* column);
};

} // namespace datamodelZriGui
