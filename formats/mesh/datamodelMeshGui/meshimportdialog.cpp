/*
 * Builds the form shared by the mesh import dialogs and moves its settings to and from the import
 * options. A derived class calls setUp from its own constructor, which makes the widgets, hands
 * the form to the base dialog and loads the options into it. readObjectFlags is the way back, from
 * widgets to options, and importFile runs the derived class's reader and keeps its status. Two
 * layouts exist, one with three axis selectors and one with an orientation check box; loading and
 * reading test the pointers to tell which is there.
 */
#include "meshimportdialog.h"

#include <domainBim/factorygeometry.h>
#include <domainBim/importoptions.h>

#include <basic/unitcatalog.h>

#include <basic/filenumbers.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace datamodelMeshGui {

namespace {

using datamodelZriGui::named;

// Each unit entry carries its code and its scale factor as item data, so reading the choice back
// never parses the text shown.
constexpr int CodeRole = Qt::UserRole;
constexpr int FactorRole = Qt::UserRole + 1;
// The column of the unit catalogue that holds the codes.
constexpr int UnitCodeColumn = 1;

// Codes in the order of the selector entries X, -X, Y, -Y, Z, -Z. A plain axis is 0, 1 or 2; a
// reversed one is minus the axis minus one, which keeps -X (-1) apart from X (0).
const int axisCodes[6] = {0, -1, 1, -2, 2, -3};

// The entries have to stay in the order of axisCodes, since only their position is turned into a
// code.
QComboBox* createAxisBox(QWidget* parent, const char* name)
{
    auto* box = named(new QComboBox(parent), name);
    box->addItems({QStringLiteral("X"), QStringLiteral("-X"), QStringLiteral("Y"),
        QStringLiteral("-Y"), QStringLiteral("Z"), QStringLiteral("-Z")});
    return box;
}

} // namespace

void MeshImportForm::setupUi(QDialog* dialog, const QString& title, const QString& header,
    Options options, const QString& swapHelp, const QString& applyToAllText,
    const QString& toggleName)
{
    dialog->setWindowTitle(title);
    dialog->resize(749, options == Options::SwapOrientation ? 649 : 749);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(createHeader(dialog, header));
    // Relies on createHeader having made a label of this name under the dialog; the lookup's
    // result is used at once.
    dialog->findChild<QLabel*>(QStringLiteral("labelTitle"))
        ->setObjectName(QStringLiteral("labelHeader"));

    auto* body = new QVBoxLayout;
    body->setContentsMargins(9, 0, 9, 0);
    auto* settings = named(new QFrame(dialog), "frameSettings");
    settings->setStyleSheet(QStringLiteral(
        "QFrame#frameSettings { background-color: #f3f3f3; border: 1px solid #cccccc; }"));
    auto* settingsColumn = new QVBoxLayout(settings);

    frameOptions = named(new QFrame(settings), "frameOptions");
    auto* grid = new QGridLayout(frameOptions);
    grid->addWidget(named(new QLabel(tr("Model Unit"), frameOptions), "labelUnit"), 0, 0);
    comboBoxUnit = named(new QComboBox(frameOptions), "comboBoxUnit");
    comboBoxUnit->setToolTip(tr("Choose unit of stored objects"));
    comboBoxUnit->setMinimumWidth(60);
    grid->addWidget(comboBoxUnit, 0, 1);
    // Only one of the two branches makes its widgets. The pointers of the other keep their initial
    // value, and loadOptions and readObjectFlags go by them.
    if (options == Options::SwapCoordinates) {
        grid->addWidget(named(new QLabel(tr("Swap Coordinates"), frameOptions), "labelSwap"), 1, 0);
        auto* swaps = new QHBoxLayout;
        comboBoxSwapX = createAxisBox(frameOptions, "comboBoxSwapX");
        comboBoxSwapY = createAxisBox(frameOptions, "comboBoxSwapY");
        comboBoxSwapZ = createAxisBox(frameOptions, "comboBoxSwapZ");
        const QList<QPair<QString, QComboBox*>> pairs {{QStringLiteral("X ->"), comboBoxSwapX},
            {QStringLiteral("Y ->"), comboBoxSwapY}, {QStringLiteral("Z ->"), comboBoxSwapZ}};
        for (const auto& pair : pairs) {
            swaps->addWidget(new QLabel(pair.first, frameOptions));
            swaps->addWidget(pair.second);
        }
        auto* help = named(new QLabel(frameOptions), "labelHelpSwap");
        help->setPixmap(
            dialog->style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(16, 16));
        help->setToolTip(swapHelp);
        swaps->addWidget(help);
        swaps->addStretch(1);
        grid->addLayout(swaps, 1, 1);
    } else {
        grid->addWidget(
            named(new QLabel(tr("Swap Orientation/Normals"), frameOptions), "labelSwapOrientation"),
            1, 0);
        checkBoxCorrectNormals
            = datamodelZriGui::createCheckBox(frameOptions, "checkBoxCorrectNormals", QString());
        grid->addWidget(checkBoxCorrectNormals, 1, 1);
    }
    grid->addWidget(
        named(new QLabel(tr("Import Textures"), frameOptions), "labelImportTextures"), 2, 0);
    checkBoxImportTextures
        = datamodelZriGui::createCheckBox(frameOptions, "checkBoxImportTextures", QString());
    checkBoxImportTextures->setChecked(true);
    grid->addWidget(checkBoxImportTextures, 2, 1);
    settingsColumn->addWidget(frameOptions);

    // The namespace is the one the options bring (the file's name for an interactive import);
    // the mesh dialogs do not offer to change it.
    auto* namespaceHolder = new QWidget(settings);
    auto* namespaceColumn = new QVBoxLayout(namespaceHolder);
    addNamespaceGroup(namespaceHolder, namespaceColumn);
    // The namespace fields exist all the same, as children of a hidden widget that no layout
    // holds.
    namespaceHolder->hide();

    QFrame* dotted = datamodelZriGui::createLine(settings);
    dotted->setStyleSheet(QStringLiteral("border-top: 1px dotted #999999;"));
    settingsColumn->addWidget(dotted);
    auto* translation = named(new QFrame(settings), "frameTranslation");
    auto* translationColumn = new QVBoxLayout(translation);
    translationColumn->setContentsMargins(0, 0, 0, 0);
    addTransformationGroup(translation, translationColumn);
    // The button comes from addTransformationGroup, so it can be renamed only after that call; the
    // name differs between the dialogs.
    toolButtonToggleTranslationMode->setObjectName(toggleName);
    settingsColumn->addWidget(translation);
    body->addWidget(settings);

    createLogWidgets(dialog);
    // 100 lies outside the bar: a finished run leaves the bar where the last step put it.
    progressBar->setRange(0, 99);
    textBrowserLog->setStyleSheet(QStringLiteral("background: transparent;"));
    body->addWidget(textBrowserLog, 1);
    body->addWidget(labelProgressLine);
    body->addWidget(progressBar);
    column->addLayout(body, 1);
    column->addWidget(createButtonRow(dialog, applyToAllText));
}

MeshImportDialog::MeshImportDialog(domainBim::FactoryGeometry* factory, const QString& fileName,
    const QString& abortTitle, QWidget* parent, Qt::WindowFlags flags)
    : ImportDialogBase(factory, fileName, abortTitle, parent, flags)
{
}

MeshImportDialog::~MeshImportDialog() = default;

// Index 5 (-Z) gives -3. An index outside the list, such as the -1 of a box without a selection,
// gives 0, which is X.
int MeshImportDialog::axisCodeOfIndex(int index)
{
    return index >= 0 && index < 6 ? axisCodes[index] : 0;
}

// Inverse of axisCodeOfIndex: -3 is found at position 5. An unknown code, say 7, falls back to
// position 0, which is X.
int MeshImportDialog::indexOfAxisCode(int code)
{
    const int* found = std::find(std::begin(axisCodes), std::end(axisCodes), code);
    return found == std::end(axisCodes) ? 0 : int(found - std::begin(axisCodes));
}

// The order matters: the widgets first, then the base class gets the form, then loadOptions fills
// it. What a derived class wants in the options has to be there before this call.
void MeshImportDialog::setUp(const QString& title, const QString& header,
    MeshImportForm::Options options, const QString& swapHelp, const QString& applyToAllText,
    const QString& toggleName)
{
    m_ui.setupUi(this, title, header, options, swapHelp, applyToAllText, toggleName);
    setUpForm(&m_ui);
    m_ui.labelProgressLine->show();
    loadOptions();
}

void MeshImportDialog::loadOptions()
{
    const domainBim::ImportOptions& current = options();
    fillUnits();
    if (m_ui.checkBoxCorrectNormals)
        m_ui.checkBoxCorrectNormals->setChecked(current.swapAxes);
    if (m_ui.comboBoxSwapX) {
        m_ui.comboBoxSwapX->setCurrentIndex(indexOfAxisCode(current.axisIndex[0]));
        m_ui.comboBoxSwapY->setCurrentIndex(indexOfAxisCode(current.axisIndex[1]));
        m_ui.comboBoxSwapZ->setCurrentIndex(indexOfAxisCode(current.axisIndex[2]));
    }
    m_ui.checkBoxImportTextures->setChecked(current.importTextures);
    initFromOptions();
}

void MeshImportDialog::showTransformation()
{
    updateTransformationFields(tr("Move by dX/dY/dZ"));
}

// Offers the catalogue units of dimension 1 with a positive factor and selects by scale, not by
// name. When no factor equals the stored scale, or the stored unit is not in the list, an entry
// holding the stored pair goes on top and is selected.
void MeshImportDialog::fillUnits()
{
    const domainBim::ImportOptions& current = options();
    basic::UnitCatalog* catalog = basic::UnitCatalog::instance();
    QStringList codes;
    for (int row = 0; row < catalog->rowCount(); ++row) {
        const QString code = catalog->data(catalog->index(row, UnitCodeColumn)).toString();
        if (basic::UnitCatalog::unitDimension(code) == 1
            && basic::UnitCatalog::scaleFactor(code) > 0.0)
            codes.append(code);
    }
    std::sort(codes.begin(), codes.end());
    QComboBox* box = m_ui.comboBoxUnit;
    box->clear();
    int selected = -1;
    for (const QString& code : qAsConst(codes)) {
        const double factor = basic::UnitCatalog::scaleFactor(code);
        box->addItem(code);
        box->setItemData(box->count() - 1, code, CodeRole);
        box->setItemData(box->count() - 1, factor, FactorRole);
        // Exact comparison: a scale a rounding step away from a catalogue factor counts as no
        // match. If several codes share the factor, the last in sorted order wins.
        if (factor == current.scale)
            selected = box->count() - 1;
    }
    const bool knownUnit = current.unit.isEmpty() || codes.contains(current.unit);
    if (selected < 0 || !knownUnit) {
        // The file's own unit or a scale of the user's: kept as it came.
        const QString text = !knownUnit ? current.unit : QString::number(current.scale);
        // With an empty unit and a scale of 0.37 that matches no factor, the entry reads 0.37. A
        // unit the list lacks is shown by its code, even if the scale matches another entry.
        box->insertItem(0, text);
        box->setItemData(0, current.unit, CodeRole);
        box->setItemData(0, current.scale, FactorRole);
        selected = 0;
    }
    box->setCurrentIndex(selected);
}

void MeshImportDialog::readObjectFlags(domainBim::ImportOptions& current)
{
    QComboBox* box = m_ui.comboBoxUnit;
    if (box->currentIndex() >= 0) {
        const double factor = basic::plainNumber(box->currentData(FactorRole));
        // A factor of 0 or below leaves unit and scale as they were, so the two change together or
        // not at all.
        if (factor > 0.0) {
            current.unit = box->currentData(CodeRole).toString();
            current.scale = factor;
        }
    }
    if (m_ui.checkBoxCorrectNormals)
        current.swapAxes = m_ui.checkBoxCorrectNormals->isChecked();
    if (m_ui.comboBoxSwapX) {
        current.axisIndex[0] = axisCodeOfIndex(m_ui.comboBoxSwapX->currentIndex());
        current.axisIndex[1] = axisCodeOfIndex(m_ui.comboBoxSwapY->currentIndex());
        current.axisIndex[2] = axisCodeOfIndex(m_ui.comboBoxSwapZ->currentIndex());
    }
    current.importTextures = m_ui.checkBoxImportTextures->isChecked();
}

void MeshImportDialog::importFile(basic::ErrorCode& result)
{
    // Kept in the member too, so that execImportDialog can ask importStatus() once the dialog has
    // run.
    m_importStatus = runReader();
    result = basic::ErrorCode(m_importStatus, QString());
}

} // namespace datamodelMeshGui
