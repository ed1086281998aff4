/*
 * Builds the DWF import dialog, gives its widgets their start values and runs the reader from it.
 * execImportDialog creates the dialog and hands it to the shared runner, which reports an answer
 * and a result code. Widget states go into the factory's options before the reader starts, because
 * importFile gives the reader the factory and itself as progress sink, but no widgets. The
 * reader's status then decides in open() whether the dialog closes at once or waits. m_configPath
 * holds the full path of the configuration file, while its field may show a shortened copy.
 */
#include "importdwfdialog.h"

#include <datamodelDWF/datadwf.h>
#include <datamodelDWF/factory.h>

#include <domainBim/postprocessor.h>

#include <basicGui/promptservice.h>
#include <basicGui/widgethelpers.h>

#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace datamodelDWFGui {

namespace {

// The delay open() passes to the single-shot timer, which counts in milliseconds, so 3000 is three
// seconds.
constexpr int acceptDelayMs = 3000;

// The dots come from the style sheet's top border. setupUi puts such a line between groups of
// options.
QFrame* dottedLine(QWidget* parent)
{
    QFrame* line = datamodelZriGui::createLine(parent);
    line->setStyleSheet(QStringLiteral("border-top: 1px dotted #999999;"));
    return line;
}

} // namespace

// The form's pointers are null until this has run, so it must come before anything that reads or
// connects a widget. The check marks set here are first defaults; initDwfOptions sets most of them
// again and knows whether the companion and configuration files exist.
void ImportDwfForm::setupUi(QDialog* dialog)
{
    dialog->setWindowTitle(tr("Import DWF file"));
    dialog->resize(749, 749);
    auto* column = new QVBoxLayout(dialog);
    // The outer column has no margins, so the header and the button row reach the dialog's edges,
    // while the body between them is inset by 9 pixels on the left and right.
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(createHeader(dialog, tr("Import DWFX or DWF file ...")));

    auto* body = new QVBoxLayout;
    body->setContentsMargins(9, 0, 9, 0);
    tabWidget = datamodelZriGui::named(new QTabWidget(dialog), "tabWidget");

    auto* main = new QWidget(tabWidget);
    auto* mainColumn = new QVBoxLayout(main);
    addNamespaceGroup(main, mainColumn);
    mainColumn->addWidget(dottedLine(main));
    addTransformationGroup(main, mainColumn);
    mainColumn->addWidget(dottedLine(main));
    checkBoxSwapYZ = datamodelZriGui::createCheckBox(main, "checkBoxSwapYZ",
        tr("Swap Y and Z Coordinates (recommended for Revit)"),
        tr("Leave this option checked if the dwf file was created by Revit. If it was created by "
           "Navisworks, uncheck this option."));
    // initDwfOptions does not touch this box, so this line is what makes the swap the default
    // there.
    checkBoxSwapYZ->setChecked(true);
    mainColumn->addWidget(checkBoxSwapYZ);
    mainColumn->addWidget(dottedLine(main));
    mainColumn->addWidget(new QLabel(tr("Properties:"), main));
    checkBoxUsePrefix = datamodelZriGui::createCheckBox(main, "checkBoxUsePrefix",
        tr("Use Category/Group as Name Prefix"),
        tr("Use category/group name as prefix for property names."));
    checkBoxUsePrefix->setChecked(true);
    checkBoxImportPxml = datamodelZriGui::createCheckBox(main, "checkBoxImportPxml",
        tr("Import additional Properties from PXML file"),
        tr("Import additional properties which were written with lorquist Revit Plugin"));
    checkBoxImportPxml->setChecked(true);
    // The dots hold the place until initDwfOptions writes whether the companion file was found.
    labelPxmlStatus
        = datamodelZriGui::named(new QLabel(QStringLiteral("..."), main), "labelPxmlStatus");
    mainColumn->addWidget(checkBoxUsePrefix);
    mainColumn->addWidget(checkBoxImportPxml);
    mainColumn->addWidget(labelPxmlStatus);
    mainColumn->addStretch(1);
    tabWidget->addTab(main, tr("Main Options"));

    auto* extended = new QWidget(tabWidget);
    auto* extendedColumn = new QVBoxLayout(extended);
    extendedColumn->addWidget(new QLabel(tr("Geometry:"), extended));
    checkBoxImportLines
        = datamodelZriGui::createCheckBox(extended, "checkBoxImportLines", tr("Import 2D Geometry"),
            tr("Import Geometrical Objects such as Lines, Circles, Arcs, ..."));
    checkBoxImportLines->setChecked(true);
    checkBoxImportTextures = datamodelZriGui::createCheckBox(extended, "checkBoxImportTextures",
        tr("Import Textures"), tr("Import Textures if available"));
    checkBoxImportTextures->setChecked(true);
    extendedColumn->addWidget(checkBoxImportLines);
    extendedColumn->addWidget(checkBoxImportTextures);
    extendedColumn->addWidget(new QLabel(QString(), extended));
    extendedColumn->addWidget(new QLabel(tr("Project Structure:"), extended));
    checkBoxModifyLabels = datamodelZriGui::createCheckBox(extended, "checkBoxModifyLabels",
        tr("Modify Object Labels"),
        tr("Remove the hierachical quantity number at the end of object's labels"));
    checkBoxModifyLabels->setChecked(true);
    extendedColumn->addWidget(checkBoxModifyLabels);
    extendedColumn->addStretch(1);
    tabWidget->addTab(extended, tr("Extended Options"));

    auto* post = new QWidget(tabWidget);
    auto* postColumn = new QVBoxLayout(post);
    checkBoxRunPostProcess = datamodelZriGui::createCheckBox(post, "checkBoxRunPostProcess",
        tr("Run Post Process Events from Configuration File after Import"));
    checkBoxRunPostProcess->setChecked(true);
    postColumn->addWidget(checkBoxRunPostProcess);
    auto* configRow = new QHBoxLayout;
    auto* configLabel = new QLabel(tr("Configuration File: "), post);
    configLabel->setToolTip(tr("Configuration file of post process events"));
    lineEditConfigFile = datamodelZriGui::named(new QLineEdit(post), "lineEditConfigFile");
    // The field is for display: disabled, without focus and without drops. Text typed here would
    // be lost, because readObjectFlags takes the path from m_configPath and not from the field.
    lineEditConfigFile->setEnabled(false);
    lineEditConfigFile->setFocusPolicy(Qt::NoFocus);
    lineEditConfigFile->setAcceptDrops(false);
    toolButtonBrowseConfigFile = datamodelZriGui::createToolButton(
        post, "toolButtonBrowseConfigFile", QStringLiteral("..."), tr("Browse Configuration File"));
    toolButtonBrowseConfigFile->setAutoRaise(true);
    toolButtonHelpConfig = datamodelZriGui::createToolButton(
        post, "toolButtonHelpConfig", QStringLiteral("..."), tr("Show Configuration File Content"));
    toolButtonHelpConfig->setAutoRaise(true);
    toolButtonHelpConfig->setIcon(
        QIcon(QStringLiteral(":/search/Resources/search/magnifying_glass_16x16.png")));
    configRow->addWidget(configLabel);
    configRow->addWidget(lineEditConfigFile, 1);
    configRow->addWidget(toolButtonBrowseConfigFile);
    configRow->addWidget(toolButtonHelpConfig);
    postColumn->addLayout(configRow);
    listWidgetConfigOptions
        = datamodelZriGui::named(new QListWidget(post), "listWidgetConfigOptions");
    listWidgetConfigOptions->setFrameShape(QFrame::NoFrame);
    auto* item = new QListWidgetItem(QStringLiteral("Merge <W\u00e4nde>"), listWidgetConfigOptions);
    item->setCheckState(Qt::Checked);
    postColumn->addWidget(listWidgetConfigOptions, 1);
    postColumn->addWidget(dottedLine(post));
    checkBoxReplaceParentByChild = datamodelZriGui::createCheckBox(post,
        "checkBoxReplaceParentByChild", tr("Replace Composites with only one part"),
        tr("If a Composite contains only a single element, it will be replaced by it's element. "
           "All Properties will be kept."));
    checkBoxReplaceParentByChild->setChecked(true);
    checkBoxRemoveEmptyContainers = datamodelZriGui::createCheckBox(post,
        "checkBoxRemoveEmptyContainers", tr("Remove Empty Containers"),
        tr("Empty containers and their properties will be deleted."));
    checkBoxRemoveEmptyContainers->setChecked(true);
    postColumn->addWidget(checkBoxReplaceParentByChild);
    postColumn->addWidget(checkBoxRemoveEmptyContainers);
    tabWidget->addTab(post, tr("Post Processing"));
    tabWidget->setCurrentIndex(0);
    body->addWidget(tabWidget);

    // The log and progress widgets have to exist before the next lines place them. The log alone
    // gets a stretch of 1 in the body, so extra height goes to it and not to the tabs.
    createLogWidgets(dialog);
    body->addWidget(textBrowserLog, 1);
    body->addWidget(labelProgressLine);
    body->addWidget(progressBar);
    column->addLayout(body, 1);
    column->addWidget(createButtonRow(dialog, tr("Apply to All")));
    labelFileName->setText(QStringLiteral("..."));
}

// The factory goes to the base class and is also kept here under its DWF type, which gives access
// to the post processor and its configuration file. The dialog does not delete it, so it must
// outlive the dialog.
ImportDwfDialog::ImportDwfDialog(
    datamodelDWF::Factory* factory, const QString& fileName, QWidget* parent, Qt::WindowFlags flags)
    : ImportDialogBase(factory, fileName, tr("Import DWF"), parent, flags)
    , m_factory(factory)
{
    // setUpForm receives the finished form, so the widgets must have been created first.
    m_ui.setupUi(this);
    setUpForm(&m_ui);
    // The validator matches the whole text: "Level_1" is acceptable, while "Level 1", "a:b" and
    // "a*b" are refused. An empty field counts as unfinished input, since the pattern asks for at
    // least one character. The field is the validator's parent and deletes it.
    m_ui.lineEditNamespace->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[^\\*:\"\\s]+")), m_ui.lineEditNamespace));
    m_ui.lineEditNamespace->setToolTip(tr("Namespace. No Whitespace Characters are allowed."));
    // The field's Show and Resize events then reach eventFilter, which shortens the path anew for
    // the current width.
    m_ui.lineEditConfigFile->installEventFilter(this);
    // clicked is sent for the user's clicks and not for setChecked(), so the start values set
    // below do not trigger updateOptions through this connection.
    connect(
        m_ui.checkBoxRunPostProcess, &QCheckBox::clicked, this, &ImportDwfDialog::updateOptions);
    connect(
        m_ui.toolButtonHelpConfig, &QToolButton::clicked, this, &ImportDwfDialog::toggleShowConfig);
    connect(m_ui.toolButtonBrowseConfigFile, &QToolButton::clicked, this,
        &ImportDwfDialog::browseConfigFile);
    // The DWF values come second, so they win wherever both calls set the same widget.
    initFromOptions();
    initDwfOptions();
}

ImportDwfDialog::~ImportDwfDialog()
{
    // The list is a child widget and is destroyed later by the base class, so it is still valid
    // here. clear() deletes its items.
    m_ui.listWidgetConfigOptions->clear();
}

// Sets the start state from the files found on disk and, for the name prefix, from the stored
// options. It must run after setupUi, and it ends with showConfigPath so that the field agrees
// with m_configPath.
void ImportDwfDialog::initDwfOptions()
{
    const domainBim::ImportOptions& stored = m_factory->options;
    if (QFileInfo::exists(datamodelDWF::DataDWF::companionFileName(fileName()))) {
        m_ui.labelPxmlStatus->setText(tr("Additional property file available."));
        m_ui.labelPxmlStatus->setStyleSheet(QStringLiteral("color: rgb(0, 153, 0)"));
    } else {
        m_ui.labelPxmlStatus->setText(tr("Additional property file not available!"));
        m_ui.labelPxmlStatus->setStyleSheet(QStringLiteral("color: rgb(255, 51, 51)"));
        // Without the companion file there is nothing to import, so the box is cleared. When the
        // file exists, the box keeps the state it already had.
        m_ui.checkBoxImportPxml->setChecked(false);
    }
    // These boxes start checked whatever the stored options say; the name prefix below is the one
    // that follows the stored value.
    m_ui.checkBoxRemoveEmptyContainers->setChecked(true);
    m_ui.checkBoxReplaceParentByChild->setChecked(true);
    m_ui.checkBoxModifyLabels->setChecked(true);
    m_ui.checkBoxImportLines->setChecked(true);
    m_ui.checkBoxImportTextures->setChecked(true);
    m_ui.checkBoxUsePrefix->setChecked(stored.groupProperties);
    // The rules stay hidden until the help button calls toggleShowConfig.
    m_ui.listWidgetConfigOptions->hide();
    m_ui.checkBoxRunPostProcess->setChecked(true);
    // The factory's own file has priority; the post processor is asked when that path is empty. A
    // path that does not exist on disk is treated like no path at all.
    QString path = m_factory->postProcessConfigFile();
    if (path.isEmpty() && m_factory->postProcessor)
        path = m_factory->postProcessor->getConfigurationPath();
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        m_ui.checkBoxRunPostProcess->setEnabled(true);
        m_configPath = path;
        // Removes the rows present so far, so the list shows the rules of this configuration and
        // nothing else. Blank lines are skipped, and without a post processor the list stays
        // empty.
        m_ui.listWidgetConfigOptions->clear();
        if (m_factory->postProcessor) {
            for (const QString& line : m_factory->postProcessor->logRules()) {
                if (!line.trimmed().isEmpty())
                    m_ui.listWidgetConfigOptions->addItem(line);
            }
        }
    } else {
        m_ui.checkBoxRunPostProcess->setEnabled(false);
        // An empty m_configPath is the mark for "no configuration file" that showConfigPath tests
        // and readObjectFlags passes on.
        m_configPath.clear();
    }
    showConfigPath();
}

void ImportDwfDialog::showConfigPath()
{
    if (m_configPath.isEmpty()) {
        m_ui.lineEditConfigFile->setText(tr("<not available>"));
        m_ui.lineEditConfigFile->setToolTip(QString());
    } else {
        // Eliding on the left cuts the start of a long path, so the file name at its end stays
        // readable.
        basicGui::setElidedText(m_ui.lineEditConfigFile, m_configPath, Qt::ElideLeft, true);
    }
}

// Watches without consuming: each event goes on to the base class, whose answer is returned.
bool ImportDwfDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        showConfigPath();
    // Mouse input over a text browser arrives at its viewport, and the scroll bar is a widget of
    // its own, so all three objects are compared. A press or a turn of the wheel on one of them
    // keeps open() from closing the dialog at once after a success.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel)
        && (watched == m_ui.textBrowserLog || watched == m_ui.textBrowserLog->viewport()
            || watched == m_ui.textBrowserLog->verticalScrollBar()))
        m_logTouched = true;
    return ImportDialogBase::eventFilter(watched, event);
}

// Copies the state of the widgets into the options and changes nothing in the dialog.
void ImportDwfDialog::readObjectFlags(domainBim::ImportOptions& options)
{
    const bool swap = m_ui.checkBoxSwapYZ->isChecked();
    // All three entries are written each time, so no axis order from an earlier import survives.
    // With the box checked they become 0, -3, 1; unchecked they are 0, 1, 2, the plain order.
    options.axisIndex[0] = 0;
    options.axisIndex[1] = swap ? -3 : 1;
    options.axisIndex[2] = swap ? 1 : 2;
    options.importAdditionalProperties = m_ui.checkBoxImportPxml->isChecked();
    options.relabel = m_ui.checkBoxModifyLabels->isChecked();
    options.import2DGeometry = m_ui.checkBoxImportLines->isChecked();
    options.importTextures = m_ui.checkBoxImportTextures->isChecked();
    options.groupProperties = m_ui.checkBoxUsePrefix->isChecked();
    options.runPostProcess = m_ui.checkBoxRunPostProcess->isChecked();
    options.removeEmptyContainers = m_ui.checkBoxRemoveEmptyContainers->isChecked();
    options.replaceComposites = m_ui.checkBoxReplaceParentByChild->isChecked();
    // The full path is passed because the field may hold a shortened one. The text compared here
    // must stay identical to the one showConfigPath writes, including its translation.
    options.auxiliaryText
        = m_ui.lineEditConfigFile->text() != tr("<not available>") ? m_configPath : QString();
}

void ImportDwfDialog::open()
{
    // Keeps a second click from starting another import while this one runs.
    m_ui.pushButtonOpen->setEnabled(false);
    // The reader takes its settings from the factory, so the widgets have to be read before
    // runImport.
    updateOptions();
    runImport();
    if (m_abortRequested) {
        basicGui::information(this, tr("Import DWF"), tr("Import aborted by user."));
        // Drops what was read before the abort, so that a rejected dialog leaves no partial model
        // behind.
        factory()->deleteModel();
        reject();
        return;
    }
    // A positive code means that a model was read, wholly (1) or in part (2), so there is nothing
    // left to cancel. Without apply to all, code 1 with an untouched log closes at once, code 2
    // shows "Close" and waits, and code -1 keeps the button's text and waits.
    if (importResult().code > 0)
        m_ui.pushButtonCancel->setText(tr("Close"));
    // A model read in part (2) waits like a failure, so that the log's account of what was
    // left out can be read.
    if (options().applyToAll || (!m_logTouched && importResult().code == 1))
        accept();
    else
        QTimer::singleShot(acceptDelayMs, this, &ImportDwfDialog::acceptIfNoInteraction);
}

void ImportDwfDialog::importFile(basic::ErrorCode& result)
{
    // Clicks in the log before the import do not count as interest in its result.
    m_logTouched = false;
    datamodelDWF::DataDWF reader;
    int status = 0;
    // The dialog itself is the progress sink, so the reader's messages come back to it during the
    // call.
    reader.importFile(m_factory, fileName(), status, this);
    result.code = status;
}

void ImportDwfDialog::toggleShowConfig()
{
    // isVisible() is also false while a parent is hidden. The button sits on the same tab as the
    // list, so at the time of a click the answer concerns the list itself.
    m_ui.listWidgetConfigOptions->setVisible(!m_ui.listWidgetConfigOptions->isVisible());
}

void ImportDwfDialog::browseConfigFile()
{
}

int execImportDialog(datamodelDWF::Factory* factory, const QString& fileName, int& status)
{
    ImportDwfDialog dialog(factory, fileName);
    // The post processor is optional. It holds the address of a local dialog from here on, so
    // removeProgress must follow before this function returns.
    if (factory->postProcessor)
        factory->postProcessor->setProgress(&dialog);
    basic::ErrorCode result;
    const int answer
        = datamodelZriGui::runImportDialog(dialog, factory->options.applyToAll != 0, result);
    if (factory->postProcessor)
        factory->postProcessor->removeProgress(&dialog);
    // The status is passed on for a rejected dialog as well as for an accepted one.
    status = result.code;
    return answer;
}

} // namespace datamodelDWFGui
