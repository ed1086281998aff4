#pragma once

#include <datamodelZriGui/importdialogbase.h>
#include <datamodelZriGui/importformbase.h>

#include <QString>

class QComboBox;
class QFrame;

namespace datamodelDWG {
class FactoryBase;
} // namespace datamodelDWG

namespace datamodelDWGGui {

// The widgets of the drawing import dialog: the header with the file name and the format's
// icon, the options (unit, hidden layers, block attributes, grouping, references), the
// translation and rotation fields, the log with its status line and progress bar, and the row
// of "Apply to all", "Open" and "Cancel".
class ImportDwgForm : public datamodelZriGui::ImportFormBase
{
    Q_DECLARE_TR_FUNCTIONS(ImportDwgDialog)

public:
    // format is the drawing's format as its file name says: "DWG", "DXF" or "DGN".
    void setupUi(QDialog* dialog, const QString& format);

    QFrame* frameOptions = nullptr;
    QComboBox* comboBox_unit = nullptr;
    QCheckBox* checkBoxImportHiddenLayers = nullptr;
    QCheckBox* checkBoxImportBlockAttributes = nullptr;
    QCheckBox* checkBoxGroupLineObjects = nullptr;
    QCheckBox* checkBoxResolveReferences = nullptr;
};

// The dialog shown before a DWG, DXF or DGN drawing is imported interactively, titled and
// pictured by the format that the file name's suffix names (the DGN mode for a file whose name
// ends with "dgn", any case): it fills its controls from the factory's
// options, writes them back when "Open" is pressed and runs datamodelDWG::DataDWG with itself
// as progress. The unit "automatic" leaves the unit to the drawing. After a run that read
// nothing or failed the log stays on screen for three seconds before the dialog closes, and it
// stays open while the user clicks into or scrolls the log.
class ImportDwgDialog : public datamodelZriGui::ImportDialogBase
{
    Q_OBJECT

public:
    ImportDwgDialog(datamodelDWG::FactoryBase* factory, const QString& fileName,
        QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~ImportDwgDialog() override;

    // "DWG", "DXF" or "DGN", as the file name's ending says; DWG when it names neither.
    static QString drawingFormat(const QString& fileName);

    int importStatus() const { return m_importStatus; }
    bool isDgn() const { return m_dgn; }

private:
    void loadOptions();
    void importFile(basic::ErrorCode& result) override;
    void readObjectFlags(domainBim::ImportOptions& options) override;
    bool closesAtOnce() const override;

    ImportDwgForm m_ui;
    datamodelDWG::FactoryBase* m_factory;
    bool m_dgn = false;
    int m_importStatus = 0;
};

// Runs the dialog for one file of a batch: 1 accepted (or, with apply to all in the factory's
// options, imported at once), 0 rejected; the reader's status goes to status (0 when no reader
// ran).
int execImportDialog(datamodelDWG::FactoryBase* factory, const QString& fileName, int& status);

} // namespace datamodelDWGGui
