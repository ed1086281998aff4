#pragma once

#include <datamodelZriGui/importdialogbase.h>
#include <datamodelZriGui/importformbase.h>

#include <QString>

class QComboBox;
class QFrame;
class QGridLayout;

namespace datamodelMeshGui {

// The widgets of a mesh import dialog: the header with the file name and format icon, the
// format's options ("Model Unit", then either the axis selectors "Swap Coordinates" or
// "Swap Orientation/Normals", and "Import Textures"), the translation and rotation fields, the
// log with its status line and progress bar, and the bottom row of buttons.
class MeshImportForm : public datamodelZriGui::ImportFormBase
{
    Q_DECLARE_TR_FUNCTIONS(MeshImportForm)

public:
    enum class Options { SwapCoordinates, SwapOrientation };

    // swapHelp is the tool tip of the axis selectors' help icon.
    void setupUi(QDialog* dialog, const QString& title, const QString& header, Options options,
        const QString& swapHelp, const QString& applyToAllText, const QString& toggleName);

    QFrame* frameOptions = nullptr;
    QComboBox* comboBoxUnit = nullptr;
    QComboBox* comboBoxSwapX = nullptr;
    QComboBox* comboBoxSwapY = nullptr;
    QComboBox* comboBoxSwapZ = nullptr;
    QCheckBox* checkBoxCorrectNormals = nullptr;
    QCheckBox* checkBoxImportTextures = nullptr;
};

// What the three mesh import dialogs share on top of the native formats' dialog: the unit
// selector, the axis selectors or the orientation switch, and the texture switch, filled from
// the factory's options and written back by updateOptions before the import starts.
//
// The unit selector lists the length units of the default unit catalogue by code; the unit
// whose factor equals the options' scale is shown. A scale that is no unit's factor, or a unit
// code that the catalogue does not list, is shown as an entry of its own in front (the code, or
// the scale as a number) and kept as it is when the user leaves it chosen: the scale is never
// replaced by another unit's factor nor set to 0 behind the user's back.
//
// The axis selectors map item index to axis code: "X" 0, "-X" -1, "Y" 1, "-Y" -2, "Z" 2,
// "-Z" -3.
class MeshImportDialog : public datamodelZriGui::ImportDialogBase
{
    Q_OBJECT

public:
    ~MeshImportDialog() override;

    // Abort title and the reader's last status.
    int importStatus() const { return m_importStatus; }

    static int axisCodeOfIndex(int index);
    static int indexOfAxisCode(int code);

protected:
    MeshImportDialog(domainBim::FactoryGeometry* factory, const QString& fileName,
        const QString& abortTitle, QWidget* parent, Qt::WindowFlags flags);

    // Builds the form and fills it from the options.
    void setUp(const QString& title, const QString& header, MeshImportForm::Options options,
        const QString& swapHelp, const QString& applyToAllText, const QString& toggleName);
    // Fills the widgets from the factory's options: apply to all, the unit, the format's
    // switches, the textures, then the transformation fields.
    void loadOptions();
    // The translation fields in the current mode, the rotation point and the angle, numbers in
    // the German form with six decimals.
    void showTransformation();
    void importFile(basic::ErrorCode& result) override;
    // Runs the format's reader into the factory with this dialog as progress; its status.
    virtual int runReader() = 0;
    void readObjectFlags(domainBim::ImportOptions& options) override;
    void fillUnits();

    MeshImportForm m_ui;
    int m_importStatus = 0;
};

} // namespace datamodelMeshGui
