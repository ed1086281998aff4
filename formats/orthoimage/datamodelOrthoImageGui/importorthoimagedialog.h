#pragma once

#include <datamodelOrthoImage/worldfiledata.h>

#include <datamodelZriGui/importdialogbase.h>
#include <datamodelZriGui/importformbase.h>

#include <QSize>
#include <QString>

class QSlider;

namespace datamodelOrthoImage {
class Factory;
} // namespace datamodelOrthoImage

namespace datamodelOrthoImageGui {

// The widgets of the ortho-image import dialog: the shared header, the world data with a
// preview, the image manipulation (size, resolution, transparent colour, flip), the shared
// transformation group, the log and the bottom row.
class ImportOrthoImageForm : public datamodelZriGui::ImportFormBase
{
    Q_DECLARE_TR_FUNCTIONS(ImportOrthoImageDialog)

public:
    void setupUi(QDialog* dialog);

    QLineEdit* lineEditRefX = nullptr;
    QLineEdit* lineEditRefY = nullptr;
    QLineEdit* lineEditScaleX = nullptr;
    QLineEdit* lineEditScaleY = nullptr;
    QLineEdit* lineEditShearX = nullptr;
    QLineEdit* lineEditShearY = nullptr;
    QLabel* labelPreview = nullptr;
    QLineEdit* lineEditWidth = nullptr;
    QLineEdit* lineEditHeight = nullptr;
    QSlider* horizontalSliderResolution = nullptr;
    QLabel* labelPercent = nullptr;
    QCheckBox* checkBoxSetTransparency = nullptr;
    QPushButton* pushButtonChooseTransparentColor = nullptr;
    QCheckBox* checkBoxFlipImage = nullptr;
};

// Shows an ortho image's world file before the import, or lets the user type the world data
// and writes them as the image's world file; resolution, transparent colour and flip go into
// the factory's options, and the import runs with this dialog as its progress sink.
class ImportOrthoImageDialog : public datamodelZriGui::ImportDialogBase
{
    Q_OBJECT

public:
    ImportOrthoImageDialog(datamodelOrthoImage::Factory* factory, const QString& fileName);
    ~ImportOrthoImageDialog() override;

    bool worldFileLoaded() const { return m_worldFileLoaded; }

private slots:
    // Shows the pixel terms and the size at that resolution; the options change on Open.
    void onResolutionChanged(int percent);
    void onChooseTransparentColorClicked();

private:
    bool loadWorldFile();
    // Writes the current world data as the image's world file, the old one kept as ".bak".
    // False, with the reason in the log, when the file could not be written whole.
    bool saveWorldFile();
    void initFromOptions();
    void showImageInformation();
    void showWorldData();
    void setButtonColour(const QColor& colour);
    void importFile(basic::ErrorCode& result) override;
    void readObjectFlags(domainBim::ImportOptions& options) override;
    void beforeImport() override;
    bool closesAfterFailure() const override { return false; }

    ImportOrthoImageForm m_ui;
    datamodelOrthoImage::Factory* m_factory = nullptr;
    datamodelOrthoImage::WorldFileData m_worldData;
    datamodelOrthoImage::WorldFileData m_worldDataRead;
    bool m_worldFileLoaded = false;
    QSize m_imageSize;
    QColor m_buttonColour;
};

// Runs the dialog for one image of a batch: 1 accepted (or imported at once with apply to all
// set in the factory's options), 0 rejected; the import's code and message go to code.
int execImportDialog(
    datamodelOrthoImage::Factory* factory, const QString& fileName, basic::ErrorCode& code);

} // namespace datamodelOrthoImageGui
