#pragma once

#include <datamodelZriGui/importdialogbase.h>
#include <datamodelZriGui/importformbase.h>

#include <QString>

class QListWidget;
class QTabWidget;

namespace datamodelDWF {
class Factory;
} // namespace datamodelDWF

namespace datamodelDWFGui {

// The widgets of the DWF import dialog: the shared header, namespace and transformation groups
// on the tab "Main Options" with the axis swap and the property options, the geometry and
// label options on "Extended Options", the post-processing on "Post Processing", then the log
// and the bottom row.
class ImportDwfForm : public datamodelZriGui::ImportFormBase
{
    Q_DECLARE_TR_FUNCTIONS(ImportDwfDialog)

public:
    void setupUi(QDialog* dialog);

    QTabWidget* tabWidget = nullptr;
    QCheckBox* checkBoxSwapYZ = nullptr;
    QCheckBox* checkBoxUsePrefix = nullptr;
    QCheckBox* checkBoxImportPxml = nullptr;
    QLabel* labelPxmlStatus = nullptr;
    QCheckBox* checkBoxImportLines = nullptr;
    QCheckBox* checkBoxImportTextures = nullptr;
    QCheckBox* checkBoxModifyLabels = nullptr;
    QCheckBox* checkBoxRunPostProcess = nullptr;
    QLineEdit* lineEditConfigFile = nullptr;
    QToolButton* toolButtonBrowseConfigFile = nullptr;
    QToolButton* toolButtonHelpConfig = nullptr;
    QListWidget* listWidgetConfigOptions = nullptr;
    QCheckBox* checkBoxReplaceParentByChild = nullptr;
    QCheckBox* checkBoxRemoveEmptyContainers = nullptr;
};

// Imports one DWF or DWFx file interactively: the options of the three tabs and the shared
// namespace and transformation settings go into the factory's options, then the reader runs
// with this dialog as its progress sink. The dialog waits three seconds after an import that
// failed, so that its error lines can be read, unless the user works in the log.
class ImportDwfDialog : public datamodelZriGui::ImportDialogBase
{
    Q_OBJECT

public:
    ImportDwfDialog(datamodelDWF::Factory* factory, const QString& fileName,
        QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~ImportDwfDialog() override;

    const ImportDwfForm& form() const { return m_ui; }

protected slots:
    // Accepts at once only with apply to all, or after a successful import the user did not
    // interrupt; otherwise after three seconds without interaction.
    void open() override;

private slots:
    void toggleShowConfig();
    void browseConfigFile();

private:
    void initDwfOptions();
    void importFile(basic::ErrorCode& result) override;
    void readObjectFlags(domainBim::ImportOptions& options) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showConfigPath();

    ImportDwfForm m_ui;
    datamodelDWF::Factory* m_factory = nullptr;
    QString m_configPath;
    bool m_logTouched = false;
};

// Runs the dialog for one file of a batch: 1 accepted (or imported at once with apply to all
// left set by an earlier file), 0 rejected; the reader's status goes to status.
int execImportDialog(datamodelDWF::Factory* factory, const QString& fileName, int& status);

} // namespace datamodelDWFGui
