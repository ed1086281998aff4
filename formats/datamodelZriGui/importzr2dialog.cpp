/*
 * Shows the import dialog for one zr2 file and runs the import from it. showImportDialog builds
 * the dialog on the stack and hands it to the shared runImportDialog; the dialog in turn passes
 * its form to the base class and supplies importFile, which does the reading. Project and factory
 * are only pointed to, so both must outlive the dialog.
 */
#include "importzr2dialog.h"

#include <datamodelZr2/datazr2.h>
#include <datamodelZr2/factory.h>

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace datamodelZr2Gui {

// Differs from ImportSettingsForm in its size and in showing the progress bar and status line
// above the log.
void ImportZr2Form::setupUi(QDialog* dialog)
{
    dialog->setWindowTitle(tr("Import ZR2 file"));
    dialog->resize(749, 749);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(createHeader(dialog, tr("Import ZR2 file ...")));

    auto* body = new QVBoxLayout;
    body->setContentsMargins(9, 0, 9, 0);
    auto* settings = datamodelZriGui::named(new QFrame(dialog), "frameSettings");
    auto* settingsColumn = new QVBoxLayout(settings);
    addNamespaceGroup(settings, settingsColumn);
    QFrame* dotted = datamodelZriGui::createLine(settings);
    dotted->setStyleSheet(QStringLiteral("border-top: 1px dotted #999999;"));
    settingsColumn->addWidget(dotted);
    addTransformationGroup(settings, settingsColumn);
    body->addWidget(settings);

    // Creates the three widgets placed below, so it cannot move after them.
    createLogWidgets(dialog);
    body->addWidget(progressBar);
    body->addWidget(labelProgressLine);
    body->addWidget(textBrowserLog, 1);
    column->addLayout(body, 1);
    column->addWidget(createButtonRow(dialog, tr("Apply to all")));
}

ImportZr2Dialog::ImportZr2Dialog(domainGeometry3D::Project* project, datamodelZr2::Factory* factory,
    const QString& fileName, QWidget* parent, Qt::WindowFlags flags)
    : ImportDialogBase(factory, fileName, tr("Import ZR2"), parent, flags)
    , m_project(project)
    , m_factory(factory)
{
    // The order counts: setupUi creates the widgets, setUpForm is given the form that holds them,
    // and only then are the options loaded.
    m_ui.setupUi(this);
    setUpForm(&m_ui);
    initFromOptions();
}

ImportZr2Dialog::~ImportZr2Dialog() = default;

void ImportZr2Dialog::importFile(basic::ErrorCode& result)
{
    // The importer lives for this one call; the dialog itself goes along as the last argument.
    datamodelZr2::DataZr2 importer(m_project);
    importer.importFile(result, m_factory, fileName(), this);
}

int showImportDialog(basic::ErrorCode& result, domainGeometry3D::Project* project,
    datamodelZr2::Factory* factory, const QString& fileName)
{
    ImportZr2Dialog dialog(project, factory, fileName);
    return datamodelZriGui::runImportDialog(dialog, factory->options.applyToAll != 0, result);
}

} // namespace datamodelZr2Gui
