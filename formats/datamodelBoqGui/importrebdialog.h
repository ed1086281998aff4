#pragma once

#include "importdialogframe.h"

#include <QCoreApplication>
#include <QLocale>

class QDoubleSpinBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;

namespace basicGui {
class HelpTransformationWidget;
} // namespace basicGui

namespace datamodelREB {
class Factory;
} // namespace datamodelREB

namespace datamodelREBGui {

// The widgets of the REB import form: the shared frame around the translation and rotation
// fields and the point file.
class ImportREBForm : public datamodelBoqGui::ImportFrameForm
{
    Q_DECLARE_TR_FUNCTIONS(ImportREBDialog)

public:
    void setupUi(QDialog* dialog);

    QFrame* frameSettings = nullptr;
    QFrame* frameTranslation = nullptr;
    QGridLayout* gridTranslation = nullptr;
    QLabel* labelTransformation = nullptr;
    QToolButton* toolButtonHelpTransformation = nullptr;
    QLabel* labelMoveRefPoint = nullptr;
    QToolButton* toolButtonTranslationMode = nullptr;
    QLineEdit* lineEditDX = nullptr;
    QLineEdit* lineEditDY = nullptr;
    QLineEdit* lineEditDZ = nullptr;
    QLabel* labelRotXY = nullptr;
    QLineEdit* lineEditRotX = nullptr;
    QLineEdit* lineEditRotY = nullptr;
    QLabel* labelRotZ = nullptr;
    QDoubleSpinBox* doubleSpinBoxRotation = nullptr;
    QFrame* dotted_line = nullptr;
    QFrame* framePointFile = nullptr;
    QLabel* labelPointFile = nullptr;
    QLineEdit* lineEditPointFile = nullptr;
    QToolButton* toolButtonBrowseFile = nullptr;
};

// Imports one REB data file interactively: the translation, the rotation about Z and the
// point file go into the factory's options, then the REB reader runs with this dialog as its
// progress sink. A line or triangle file needs a point file. Numbers are shown and read in the
// German form (decimal comma), falling back to a decimal point, in this dialog only.
class ImportREBDialog : public datamodelBoqGui::ImportDialogFrame
{
    Q_OBJECT

public:
    ImportREBDialog(datamodelREB::Factory* factory, const QString& fileName);
    ~ImportREBDialog() override;

private slots:
    void showHelpTransformation();
    // Switches between a displacement ("Move by dX/dY/dZ") and a reference point moved to the
    // origin; the stored translation stays as it is.
    void toggleTranslationMode();
    void updateOptions();
    void browsePointFile();

private:
    int importFile() override;
    void deleteModel() override;
    bool prepareImport() override;
    // A line or triangle file of a batch takes the point file beside it when there is one:
    // the point file of the file before numbers other points.
    void prepareBatchImport() override;
    void initFromOptions();
    void showOptions();
    // The point file beside the file: its folder, its complete base name and ".d45".
    QString siblingPointFile() const;
    void markPointFile(bool missing);

    ImportREBForm m_ui;
    datamodelREB::Factory* m_factory = nullptr;
    const QLocale m_locale;
    bool m_translationMode = false;
    basicGui::HelpTransformationWidget* m_helpPopup = nullptr;
};

// Runs the dialog for one file: 1 accepted (with apply to all: the import succeeded), else 0.
// The REB reader's result goes to importResult (0 when it never ran).
int execImportDialog(datamodelREB::Factory* factory, const QString& fileName, int& importResult);

} // namespace datamodelREBGui
