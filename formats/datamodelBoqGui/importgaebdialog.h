#pragma once

#include "importdialogframe.h"

#include <QCoreApplication>

class QCheckBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;

namespace domainBim {
class FactoryWorkScope;
} // namespace domainBim

namespace datamodelGAEBGui {

// The widgets of the GAEB import form: the shared frame around the namespace options.
class ImportGAEBForm : public datamodelBoqGui::ImportFrameForm
{
    Q_DECLARE_TR_FUNCTIONS(ImportGAEBDialog)

public:
    void setupUi(QDialog* dialog);

    QFrame* frameOptions = nullptr;
    QLabel* labelProperties = nullptr;
    QFrame* frameNamespace = nullptr;
    QGridLayout* gridNamespace = nullptr;
    QCheckBox* checkBoxNamespaceFromFilename = nullptr;
    QCheckBox* checkBoxNamespace = nullptr;
    QLineEdit* lineEditNamespace = nullptr;
};

// Imports one GAEB bill of quantities interactively: the namespace choice goes into the
// factory's options, then the GAEB reader runs with this dialog as its progress sink. At most
// one of the two namespace boxes is checked.
class ImportGaebDialog : public datamodelBoqGui::ImportDialogFrame
{
    Q_OBJECT

public:
    ImportGaebDialog(domainBim::FactoryWorkScope* factory, const QString& fileName);
    ~ImportGaebDialog() override;

private slots:
    void updateOptions();
    void onFilenameAsNamespaceClicked();
    void onUserDefinedNamespaceClicked();

private:
    int importFile() override;
    void deleteModel() override;
    bool prepareImport() override;
    void initFromOptions();
    // The file's complete base name with every blank replaced by "_".
    QString namespaceFromFileName() const;

    ImportGAEBForm m_ui;
    domainBim::FactoryWorkScope* m_factory = nullptr;
};

// Runs the dialog for one file: 1 accepted (with apply to all: the import succeeded), else 0.
// The GAEB reader's result goes to importResult (0 when it never ran).
int execImportDialog(
    domainBim::FactoryWorkScope* factory, const QString& fileName, int& importResult);

} // namespace datamodelGAEBGui
