/*
 * Builds the IFC import dialog, fills it from the current import options and starts the import
 * from it. showImportDialog() puts the dialog on the stack; its constructor creates the widgets
 * through the form, connects them and then fills them, in that order. Afterwards the widgets hold
 * the user's choices: readObjectFlags() carries them back into the options and one flag straight
 * into the factory, and importFile() passes that factory to a DataIFC reader with the dialog as
 * progress sink. A new setting therefore needs its widget in a tab builder, a start value in
 * initIfcOptions() and a line in readObjectFlags().
 */
#include "importifcdialog.h"

#include <datamodelIFC/dataifc.h>
#include <datamodelIFC/factory.h>

#include <domainBim/importoptions.h>

#include <basic/filenumbers.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace datamodelIFCGui {

using datamodelZriGui::createCheckBox;
using datamodelZriGui::named;

namespace {

// The modelling precisions offered, coarse to very fine; the second is the default.
struct Precision
{
    // Shown untranslated; the trailing space separates it from the word, as in "1.0e-5 (default)".
    const char* number;
    // Only marked for translation here, because the table is built before a translator can be
    // installed. The lookup happens when the combo box is filled, and its context must stay
    // "ImportIFCDialog" to find the marked text.
    const char* word;
    // Kept as the item's data, so readObjectFlags() never has to parse the visible text.
    double value;
};

// The row order is the order in the combo box. Inserting a row before the default one means
// adjusting DefaultPrecisionIndex too.
const Precision Precisions[] = {
    {"1.0e-4 ", QT_TRANSLATE_NOOP("ImportIFCDialog", "(coarse)"), 1e-4},
    {"1.0e-5 ", QT_TRANSLATE_NOOP("ImportIFCDialog", "(default)"), 1e-5},
    {"1.0e-6 ", QT_TRANSLATE_NOOP("ImportIFCDialog", "(fine)"), 1e-6},
    {"1.0e-7 ", QT_TRANSLATE_NOOP("ImportIFCDialog", "(very fine)"), 1e-7},
};
// Index into Precisions, used both as the initial selection and as the fallback when nothing is
// selected; 1 yields 1e-5.
const int DefaultPrecisionIndex = 1;

// Makes a bold label by wrapping the text in markup. The text is escaped first, so a translation
// containing "&" or "<" is displayed literally instead of being read as HTML.
QLabel* heading(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(QStringLiteral("<b>%1</b>").arg(text.toHtmlEscaped()), parent);
    label->setTextFormat(Qt::RichText);
    return label;
}

} // namespace

// Stacks header, tabs, log, progress and button row from top to bottom. The helpers create the
// inherited widgets, so each helper has to run before the lines that style or place its widgets.
void ImportIfcForm::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("ImportIFCDialog"));
    dialog->setWindowTitle(tr("Import IFC file"));
    dialog->resize(749, 901);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(createHeader(dialog, tr("Import IFC file ...")));

    // Created without a parent; column takes ownership in addLayout() below. The separate layout
    // gives the middle part side margins of 9 while header and button row reach the dialog's
    // edges.
    auto* body = new QVBoxLayout;
    body->setContentsMargins(9, 0, 9, 0);
    tabWidget = named(new QTabWidget(dialog), "tabWidget");
    tabWidget->addTab(createImportSettingsTab(tabWidget), tr("Import Settings"));
    tabWidget->addTab(createExtendedOptionsTab(tabWidget), tr("Extended Options"));
    body->addWidget(tabWidget);

    // Must come before the next lines, which dereference the log, the progress line and the
    // progress bar.
    createLogWidgets(dialog);
    textBrowserLog->setFrameShape(QFrame::NoFrame);
    labelProgressLine->setStyleSheet(QStringLiteral("background-color: white;"));
    labelProgressLine->setIndent(10);
    // Only the log has a stretch factor, so it receives the extra height when the dialog grows.
    body->addWidget(textBrowserLog, 1);
    body->addWidget(labelProgressLine);
    body->addWidget(progressBar);
    column->addLayout(body, 1);
    column->addWidget(createButtonRow(dialog, tr("Apply to all")));
    // Possible only after createButtonRow(), as the check box belongs to that row.
    checkBoxApplyToAll->setToolTip(tr("Apply options to all selected files"));
}

// Builds the page for the object flags, the namespace and the transformation. The boxes get no
// check state here; initIfcOptions() sets it later.
QWidget* ImportIfcForm::createImportSettingsTab(QWidget* parent)
{
    auto* page = named(new QWidget(parent), "tabImportSettings");
    auto* column = new QVBoxLayout(page);
    checkBoxReadOpenings = createCheckBox(page, "checkBoxReadOpenings", tr("Import Openings"),
        tr("Import opening elements. Only needed in a model if some calculations should be done "
           "with them."));
    checkBoxReadAllProperties
        = createCheckBox(page, "checkBoxReadAllProperties", tr("Import all available Properties"),
            tr("Import properties from sets in <b>addition</b> to element quantities and type "
               "properties (default)."));
    checkBoxReadGenericObjects = createCheckBox(page, "checkBoxReadGenericObjects",
        tr("Import Generic Objects"), tr("Import elements without geometric representation"));
    checkBoxImportAnnotations = createCheckBox(page, "checkBoxImportAnnotations",
        tr("Import Annotations"), tr("Import annotations (text literals)"));
    checkBoxImportAlignments = createCheckBox(page, "checkBoxImportAlignments",
        tr("Import Alignments"), tr("Import objects of type IfcAlignment"));
    checkBoxCreateBuildingStructure
        = createCheckBox(page, "checkBoxCreateBuildingStructure", tr("Create Building Structure"),
            tr("Create building structure from spatial structure (IfcSpatialStructureElement). The "
               "Building Structure will be integrated into an existing Building Structure, if the "
               "source projects are the same."));
    checkBoxUseTag = createCheckBox(page, "checkBoxUseTag", tr("Use IfcTag as Guid"),
        tr("Use element tag instead of global id for unique identification if possible. This "
           "option should be used when importing IFC files written with Bocad."));
    checkBoxCreateTypes = createCheckBox(page, "checkBoxCreateTypes", tr("Create Types"),
        tr("Create velmar types from type objects (IfcTypeObject)"));
    // This list decides the order on screen, not the order of creation above. A box missing from
    // it would still be a child of the page but lie outside the layout.
    for (QCheckBox* box : {checkBoxReadOpenings, checkBoxReadAllProperties,
             checkBoxReadGenericObjects, checkBoxImportAnnotations, checkBoxImportAlignments,
             checkBoxCreateBuildingStructure, checkBoxUseTag, checkBoxCreateTypes})
        column->addWidget(box);
    column->addWidget(datamodelZriGui::createLine(page));

    auto* labelNamespace = named(new QLabel(tr("Namespace:"), page), "labelNamespace");
    // Changes a copy of the label's own font, so family and size stay as the style set them.
    QFont bold = labelNamespace->font();
    bold.setBold(true);
    labelNamespace->setFont(bold);
    column->addWidget(labelNamespace);
    addNamespaceGroup(page, column);
    checkBoxSetNamespaceForContainersOnly = createCheckBox(page,
        "checkBoxSetNamespaceForContainersOnly", tr("Set Namespace for Spatial Containers only"),
        tr("<html><head/><body><p>Prepend namespace <span style=\" font-weight:600;\">only</span> "
           "to spatial structure elements <span style=\" font-weight:600;\">IfcProject</span>, "
           "<span style=\" font-weight:600;\">IfcSite</span>, <span style=\" "
           "font-weight:600;\">IfcBuilding</span>, <span style=\" "
           "font-weight:600;\">IfcBuildingStorey</span> and <span style=\" "
           "font-weight:600;\">IfcSpace</span> (latter only if elements are contained). Use "
           "this option if you want to import several Models which come from the same "
           "Project.</p></body></html>"));
    // The option has a meaning only together with a namespace, so it starts disabled.
    // initIfcOptions() and readObjectFlags() work out the enabled state again from the two
    // namespace boxes.
    checkBoxSetNamespaceForContainersOnly->setEnabled(false);
    column->addWidget(checkBoxSetNamespaceForContainersOnly);
    column->addWidget(datamodelZriGui::createLine(page));
    addTransformationGroup(page, column);
    // Takes up the remaining height so that the rows stay together at the top.
    column->addStretch(1);
    return page;
}

// Builds the page for geometry and decoding settings. Like the other tab it only creates widgets;
// apart from the scale factor, which gets 1.0 at once, their values come from initIfcOptions().
QWidget* ImportIfcForm::createExtendedOptionsTab(QWidget* parent)
{
    auto* page = named(new QWidget(parent), "tabExtendedOptions");
    auto* column = new QVBoxLayout(page);
    column->addWidget(heading(page, tr("IfcOpenShell Settings:")));
    checkBoxSimplifyReinforcingbar
        = createCheckBox(page, "checkBoxSimplifyReinforcingbar", tr("Simplify IfcReinforcingBar"),
            tr("Replace cross section of reinforcing bar by square of equal area"));
    checkBoxFasterBooleans = createCheckBox(page, "checkBoxFasterBooleans", tr("FASTER_BOOLEANS"),
        tr("<html><head/><body><p>Specifies whether to compose IfcOpeningElements into a single "
           "compound in order to speed up the processing of opening "
           "subtractions.</p></body></html>"));
    checkBoxDisableOpeningSubtractions = createCheckBox(page, "checkBoxDisableOpeningSubtractions",
        tr("DISABLE_OPENING_SUBTRACTIONS"),
        tr("<html><head/><body><p>Disables the subtraction of IfcOpeningElement representations "
           "from the related building element representations.</p></body></html>"));
    checkBoxFixShapes = createCheckBox(page, "checkBoxFixShapes", tr("FIX_SHAPES"),
        tr("Try to fix  shapes after boolean operations (default). If import does not work, "
           "disable this option."));
    for (QCheckBox* box : {checkBoxSimplifyReinforcingbar, checkBoxFasterBooleans,
             checkBoxDisableOpeningSubtractions, checkBoxFixShapes})
        column->addWidget(box);

    column->addWidget(heading(page, tr("Geometry:")));
    checkBoxMergeParts = createCheckBox(page, "checkBoxMergeParts", tr("Merge same materials"),
        tr("Merge parts of Composites with same materials"));
    column->addWidget(checkBoxMergeParts);
    auto* labelModelingPrecision
        = named(new QLabel(tr("Modeling Precision:"), page), "labelModelingPrecision");
    // Stays empty until initIfcOptions() adds the entries of Precisions.
    comboBoxModelingPrecision = named(new QComboBox(page), "comboBoxModelingPrecision");
    comboBoxModelingPrecision->setToolTip(
        tr("Try to change modeling precision in case of problems with boolean operations"));
    auto* precisionRow = new QHBoxLayout;
    precisionRow->addWidget(labelModelingPrecision);
    precisionRow->addWidget(comboBoxModelingPrecision, 1);
    column->addLayout(precisionRow);
    auto* labelScaleFactor = named(new QLabel(tr("Scale Factor:"), page), "labelScaleFactor");
    doubleSpinBoxScaleFactor = named(new QDoubleSpinBox(page), "doubleSpinBoxScaleFactor");
    doubleSpinBoxScaleFactor->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Has to precede setRange(): the spin box rounds its limits to the current number of decimals,
    // and with the default of two the minimum 0.001 would become 0.00, letting a scale of zero
    // through.
    doubleSpinBoxScaleFactor->setDecimals(3);
    doubleSpinBoxScaleFactor->setRange(0.001, 1000.0);
    doubleSpinBoxScaleFactor->setValue(1.0);
    doubleSpinBoxScaleFactor->setToolTip(
        tr("Special feature. Only change scale factor to enforce scaling of model."));
    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(labelScaleFactor);
    scaleRow->addWidget(doubleSpinBoxScaleFactor, 1);
    column->addLayout(scaleRow);

    column->addWidget(heading(page, tr("Character Decoding:")));
    checkBoxCompatibilityMode = createCheckBox(page, "checkBoxCompatibilityMode",
        tr("COMPATIBILITY_MODE"),
        tr("<html><head/><body><p>Many BIM software (eg. Revit, ArchiCAD, ...) has wrong behavior "
           "to encode characters. It just translate to extended string in system default code "
           "page, not unicode. If you want to process these strings, set true.</p></body></html>"));
    column->addWidget(checkBoxCompatibilityMode);
    column->addStretch(1);
    return page;
}

// Neither the factory nor its lifetime is managed here: the pointer is kept and used until the
// import is over, so the factory must outlive the dialog.
ImportIfcDialog::ImportIfcDialog(
    datamodelIFC::Factory* factory, const QString& fileName, QWidget* parent, Qt::WindowFlags flags)
    : ImportDialogBase(factory, fileName, tr("Import IFC"), parent, flags)
    , m_factory(factory)
{
    m_ui.setupUi(this);
    // Create Types and Merge same materials are not offered to the user. Their widgets must still
    // exist, because initIfcOptions() unchecks them and readObjectFlags() reads them, which yields
    // false for both settings.
    m_ui.checkBoxCreateTypes->setEnabled(false);
    m_ui.checkBoxCreateTypes->hide();
    m_ui.checkBoxMergeParts->setEnabled(false);
    m_ui.checkBoxMergeParts->hide();
    setUpForm(&m_ui);
    // Connected to clicked, which only user action emits. The setChecked() calls in
    // initIfcOptions() therefore don't trigger updateOptions() while the form is half filled, when
    // stale widget states could overwrite options not yet shown.
    for (QCheckBox* box : {m_ui.checkBoxReadOpenings, m_ui.checkBoxReadAllProperties,
             m_ui.checkBoxUseTag, m_ui.checkBoxCreateBuildingStructure, m_ui.checkBoxCreateTypes,
             m_ui.checkBoxReadGenericObjects, m_ui.checkBoxImportAnnotations,
             m_ui.checkBoxImportAlignments})
        connect(box, &QCheckBox::clicked, this, &ImportIfcDialog::updateOptions);
    // The shared part goes first, because initIfcOptions() ends by looking at the namespace boxes
    // to decide whether the containers-only box is enabled.
    initFromOptions();
    initIfcOptions();
}

ImportIfcDialog::~ImportIfcDialog() = default;

// Sets the start state of the IFC widgets. Some values come from the current options; the others
// are fixed, so a different value already in the options is not shown for them.
void ImportIfcDialog::initIfcOptions()
{
    const domainBim::ImportOptions& current = options();
    m_ui.tabWidget->setCurrentIndex(0);
    m_ui.checkBoxReadOpenings->setChecked(current.importOpenings);
    m_ui.checkBoxReadGenericObjects->setChecked(current.importGenericObjects);
    m_ui.checkBoxUseTag->setChecked(current.ifcUseTag);
    m_ui.checkBoxImportAnnotations->setChecked(current.ifcImportAnnotations);
    m_ui.checkBoxImportAlignments->setChecked(current.ifcImportAlignments);
    // These three start the same way for every file, whatever the options hold.
    m_ui.checkBoxReadAllProperties->setChecked(true);
    m_ui.checkBoxCreateBuildingStructure->setChecked(true);
    m_ui.checkBoxCreateTypes->setChecked(false);

    // Emptied first so that a repeated call doesn't list the precisions twice.
    m_ui.comboBoxModelingPrecision->clear();
    for (const Precision& precision : Precisions) {
        m_ui.comboBoxModelingPrecision->addItem(QLatin1String(precision.number)
                + QCoreApplication::translate("ImportIFCDialog", precision.word),
            precision.value);
    }
    // Must follow the loop: adding the first item to an empty combo box selects index 0, the
    // coarse precision.
    m_ui.comboBoxModelingPrecision->setCurrentIndex(DefaultPrecisionIndex);

    m_ui.checkBoxSetNamespaceForContainersOnly->setChecked(current.namespaceForContainersOnly);
    m_ui.checkBoxSimplifyReinforcingbar->setChecked(current.ifcSimpleRebar);
    m_ui.checkBoxFasterBooleans->setChecked(true);
    m_ui.checkBoxDisableOpeningSubtractions->setChecked(false);
    m_ui.checkBoxCompatibilityMode->setChecked(current.ifcCharCM);
    m_ui.checkBoxFixShapes->setChecked(true);
    // The spin box rounds to three decimals and clamps to its range, so 0.0254 becomes 0.025 and
    // 5000 becomes 1000. readObjectFlags() reads back that adjusted value.
    m_ui.doubleSpinBoxScaleFactor->setValue(current.scale);
    m_ui.checkBoxMergeParts->setChecked(false);
    m_ui.checkBoxSetNamespaceForContainersOnly->setEnabled(
        m_ui.checkBoxNamespace->isChecked() || m_ui.checkBoxNamespaceFromFilename->isChecked());
}

// Copies the widget states into the given options. It also has two effects beyond them: it sets a
// flag on the factory and refreshes the enabled state of the containers-only box.
void ImportIfcDialog::readObjectFlags(domainBim::ImportOptions& current)
{
    current.importOpenings = m_ui.checkBoxReadOpenings->isChecked();
    current.importGenericObjects = m_ui.checkBoxReadGenericObjects->isChecked();
    current.readAllProperties = m_ui.checkBoxReadAllProperties->isChecked();
    current.createBuildingStructure = m_ui.checkBoxCreateBuildingStructure->isChecked();
    // Has no widget; a created building structure is always to be merged into an existing one, as
    // the tooltip of Create Building Structure announces.
    current.integrateBuildingStructure = true;
    current.createTypes = m_ui.checkBoxCreateTypes->isChecked();
    current.ifcImportAnnotations = m_ui.checkBoxImportAnnotations->isChecked();
    current.ifcImportAlignments = m_ui.checkBoxImportAlignments->isChecked();
    // Disabling a box doesn't clear its check mark, so this can be true while both namespace boxes
    // are off.
    current.namespaceForContainersOnly = m_ui.checkBoxSetNamespaceForContainersOnly->isChecked();
    current.ifcUseTag = m_ui.checkBoxUseTag->isChecked();
    current.ifcSimpleRebar = m_ui.checkBoxSimplifyReinforcingbar->isChecked();
    current.ifcFasterBooleans = m_ui.checkBoxFasterBooleans->isChecked();
    current.ifcDisableOpeningSubtractions = m_ui.checkBoxDisableOpeningSubtractions->isChecked();
    current.ifcFixShapes = m_ui.checkBoxFixShapes->isChecked();
    // The index is -1 when nothing is selected, and then the default 1e-5 applies. Otherwise the
    // number comes from the item's data: index 2 gives 1e-6.
    const int precision = m_ui.comboBoxModelingPrecision->currentIndex();
    if (precision < 0) {
        current.ifcModelPrecision = Precisions[DefaultPrecisionIndex].value;
    } else {
        const double value
            = basic::plainNumber(m_ui.comboBoxModelingPrecision->itemData(precision));
        // A value that isn't positive is ignored and the precision already in the options stays.
        if (value > 0.0)
            current.ifcModelPrecision = value;
    }
    current.ifcCharCM = m_ui.checkBoxCompatibilityMode->isChecked();
    current.scale = m_ui.doubleSpinBoxScaleFactor->value();
    // This setting lives in the factory itself, not in the options.
    m_factory->mergeSameMaterials = m_ui.checkBoxMergeParts->isChecked();
    m_ui.checkBoxSetNamespaceForContainersOnly->setEnabled(
        m_ui.checkBoxNamespace->isChecked() || m_ui.checkBoxNamespaceFromFilename->isChecked());
}

// A range from 0 to 0 is Qt's way to show a moving bar without a percentage. Events are processed
// at once so the bar changes before the caller blocks the thread with work; pending clicks are
// delivered too, so slots of this dialog can run inside this call.
void ImportIfcDialog::setBusy(bool busy)
{
    m_ui.progressBar->setRange(0, busy ? 0 : 100);
    m_ui.progressBar->setValue(0);
    QCoreApplication::processEvents();
}

// Uses a new reader for each run. The dialog passes itself as progress sink, so it has to stay
// alive until the call returns.
void ImportIfcDialog::importFile(basic::ErrorCode& result)
{
    datamodelIFC::DataIFC importer;
    importer.importFile(result, m_factory, fileName(), this);
}

// The dialog has no parent and is destroyed on return. The factory is dereferenced here and must
// not be null; after the call its options hold what was chosen.
int showImportDialog(
    basic::ErrorCode& result, datamodelIFC::Factory* factory, const QString& fileName)
{
    ImportIfcDialog dialog(factory, fileName);
    return datamodelZriGui::runImportDialog(dialog, factory->options.applyToAll != 0, result);
}

} // namespace datamodelIFCGui
