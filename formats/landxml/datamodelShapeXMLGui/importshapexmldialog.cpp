#include "importshapexmldialog.h"

#include <datamodelShapeXML/datashapexml.h>

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace datamodelShapeXMLGui {

void ImportShapeXMLForm::setupUi(QDialog* dialog)
{
    dialog->setWindowTitle(tr("Import GIS data file"));
    dialog->resize(701, 601);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(createHeader(dialog, tr("Import GIS data (GeoJSON) file ...")));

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

    createLogWidgets(dialog);
    body->addWidget(textBrowserLog, 1);
    body->addWidget(labelProgressLine);
    body->addWidget(progressBar);
    column->addLayout(body, 1);
    column->addWidget(createButtonRow(dialog, tr("Apply to all")));
}

ImportShapeXMLDialog::ImportShapeXMLDialog(model::IProject* project,
    datamodelShapeXML::Factory* factory, const QString& fileName, QWidget* parent,
    Qt::WindowFlags flags)
    : ImportDialogBase(factory, fileName, tr("Import GIS Data"), parent, flags)
    , m_project(project)
    , m_factory(factory)
{
    m_ui.setupUi(this);
    setUpForm(&m_ui);
    initFromOptions();
}

ImportShapeXMLDialog::~ImportShapeXMLDialog() = default;

void ImportShapeXMLDialog::importFile(basic::ErrorCode& result)
{
    datamodelShapeXML::DataShapeXML reader(m_project);
    int status = 0;
    reader.importFile(m_factory, fileName(), status, this);
    result = basic::ErrorCode(status, QString());
}

int execImportDialog(model::IProject* project, datamodelShapeXML::Factory* factory,
    const QString& fileName, int& status)
{
    ImportShapeXMLDialog dialog(project, factory, fileName);
    const bool applyToAll = factory->options.applyToAll != 0;
    basic::ErrorCode result;
    int answer = datamodelZriGui::runImportDialog(dialog, applyToAll, result);
    status = result.code;
    // Nobody answers a batch run: it counts as done only when the import succeeded.
    if (applyToAll && (status <= 0 || dialog.isCanceled()))
        answer = 0;
    return answer;
}

} // namespace datamodelShapeXMLGui
