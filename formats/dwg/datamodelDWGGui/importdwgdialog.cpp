/*
 * The import dialog for drawings is built and run here. The form lays out the widgets, partly by
 * rearranging what its base class creates; the dialog fills them from the factory's options,
 * translates them back into options and starts a DataDWG reader with itself as progress. The
 * reader's status is kept in the dialog, where it decides how soon the dialog closes and from
 * where execImportDialog hands it to the caller. The unit box ties loading and reading together:
 * its first item stands for no chosen unit, the others are catalogue codes.
 */
#include "importdwgdialog.h"

#include <datamodelDWG/datadwg.h>
#include <datamodelDWG/factorybase.h>

#include <domainBim/importoptions.h>

#include <basic/unitcatalog.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace datamodelDWGGui {

namespace {

using datamodelZriGui::named;

// The column of the unit catalogue that holds the codes.
constexpr int UnitCodeColumn = 1;

// Rich text is set explicitly because the captions mark single words with <b>.
QLabel* optionLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = named(new QLabel(text, parent), name);
    label->setTextFormat(Qt::RichText);
    return label;
}

// The box itself has no text; its caption is a separate label in the grid column to its left.
QCheckBox* optionBox(QWidget* parent, const char* name, const QString& toolTip)
{
    QCheckBox* box = datamodelZriGui::createCheckBox(parent, name, QString(), toolTip);
    box->setMinimumHeight(22);
    return box;
}

// The length units of the default catalogue, by code in ascending order.
QStringList lengthUnits()
{
    basic::UnitCatalog* catalog = basic::UnitCatalog::instance();
    QStringList codes;
    for (int row = 0; row < catalog->rowCount(); ++row) {
        const QString code = catalog->data(catalog->index(row, UnitCodeColumn)).toString();
        // Dimension 1 selects lengths, so units of other dimensions never reach the box.
        if (basic::UnitCatalog::unitDimension(code) == 1)
            codes.append(code);
    }
    // The comparison goes by character code, so codes with capitals come before those in lower
    // case.
    std::sort(codes.begin(), codes.end());
    return codes;
}

} // namespace

// The members assigned here are null until this has run, so it has to come before anything that
// reads or fills the controls.
void ImportDwgForm::setupUi(QDialog* dialog, const QString& format)
{
    dialog->setWindowTitle(tr("Import %1 file").arg(format));
    dialog->resize(749, 799);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(createHeader(dialog, tr("Import %1 file ...").arg(format)));
    // The header has to exist by now and hold labels named labelTitle and labelIcon, as both are
    // looked up by name and used at once. The title label is then renamed, so a later search has
    // to use labelHeader.
    dialog->findChild<QLabel*>(QStringLiteral("labelTitle"))
        ->setObjectName(QStringLiteral("labelHeader"));
    auto* icon = dialog->findChild<QLabel*>(QStringLiteral("labelIcon"));
    icon->setFixedSize(64, 64);
    // The picture's name has one capital: "DWG" becomes "dwg", then "Dwg", which gives
    // fileformatDwg.png. The format must not be empty, since its first character is replaced.
    QString picture = format.toLower();
    picture[0] = picture.at(0).toUpper();
    icon->setPixmap(QPixmap(QStringLiteral(":/datamodelDwg/Resources/fileformat") + picture
        + QStringLiteral(".png")));

    auto* body = new QVBoxLayout;
    body->setContentsMargins(9, 0, 9, 0);
    auto* settings = named(new QFrame(dialog), "frameSettings");
    settings->setStyleSheet(QStringLiteral(
        "QFrame#frameSettings { background-color: #f3f3f3; border: 1px solid #cccccc; }"));
    auto* settingsColumn = new QVBoxLayout(settings);

    frameOptions = named(new QFrame(settings), "frameOptions");
    auto* grid = new QGridLayout(frameOptions);
    grid->addWidget(optionLabel(frameOptions, "textLabel_unit", tr("Object's <b>Unit</b>")), 0, 0);
    comboBox_unit = named(new QComboBox(frameOptions), "comboBox_unit");
    comboBox_unit->setToolTip(tr("Choose unit of stored objects"));
    comboBox_unit->setMinimumWidth(60);
    grid->addWidget(comboBox_unit, 0, 1);
    grid->addWidget(
        optionLabel(frameOptions, "labelImportHiddenLayers", tr("Import <b>Hidden Layers</b>")), 1,
        0);
    checkBoxImportHiddenLayers = optionBox(frameOptions, "checkBoxImportHiddenLayers",
        tr("<b>Import Hidden Layers</b><br/>If checked, entities from invisible and frozen layers "
           "will be imported too."));
    grid->addWidget(checkBoxImportHiddenLayers, 1, 1);
    grid->addWidget(
        optionLabel(frameOptions, "labelImportBlockAttributes", tr("Import Block Attributes")), 2,
        0);
    checkBoxImportBlockAttributes
        = optionBox(frameOptions, "checkBoxImportBlockAttributes", QString());
    grid->addWidget(checkBoxImportBlockAttributes, 2, 1);
    grid->addWidget(optionLabel(frameOptions, "labelGroupObjects", tr("Group Objects")), 3, 0);
    checkBoxGroupLineObjects = optionBox(frameOptions, "checkBoxGroupLineObjects",
        tr("<b>Group Objects</b><br/>If checked, entities of same type and with same materials "
           "will be merged to reduce amount of objects created."));
    grid->addWidget(checkBoxGroupLineObjects, 3, 1);
    grid->addWidget(
        optionLabel(frameOptions, "labelResolveReferences", tr("Resolve <b>References</b>")), 4, 0);
    checkBoxResolveReferences = optionBox(frameOptions, "checkBoxResolveReferences", QString());
    grid->addWidget(checkBoxResolveReferences, 4, 1);
    grid->setColumnStretch(2, 1);
    settingsColumn->addWidget(frameOptions);

    // The namespace is the one the options bring; the drawing dialog does not offer to change
    // it.
    auto* namespaceHolder = new QWidget(settings);
    auto* namespaceColumn = new QVBoxLayout(namespaceHolder);
    // The group is created although it stays hidden, and it belongs to the settings frame, which
    // deletes it with its other children.
    addNamespaceGroup(namespaceHolder, namespaceColumn);
    namespaceHolder->hide();

    QFrame* dotted = datamodelZriGui::createLine(settings);
    dotted->setStyleSheet(QStringLiteral("border-top: 1px dotted #999999;"));
    settingsColumn->addWidget(dotted);
    auto* translation = named(new QFrame(settings), "frameTranslation");
    auto* translationColumn = new QVBoxLayout(translation);
    translationColumn->setContentsMargins(0, 0, 0, 0);
    QGridLayout* transformation = addTransformationGroup(translation, translationColumn);
    // The heading shares its row with the help button.
    QLayoutItem* heading = transformation->itemAtPosition(0, 0);
    auto* labelTranslation = qobject_cast<QLabel*>(heading->widget());
    labelTranslation->setObjectName(QStringLiteral("labelTranslation"));
    // Removing the label from the grid deletes its layout item, so heading must not be used after
    // this. The label itself lives on and is put back across columns 0 to 2, which leaves column 3
    // to the help button.
    transformation->removeWidget(labelTranslation);
    transformation->addWidget(labelTranslation, 0, 0, 1, 3);
    // The help button may sit in a nested layout, so it is taken out of each layout below the
    // frame; a layout that does not hold it ignores the call. Without this it would be managed by
    // two layouts at once.
    for (QLayout* layout : translation->findChildren<QLayout*>())
        layout->removeWidget(toolButtonHelpTransformation);
    transformation->addWidget(toolButtonHelpTransformation, 0, 3, Qt::AlignRight);
    doubleSpinBoxRotation->setSuffix(QStringLiteral(" \u00b0"));
    settingsColumn->addWidget(translation);
    body->addWidget(settings);

    createLogWidgets(dialog);
    progressBar->setRange(0, 99);
    progressBar->setValue(0);
    labelProgressLine->setMinimumHeight(24);
    labelProgressLine->setStyleSheet(QStringLiteral("background-color: white;"));
    body->addWidget(textBrowserLog, 1);
    body->addWidget(labelProgressLine);
    body->addWidget(progressBar);
    column->addLayout(body, 1);
    QWidget* buttons = createButtonRow(dialog, tr("Apply to all"));
    buttons->layout()->setObjectName(QStringLiteral("layoutOpenClose"));
    column->addWidget(buttons);
}

// drawingFormat is static and can therefore serve the base class's title before this object is
// complete. In the body the order matters: the widgets are made first, then given to the base,
// then filled from the options.
ImportDwgDialog::ImportDwgDialog(datamodelDWG::FactoryBase* factory, const QString& fileName,
    QWidget* parent, Qt::WindowFlags flags)
    : ImportDialogBase(
        factory, fileName, tr("Import %1").arg(drawingFormat(fileName)), parent, flags)
    , m_factory(factory)
    , m_dgn(drawingFormat(fileName) == QLatin1String("DGN"))
{
    m_ui.setupUi(this, drawingFormat(fileName));
    setUpForm(&m_ui);
    m_ui.labelProgressLine->show();
    loadOptions();
}

ImportDwgDialog::~ImportDwgDialog() = default;

// Only the last three letters count, without a dot: "PLAN.DGN" and "plandgn" both give "DGN",
// while "plan.txt" falls through to "DWG".
QString ImportDwgDialog::drawingFormat(const QString& fileName)
{
    const QString name = fileName.toLower();
    if (name.endsWith(QLatin1String("dgn")))
        return QStringLiteral("DGN");
    if (name.endsWith(QLatin1String("dxf")))
        return QStringLiteral("DXF");
    return QStringLiteral("DWG");
}

void ImportDwgDialog::loadOptions()
{
    QComboBox* box = m_ui.comboBox_unit;
    box->clear();
    // This item has to stay at index 0, because readObjectFlags takes an index above 0 as a chosen
    // unit.
    box->addItem(tr("automatic"));
    box->addItems(lengthUnits());
    // The options' scale does not choose the item: drawings bring their unit, DGN files are
    // taken in metres.
    const int metres
        = box->findText(QStringLiteral("m"), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // findText gives -1 when the catalogue has no "m"; a DGN file then starts at "automatic" as
    // well.
    box->setCurrentIndex(m_dgn && metres >= 0 ? metres : 0);
    const domainBim::ImportOptions& current = options();
    m_ui.checkBoxImportHiddenLayers->setChecked(current.importHiddenLayers);
    m_ui.checkBoxGroupLineObjects->setChecked(current.groupObjects);
    m_ui.checkBoxResolveReferences->setChecked(current.resolveReferences);
    m_ui.checkBoxImportBlockAttributes->setChecked(current.importBlockAttributes);
    initFromOptions();
}

void ImportDwgDialog::readObjectFlags(domainBim::ImportOptions& current)
{
    const QString code = m_ui.comboBox_unit->currentText();
    // The index test keeps the translated word "automatic" from being looked up as a unit code.
    const bool listed = m_ui.comboBox_unit->currentIndex() > 0 && lengthUnits().contains(code);
    current.unit = listed ? code : QString();
    const double factor = listed ? basic::UnitCatalog::scaleFactor(code) : 0.0;
    // With "automatic", or a code whose factor is not positive, the scale already in the options
    // stays as it was; only the unit is emptied or set.
    if (factor > 0.0)
        current.scale = factor;
    current.importHiddenLayers = m_ui.checkBoxImportHiddenLayers->isChecked();
    current.groupObjects = m_ui.checkBoxGroupLineObjects->isChecked();
    current.resolveReferences = m_ui.checkBoxResolveReferences->isChecked();
    current.importBlockAttributes = m_ui.checkBoxImportBlockAttributes->isChecked();
}

void ImportDwgDialog::importFile(basic::ErrorCode& result)
{
    auto reader = std::make_unique<datamodelDWG::DataDWG>();
    // The status is cleared first so that a result of an earlier run cannot be taken for this
    // one's.
    m_importStatus = 0;
    reader->importFile(m_factory, fileName(), m_importStatus, this);
    // The reader is gone before the result is reported; from here on only the status remains of
    // the run.
    reader.reset();
    result = basic::ErrorCode(m_importStatus, QString());
}

bool ImportDwgDialog::closesAtOnce() const
{
    // With apply to all the dialog never waits, not even after a failure. Otherwise it closes at
    // once only if the user left the log alone and the status is above 0.
    return options().applyToAll || (!userInteracted() && m_importStatus > 0);
}

int execImportDialog(datamodelDWG::FactoryBase* factory, const QString& fileName, int& status)
{
    ImportDwgDialog dialog(factory, fileName);
    basic::ErrorCode result;
    // The error code is needed by the run only and is dropped at the end; the caller learns the
    // outcome from the answer and the status, which is still 0 if the import was never started.
    const int answer
        = datamodelZriGui::runImportDialog(dialog, factory->options.applyToAll == 1, result);
    status = dialog.importStatus();
    return answer;
}

} // namespace datamodelDWGGui
