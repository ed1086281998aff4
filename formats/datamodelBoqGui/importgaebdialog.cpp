/*
 * Lets the user choose how element IDs are prefixed before a GAEB bill of quantities is read. The
 * form builds the option widgets and hands them to the shared frame; the dialog then wires them
 * and fills them from the factory's ImportOptions. Those options are the shared state: clicks and
 * Open write the controls into them through updateOptions, and the reader takes the namespace from
 * there. They outlive the dialog, so the choice made for one file is what the next file's dialog
 * starts from.
 */
#include "importgaebdialog.h"

#include <datamodelGAEB/datagaeb.h>

#include <domainBim/factoryworkscope.h>
#include <domainBim/importoptions.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace datamodelGAEBGui {

void ImportGAEBForm::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("ImportGAEBDialog"));
    dialog->resize(661, 591);
    dialog->setWindowTitle(tr("Import GAEB file"));

    frameOptions = new QFrame;
    frameOptions->setObjectName(QStringLiteral("frameOptions"));
    // The selector goes by object name, so it must match the name set above. Without it the border
    // would also be drawn around the labels and frames inside.
    frameOptions->setStyleSheet(QStringLiteral(
        "QFrame#frameOptions { background-color: #f3f3f3; border: 1px solid #ccc; }"));
    auto* column = new QVBoxLayout(frameOptions);
    labelProperties = new QLabel(tr("Import Options:"), frameOptions);
    labelProperties->setObjectName(QStringLiteral("labelProperties"));
    QFont bold = labelProperties->font();
    bold.setBold(true);
    labelProperties->setFont(bold);
    column->addWidget(labelProperties);

    frameNamespace = new QFrame(frameOptions);
    frameNamespace->setObjectName(QStringLiteral("frameNamespace"));
    gridNamespace = new QGridLayout(frameNamespace);
    checkBoxNamespaceFromFilename = new QCheckBox(tr("Use Filename As Namespace"), frameNamespace);
    checkBoxNamespaceFromFilename->setObjectName(QStringLiteral("checkBoxNamespaceFromFilename"));
    checkBoxNamespaceFromFilename->setToolTip(
        tr("Prepend namespace to element IDs. Blanks will be replaced by underscores!"));
    checkBoxNamespace = new QCheckBox(tr("Use user-defined Namespace"), frameNamespace);
    checkBoxNamespace->setObjectName(QStringLiteral("checkBoxNamespace"));
    checkBoxNamespace->setToolTip(tr("Prepend namespace to element IDs. Will be valid for ALL "
                                     "files if option 'Apply to all' is checked!"));
    lineEditNamespace = new QLineEdit(frameNamespace);
    lineEditNamespace->setObjectName(QStringLiteral("lineEditNamespace"));
    lineEditNamespace->setToolTip(tr("Namespace. No Whitespace Characters are allowed."));
    lineEditNamespace->setEnabled(false);
    gridNamespace->addWidget(checkBoxNamespaceFromFilename, 0, 0);
    gridNamespace->addWidget(checkBoxNamespace, 1, 0);
    gridNamespace->addWidget(lineEditNamespace, 1, 1);
    column->addWidget(frameNamespace);

    // setupFrame supplies the log, the check box and the two buttons, so the tab order that names
    // them can be set only after it.
    setupFrame(dialog, "ImportGAEBDialog", tr("Import GAEB x81/x86 file ..."), frameOptions);
    QWidget::setTabOrder(checkBoxNamespaceFromFilename, checkBoxNamespace);
    QWidget::setTabOrder(checkBoxNamespace, lineEditNamespace);
    QWidget::setTabOrder(lineEditNamespace, textBrowserLog);
    QWidget::setTabOrder(textBrowserLog, checkBoxApplyToAll);
    QWidget::setTabOrder(checkBoxApplyToAll, pushButtonOpen);
    QWidget::setTabOrder(pushButtonOpen, pushButtonCancel);
}

ImportGaebDialog::ImportGaebDialog(domainBim::FactoryWorkScope* factory, const QString& fileName)
    : ImportDialogFrame(factory->getOptions(), fileName, tr("Import GAEB"))
    , m_factory(factory)
{
    m_ui.setupUi(this);
    setUpFrame(&m_ui);
    showFileName();
    // One or more characters, none of them an asterisk, a colon, a double quote or white space.
    m_ui.lineEditNamespace->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[^*:\"\\s]+")), m_ui.lineEditNamespace));
    // clicked is not emitted by setChecked, so initFromOptions can set the boxes below without
    // half-set controls being written back to the options.
    connect(m_ui.checkBoxNamespaceFromFilename, &QCheckBox::clicked, this,
        &ImportGaebDialog::onFilenameAsNamespaceClicked);
    connect(m_ui.checkBoxNamespace, &QCheckBox::clicked, this,
        &ImportGaebDialog::onUserDefinedNamespaceClicked);
    initFromOptions();
}

ImportGaebDialog::~ImportGaebDialog() = default;

QString ImportGaebDialog::namespaceFromFileName() const
{
    // Just the last suffix is dropped: "my bill.v2.x83" gives "my_bill.v2".
    return QFileInfo(fileName()).completeBaseName().replace(QLatin1Char(' '), QLatin1Char('_'));
}

// The file name wins when both settings are present. With neither, the controls keep the state
// from setupUi: boxes unchecked, field empty and disabled.
void ImportGaebDialog::initFromOptions()
{
    const domainBim::ImportOptions& current = options();
    if (current.namespaceFromFileName) {
        m_ui.lineEditNamespace->setText(namespaceFromFileName());
        m_ui.lineEditNamespace->setEnabled(false);
        m_ui.checkBoxNamespaceFromFilename->setChecked(true);
        m_ui.checkBoxNamespace->setChecked(false);
    } else if (!current.nameSpace.isEmpty()) {
        m_ui.lineEditNamespace->setText(current.nameSpace);
        m_ui.lineEditNamespace->setEnabled(true);
        m_ui.checkBoxNamespace->setChecked(true);
        m_ui.checkBoxNamespaceFromFilename->setChecked(false);
    }
    // This resets the box alone. The applyToAll value in the options is untouched, so
    // runImportDialog still sees what an earlier file left there.
    m_ui.checkBoxApplyToAll->setChecked(false);
}

// namespaceFromFileName is stored first because the else branch reads it. With neither box checked
// the namespace is emptied, so text still standing in the disabled field has no effect.
void ImportGaebDialog::updateOptions()
{
    domainBim::ImportOptions& current = options();
    current.applyToAll = m_ui.checkBoxApplyToAll->isChecked() ? 1 : 0;
    current.namespaceFromFileName = m_ui.checkBoxNamespaceFromFilename->isChecked();
    if (m_ui.checkBoxNamespace->isChecked()) {
        m_ui.lineEditNamespace->setEnabled(true);
        current.nameSpace = m_ui.lineEditNamespace->text();
    } else {
        m_ui.lineEditNamespace->setEnabled(false);
        current.nameSpace = current.namespaceFromFileName ? namespaceFromFileName() : QString();
    }
}

void ImportGaebDialog::onFilenameAsNamespaceClicked()
{
    if (m_ui.checkBoxNamespaceFromFilename->isChecked()) {
        m_ui.lineEditNamespace->setEnabled(false);
        // Clearing the other box does not run its slot, so updateOptions runs once, after both
        // boxes are settled.
        m_ui.checkBoxNamespace->setChecked(false);
    }
    updateOptions();
}

void ImportGaebDialog::onUserDefinedNamespaceClicked()
{
    if (m_ui.checkBoxNamespace->isChecked())
        m_ui.checkBoxNamespaceFromFilename->setChecked(false);
    updateOptions();
}

bool ImportGaebDialog::prepareImport()
{
    // Typing in the namespace field triggers no slot, so text entered after the last click reaches
    // the options here.
    updateOptions();
    return true;
}

int ImportGaebDialog::importFile()
{
    // The reader lives for this one run; the model it fills stays with the factory, where
    // deleteModel can drop it after an abort.
    datamodelGAEB::DataGAEB reader;
    return reader.importFile(m_factory, fileName(), this);
}

void ImportGaebDialog::deleteModel()
{
    m_factory->deleteModel();
}

int execImportDialog(
    domainBim::FactoryWorkScope* factory, const QString& fileName, int& importResult)
{
    ImportGaebDialog dialog(factory, fileName);
    return datamodelBoqGui::runImportDialog(dialog, importResult);
}

} // namespace datamodelGAEBGui
