/*
 * Builds the options dialog of a point-cloud import, runs it and hands the outcome to the caller.
 * The constructor creates the widgets and then loads them from m_options; readObjectFlags carries
 * the widget values back into options, and importFile gives m_options and the file name to the
 * reader. The model read stays owned by the dialog until takeModel releases it. execImportDialog
 * ties the steps together and takes status, options and model out while the dialog still exists.
 */
#include "importlaserscandialog.h"

#include <datamodelLaserScan/importfile.h>

#include <domainLaserScan/laserscanmodel.h>

#include <basic/unitcatalog.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace datamodelLaserScanGui {

namespace {

using datamodelZriGui::named;

// The column of the unit catalogue that holds the codes.
constexpr int UnitCodeColumn = 1;
// x from x, y from -z, z from y.
constexpr int SwappedAxes[3] = {0, -3, 1};

// The range is set here, before any value, so a later setValue is clamped to it.
QSpinBox* createSpinBox(
    QWidget* parent, const char* name, int minimum, int maximum, const QString& toolTip)
{
    auto* box = named(new QSpinBox(parent), name);
    box->setRange(minimum, maximum);
    box->setToolTip(toolTip);
    return box;
}

} // namespace

void ImportLaserScanForm::setupUi(QDialog* dialog)
{
    dialog->setWindowTitle(tr("Import LaserScan file"));
    dialog->resize(749, 749);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(createHeader(dialog, tr("Import LaserScan Data ...")));
    // createHeader must have run before this, because the label looked up here is one of its
    // widgets.
    dialog->findChild<QLabel*>(QStringLiteral("labelTitle"))
        ->setObjectName(QStringLiteral("labelHeader"));

    auto* body = new QVBoxLayout;
    body->setContentsMargins(9, 0, 9, 0);
    auto* settings = named(new QFrame(dialog), "frameSettings");
    auto* settingsColumn = new QVBoxLayout(settings);
    settingsColumn->addWidget(new QLabel(tr("Options:"), settings));
    auto* grid = new QGridLayout;
    comboBox_unit = named(new QComboBox(settings), "comboBox_unit");
    comboBox_unit->setToolTip(tr("Choose length unit of object coordinates"));
    grid->addWidget(new QLabel(tr("Source Model Unit"), settings), 0, 0);
    grid->addWidget(comboBox_unit, 0, 1);
    lineEditColSep = named(new QLineEdit(settings), "lineEditColSep");
    // Two characters are enough for the tab, which is typed and shown as a backslash followed by
    // t.
    lineEditColSep->setMaxLength(2);
    grid->addWidget(new QLabel(tr("Column Separator"), settings), 1, 0);
    grid->addWidget(lineEditColSep, 1, 1);
    spinBoxOneOf
        = createSpinBox(settings, "spinBoxOneOf", 1, 9999, tr("Import only every nth Data Point"));
    grid->addWidget(new QLabel(tr("Data Point Reduction"), settings), 2, 0);
    grid->addWidget(spinBoxOneOf, 2, 1);
    checkBoxSwapYZ = datamodelZriGui::createCheckBox(settings, "checkBoxSwapYZ",
        tr("Swap Y and Z Coordinates (recommended for Polygon File Format)"),
        tr("Check this option if the source model's height axis is the y-axis"));
    grid->addWidget(checkBoxSwapYZ, 3, 0, 1, 2);
    settingsColumn->addLayout(grid);
    QFrame* dotted = datamodelZriGui::createLine(settings);
    dotted->setStyleSheet(QStringLiteral("border-top: 1px dotted #999999;"));
    settingsColumn->addWidget(dotted);
    QGridLayout* transformation = addTransformationGroup(settings, settingsColumn);
    spinBoxShiftRed = createSpinBox(settings, "spinBoxShiftRed", 0, 255, tr("Red Shift"));
    spinBoxShiftGreen = createSpinBox(settings, "spinBoxShiftGreen", 0, 255, tr("Green Shift"));
    spinBoxShiftBlue = createSpinBox(settings, "spinBoxShiftBlue", 0, 255, tr("Blue Shift"));
    // The colour row goes below whatever rows the shared transformation group has already filled,
    // so it need not know their number.
    const int row = transformation->rowCount();
    transformation->addWidget(new QLabel(tr("Color Shift (RGB):"), settings), row, 0);
    transformation->addWidget(spinBoxShiftRed, row, 1);
    transformation->addWidget(spinBoxShiftGreen, row, 2);
    transformation->addWidget(spinBoxShiftBlue, row, 3);
    body->addWidget(settings);

    // The log, progress line and progress bar are members of the base form and have to be created
    // before they are laid out below.
    createLogWidgets(dialog);
    progressBar->setRange(0, 99);
    body->addWidget(textBrowserLog, 1);
    body->addWidget(labelProgressLine);
    body->addWidget(progressBar);
    column->addLayout(body, 1);
    column->addWidget(createButtonRow(dialog, tr("Apply to all")));
}

// The base receives the address of m_options before that member is constructed, so its constructor
// may keep the pointer but must not read through it.
ImportLaserScanDialog::ImportLaserScanDialog(const domainBim::ImportOptions& options,
    const QString& fileName, QWidget* parent, Qt::WindowFlags flags)
    : ImportDialogBase(&m_options, fileName, tr("Import Laserscan"), parent, flags)
    , m_options(options)
{
    m_ui.setupUi(this);
    setUpForm(&m_ui);
    fillUnits();
    initFromOptions();
}

// Defined here, where the model's full type is included: the header only declares it, and
// unique_ptr needs the full type to delete it.
ImportLaserScanDialog::~ImportLaserScanDialog() = default;

void ImportLaserScanDialog::fillUnits()
{
    basic::UnitCatalog* catalog = basic::UnitCatalog::instance();
    int selected = 0;
    for (int row = 0; row < catalog->rowCount(); ++row) {
        const QString code = catalog->data(catalog->index(row, UnitCodeColumn)).toString();
        // Only units of dimension 1, the lengths, are offered, so a row of the combo box is not a
        // row of the catalogue.
        if (basic::UnitCatalog::unitDimension(code) != 1)
            continue;
        m_ui.comboBox_unit->addItem(code);
        // The scales are compared exactly. When several units share the scale the last one wins,
        // and when none has it the first entry stays selected.
        if (basic::UnitCatalog::scaleFactor(code) == m_options.scale)
            selected = m_ui.comboBox_unit->count() - 1;
    }
    // With no unit to offer the index is -1 and the current text is empty, which makes
    // readObjectFlags keep the unit and scale of the options.
    m_ui.comboBox_unit->setCurrentIndex(m_ui.comboBox_unit->count() > 0 ? selected : -1);
}

void ImportLaserScanDialog::initFromOptions()
{
    ImportDialogBase::initFromOptions();
    // setValue clamps to the ranges of setupUi: a colour shift of 300 is shown as 255 and a point
    // reduction of 0 as 1, and these shown values are what readObjectFlags reads back.
    m_ui.spinBoxShiftRed->setValue(m_options.colourShift[0]);
    m_ui.spinBoxShiftGreen->setValue(m_options.colourShift[1]);
    m_ui.spinBoxShiftBlue->setValue(m_options.colourShift[2]);
    m_ui.spinBoxOneOf->setValue(m_options.dataPointReduction);
    m_ui.lineEditColSep->setText(m_options.columnSeparator == QLatin1Char('\t')
            ? QStringLiteral("\\t")
            : QString(m_options.columnSeparator));
    // A swap chosen for an earlier file of the batch stays chosen.
    m_ui.checkBoxSwapYZ->setChecked(std::equal(
        std::begin(SwappedAxes), std::end(SwappedAxes), std::begin(m_options.axisIndex)));
}

void ImportLaserScanDialog::readObjectFlags(domainBim::ImportOptions& current)
{
    const QString code = m_ui.comboBox_unit->currentText();
    if (!code.isEmpty()) {
        current.unit = code;
        current.scale = basic::UnitCatalog::scaleFactor(code);
    }
    current.colourShift[0] = m_ui.spinBoxShiftRed->value();
    current.colourShift[1] = m_ui.spinBoxShiftGreen->value();
    current.colourShift[2] = m_ui.spinBoxShiftBlue->value();
    current.dataPointReduction = m_ui.spinBoxOneOf->value();
    // Undoes the spelling of initFromOptions: backslash and t become a tab, otherwise the first
    // character counts, so ";x" gives ";". An empty field leaves the separator as it was.
    const QString separator = m_ui.lineEditColSep->text();
    if (separator == QLatin1String("\\t"))
        current.columnSeparator = QLatin1Char('\t');
    else if (!separator.isEmpty())
        current.columnSeparator = separator.at(0);
    // Each entry names the source axis of a target axis. With the swap the point (1, 2, 3) becomes
    // (1, -3, 2); without it the axes are written back as 0, 1, 2.
    const bool swap = m_ui.checkBoxSwapYZ->isChecked();
    for (int i = 0; i < 3; ++i)
        current.axisIndex[i] = swap ? SwappedAxes[i] : i;
}

void ImportLaserScanDialog::importFile(basic::ErrorCode& result)
{
    // The former model is freed before the next is read, so a repeated import does not hold two
    // clouds at once.
    m_model.reset();
    m_status = 0;
    m_model.reset(datamodelLaserScan::importFile(fileName(), m_options, m_status, this));
    // The code agrees with the model whatever the reader's status says: at least 1 with a model,
    // at most 0 without. A model with status 0 gives 1, and no model with status 1 gives 0.
    result.code = m_model ? qMax(m_status, 1) : qMin(m_status, 0);
}

void ImportLaserScanDialog::discardModel()
{
    m_model.reset();
}

int execImportDialog(domainLaserScan::Model*& model, domainBim::ImportOptions& options,
    const QString& fileName, int& status)
{
    ImportLaserScanDialog dialog(options, fileName);
    basic::ErrorCode result;
    const int answer = datamodelZriGui::runImportDialog(dialog, options.applyToAll != 0, result);
    status = dialog.status();
    options = dialog.options();
    // Ownership passes to the caller here; a model left in the dialog would be deleted with it on
    // return.
    model = dialog.takeModel();
    return answer;
}

} // namespace datamodelLaserScanGui
