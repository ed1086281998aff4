#pragma once

#include <datamodelZriGui/importdialogbase.h>
#include <datamodelZriGui/importformbase.h>

#include <domainBim/importoptions.h>

#include <QString>

#include <memory>

class QComboBox;
class QSpinBox;

namespace domainLaserScan {
class Model;
} // namespace domainLaserScan

namespace datamodelLaserScanGui {

// The widgets of the point-cloud import dialog: the shared header and transformation group with
// the reading options above them (unit, column separator, point step, axis swap) and the colour
// shift below, the log and the bottom row.
class ImportLaserScanForm : public datamodelZriGui::ImportFormBase
{
    Q_DECLARE_TR_FUNCTIONS(ImportLaserScanDialog)

public:
    void setupUi(QDialog* dialog);

    QComboBox* comboBox_unit = nullptr;
    QLineEdit* lineEditColSep = nullptr;
    QSpinBox* spinBoxOneOf = nullptr;
    QCheckBox* checkBoxSwapYZ = nullptr;
    QSpinBox* spinBoxShiftRed = nullptr;
    QSpinBox* spinBoxShiftGreen = nullptr;
    QSpinBox* spinBoxShiftBlue = nullptr;
};

// Imports one point-cloud file (text, PTS, PLY, E57) interactively. The dialog edits a copy of
// the options, which the caller takes back with the model and the reader's status.
class ImportLaserScanDialog : public datamodelZriGui::ImportDialogBase
{
    Q_OBJECT

public:
    ImportLaserScanDialog(const domainBim::ImportOptions& options, const QString& fileName,
        QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~ImportLaserScanDialog() override;

    domainBim::ImportOptions options() const { return m_options; }
    int status() const { return m_status; }
    // The model read, which the caller then owns; null when none was read.
    domainLaserScan::Model* takeModel() { return m_model.release(); }

private:
    void initFromOptions();
    void fillUnits();
    void importFile(basic::ErrorCode& result) override;
    void readObjectFlags(domainBim::ImportOptions& options) override;
    void discardModel() override;

    ImportLaserScanForm m_ui;
    domainBim::ImportOptions m_options;
    std::unique_ptr<domainLaserScan::Model> m_model;
    int m_status = 0;
};

// Runs the dialog for one point-cloud file of a batch and answers its result, 1 at once when
// apply to all is set in the options. The model, the reader's status and the options the user
// set are handed back.
int execImportDialog(domainLaserScan::Model*& model, domainBim::ImportOptions& options,
    const QString& fileName, int& status);

} // namespace datamodelLaserScanGui
