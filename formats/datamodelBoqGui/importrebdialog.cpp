/*
 * Collects the translation, rotation and point file for a REB import and runs the reader with
 * them. showOptions writes the factory's ImportOptions into the fields; updateOptions reads the
 * fields back and ends with showOptions, so the text shown follows what was stored. Both apply the
 * same sign, chosen by m_translationMode, which changes the display of the offset but not its
 * stored value. The point file is proposed from the file's own name, and prepareImport stops Open
 * when one is needed and none is given. A batch run passes through prepareBatchImport instead and
 * leaves the controls aside.
 */
#include "importrebdialog.h"

#include <datamodelREB/datareb.h>
#include <datamodelREB/factory.h>

#include <domainBim/importoptions.h>

#include <basicGui/coordinatefields.h>
#include <basicGui/helptransformationwidget.h>
#include <basicGui/promptservice.h>

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace datamodelREBGui {

namespace {

const char* const redFrame = "border: 1px solid rgb(255, 51, 51)";

// The starting text "0.0" stands until showOptions replaces it with the value in the dialog's
// locale. The field has no validator: what was typed is interpreted when updateOptions passes it
// to coordinateValue.
QLineEdit* numberEdit(QWidget* parent, const char* name, const QString& toolTip)
{
    auto* edit = new QLineEdit(QStringLiteral("0.0"), parent);
    edit->setObjectName(QLatin1String(name));
    edit->setToolTip(toolTip);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

QLabel* namedLabel(const QString& text, QWidget* parent, const char* name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// Qt's default button style shows the icon alone when there is one. So "..." is visible on the
// browse button, while on the help button the question mark takes its place.
QToolButton* toolButton(
    QWidget* parent, const char* name, const QString& text, const QString& toolTip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(toolTip);
    return button;
}

} // namespace

void ImportREBForm::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("ImportREBDialog"));
    dialog->resize(701, 601);
    dialog->setWindowTitle(tr("Import REB-DA file"));

    frameSettings = new QFrame;
    frameSettings->setObjectName(QStringLiteral("frameSettings"));
    // Restricted by object name, so that the border does not also appear on the nested frames,
    // labels and edits.
    frameSettings->setStyleSheet(QStringLiteral(
        "QFrame#frameSettings { background-color: #f3f3f3; border: 1px solid #ccc; }"));
    auto* column = new QVBoxLayout(frameSettings);

    frameTranslation = new QFrame(frameSettings);
    frameTranslation->setObjectName(QStringLiteral("frameTranslation"));
    gridTranslation = new QGridLayout(frameTranslation);
    labelTransformation
        = namedLabel(tr("Translation and Rotation:"), frameTranslation, "labelTransformation");
    toolButtonHelpTransformation = toolButton(frameTranslation, "toolButtonHelpTransformation",
        QStringLiteral("..."), tr("Show Description"));
    toolButtonHelpTransformation->setIcon(
        dialog->style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    toolButtonHelpTransformation->setAutoRaise(true);
    labelMoveRefPoint = namedLabel(tr("Move by dX/dY/dZ"), frameTranslation, "labelMoveRefPoint");
    toolButtonTranslationMode = toolButton(
        frameTranslation, "toolButtonTranslationMode", QString(), tr("Toggle Translation Mode"));
    toolButtonTranslationMode->setFixedSize(22, 22);
    toolButtonTranslationMode->setIcon(dialog->style()->standardIcon(QStyle::SP_BrowserReload));
    toolButtonTranslationMode->setAutoRaise(true);
    lineEditDX = numberEdit(frameTranslation, "lineEditDX", tr("Translation dX"));
    lineEditDY = numberEdit(frameTranslation, "lineEditDY", tr("Translation dY"));
    lineEditDZ = numberEdit(frameTranslation, "lineEditDZ", tr("Translation dZ"));
    labelRotXY = namedLabel(tr("Rotation Point (X/Y)"), frameTranslation, "labelRotXY");
    lineEditRotX = numberEdit(frameTranslation, "lineEditRotX", tr("Rotation Point X-Coordinate"));
    lineEditRotY = numberEdit(frameTranslation, "lineEditRotY", tr("Rotation Point Y-Coordinate"));
    labelRotZ = namedLabel(tr("Rotation Angle"), frameTranslation, "labelRotZ");
    doubleSpinBoxRotation = new QDoubleSpinBox(frameTranslation);
    doubleSpinBoxRotation->setObjectName(QStringLiteral("doubleSpinBoxRotation"));
    doubleSpinBoxRotation->setSuffix(QStringLiteral(" \u00b0"));
    // The spin box rounds to four decimals and clamps to its range, and updateOptions stores what
    // it holds: an angle of 12.34567 set by showOptions comes back as 12.3457.
    doubleSpinBoxRotation->setDecimals(4);
    doubleSpinBoxRotation->setRange(-360.0, 360.0);
    doubleSpinBoxRotation->setToolTip(tr("Rotation around Z-Axis"));

    for (QLineEdit* edit : {lineEditDX, lineEditDY, lineEditDZ, lineEditRotX, lineEditRotY})
        edit->setMinimumWidth(170);
    gridTranslation->addWidget(labelTransformation, 0, 0, 1, 3);
    gridTranslation->addWidget(toolButtonHelpTransformation, 0, 3, Qt::AlignRight);
    auto* mode = new QHBoxLayout;
    mode->addWidget(labelMoveRefPoint, 1);
    mode->addWidget(toolButtonTranslationMode);
    gridTranslation->addLayout(mode, 1, 0);
    gridTranslation->addWidget(lineEditDX, 1, 1);
    gridTranslation->addWidget(lineEditDY, 1, 2);
    gridTranslation->addWidget(lineEditDZ, 1, 3);
    gridTranslation->addWidget(labelRotXY, 2, 0);
    gridTranslation->addWidget(lineEditRotX, 2, 1);
    gridTranslation->addWidget(lineEditRotY, 2, 2);
    gridTranslation->addWidget(labelRotZ, 3, 0);
    gridTranslation->addWidget(doubleSpinBoxRotation, 3, 1);
    // The three number columns share the spare width equally; the label column has no stretch and
    // keeps the width it needs.
    for (int numberColumn = 1; numberColumn <= 3; ++numberColumn)
        gridTranslation->setColumnStretch(numberColumn, 1);
    column->addWidget(frameTranslation);

    dotted_line = new QFrame(frameSettings);
    dotted_line->setObjectName(QStringLiteral("dotted_line"));
    dotted_line->setFrameShape(QFrame::HLine);
    dotted_line->setStyleSheet(QStringLiteral("border-top: 1px dotted #999999;"));
    column->addWidget(dotted_line);

    framePointFile = new QFrame(frameSettings);
    framePointFile->setObjectName(QStringLiteral("framePointFile"));
    auto* pointRow = new QHBoxLayout(framePointFile);
    labelPointFile = namedLabel(tr("Point File:"), framePointFile, "labelPointFile");
    lineEditPointFile = new QLineEdit(framePointFile);
    lineEditPointFile->setObjectName(QStringLiteral("lineEditPointFile"));
    toolButtonBrowseFile
        = toolButton(framePointFile, "toolButtonBrowseFile", QStringLiteral("..."), QString());
    pointRow->addWidget(labelPointFile);
    pointRow->addWidget(lineEditPointFile, 1);
    pointRow->addWidget(toolButtonBrowseFile);
    column->addWidget(framePointFile);

    setupFrame(dialog, "ImportREBDialog", tr("Import REB file ..."), frameSettings);
    // Built after setupFrame, which supplies the log, the check box and the buttons at the end of
    // the list. Each neighbouring pair is linked in turn, so the 14 widgets need 13 calls and the
    // loop starts at 1. A new field goes into the list at its place in the tab sequence.
    const QList<QWidget*> order {toolButtonHelpTransformation, toolButtonTranslationMode,
        lineEditDX, lineEditDY, lineEditDZ, lineEditRotX, lineEditRotY, doubleSpinBoxRotation,
        lineEditPointFile, toolButtonBrowseFile, textBrowserLog, checkBoxApplyToAll, pushButtonOpen,
        pushButtonCancel};
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

ImportREBDialog::ImportREBDialog(datamodelREB::Factory* factory, const QString& fileName)
    : ImportDialogFrame(factory->options, fileName, tr("Import REB File"))
    , m_factory(factory)
    , m_locale(basicGui::coordinateLocale())
{
    m_ui.setupUi(this);
    // The number fields and the angle show and read numbers in the user's own form.
    setLocale(m_locale);
    setUpFrame(&m_ui);
    showFileName();
    // The popup is a window without a parent, so no Qt object deletes it and the destructor has
    // to. It must exist before initFromOptions, because showOptions sets its page.
    m_helpPopup = new basicGui::HelpTransformationWidget(nullptr, Qt::Popup);
    connect(m_ui.toolButtonHelpTransformation, &QToolButton::clicked, this,
        &ImportREBDialog::showHelpTransformation);
    connect(m_ui.toolButtonTranslationMode, &QToolButton::clicked, this,
        &ImportREBDialog::toggleTranslationMode);
    // editingFinished comes when Enter is pressed or the field loses focus, not at each keystroke,
    // so a half-typed number is not reformatted under the cursor. setText does not emit it, so the
    // rewriting in showOptions does not start another update.
    for (QLineEdit* edit :
        {m_ui.lineEditDX, m_ui.lineEditDY, m_ui.lineEditDZ, m_ui.lineEditRotX, m_ui.lineEditRotY})
        connect(edit, &QLineEdit::editingFinished, this, &ImportREBDialog::updateOptions);
    connect(
        m_ui.toolButtonBrowseFile, &QToolButton::clicked, this, &ImportREBDialog::browsePointFile);
    initFromOptions();
}

ImportREBDialog::~ImportREBDialog()
{
    delete m_helpPopup;
}

// Only the last suffix is exchanged: "/data/site.v2.d11" gives "/data/site.v2.d45". The path is
// built without checking that the file exists; the callers do that where it matters.
QString ImportREBDialog::siblingPointFile() const
{
    const QFileInfo info(fileName());
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".d45");
}

void ImportREBDialog::markPointFile(bool missing)
{
    if (missing) {
        // The hint is visible only while the field is empty. It may therefore stay set when the
        // mark is removed, since a chosen path covers it.
        m_ui.lineEditPointFile->setPlaceholderText(tr("Choose file with point data!"));
        m_ui.lineEditPointFile->setStyleSheet(QLatin1String(redFrame));
    } else {
        m_ui.lineEditPointFile->setStyleSheet(QString());
    }
}

// The point file shown is the one beside this file or none. A path that an earlier file left in
// the options is not put into the field, and updateOptions later overwrites it with the field's
// text.
void ImportREBDialog::initFromOptions()
{
    m_ui.checkBoxApplyToAll->setChecked(options().applyToAll != 0);
    const bool pointFile = QFileInfo(fileName()).suffix().toLower() == QLatin1String("d45");
    if (!pointFile) {
        const QString sibling = siblingPointFile();
        const bool found = QFileInfo(sibling).isFile();
        if (found)
            m_ui.lineEditPointFile->setText(sibling);
        markPointFile(!found);
    }
    // A point file needs no other point file.
    m_ui.framePointFile->setEnabled(!pointFile);
    showOptions();
}

// Displays the stored values without changing them. It therefore also serves to switch the meaning
// of the three translation fields, with their label, tool tips and help page kept in step.
void ImportREBDialog::showOptions()
{
    const domainBim::ImportOptions& current = options();
    const auto show = [this](QLineEdit* edit, double value) {
        edit->setText(basicGui::coordinateText(m_locale, value));
    };
    // Adding to 0.0 keeps a zero offset from showing as -0.
    const double sign = m_translationMode ? 1.0 : -1.0;
    // The offset is stored as the reference point that goes to the origin; a displacement is its
    // negative. A stored x of 500 shows as 500 in reference point mode and as -500 under "Move by
    // dX/dY/dZ", since moving the point at 500 to 0 is a shift by -500.
    show(m_ui.lineEditDX, 0.0 + sign * current.offset.x);
    show(m_ui.lineEditDY, 0.0 + sign * current.offset.y);
    show(m_ui.lineEditDZ, 0.0 + sign * current.offset.z);
    if (m_translationMode) {
        m_ui.labelMoveRefPoint->setText(tr("(X/Y/Z) to Origin"));
        m_ui.lineEditDX->setToolTip(tr("Reference Point X-Coordinate"));
        m_ui.lineEditDY->setToolTip(tr("Reference Point Y-Coordinate"));
        m_ui.lineEditDZ->setToolTip(tr("Reference Point Z-Coordinate"));
        m_helpPopup->setPage(0);
    } else {
        m_ui.labelMoveRefPoint->setText(tr("Move by dX/dY/dZ"));
        m_ui.lineEditDX->setToolTip(tr("Translation dX"));
        m_ui.lineEditDY->setToolTip(tr("Translation dY"));
        m_ui.lineEditDZ->setToolTip(tr("Translation dZ"));
        m_helpPopup->setPage(1);
    }
    show(m_ui.lineEditRotX, current.rotationPoint.x);
    show(m_ui.lineEditRotY, current.rotationPoint.y);
    m_ui.doubleSpinBoxRotation->setValue(current.rotationAngle);
}

// Runs after an edit of a coordinate field and again on Open. The angle, the point file and "Apply
// to all" have no connection of their own here, so they are picked up by whichever of these calls
// comes next.
void ImportREBDialog::updateOptions()
{
    domainBim::ImportOptions& current = options();
    current.applyToAll = m_ui.checkBoxApplyToAll->isChecked() ? 1 : 0;
    current.pointFile = m_ui.lineEditPointFile->text();
    // Only a path that names no existing file is marked. An empty field loses its mark here;
    // whether it may stay empty is decided in prepareImport.
    markPointFile(!current.pointFile.isEmpty() && !QFileInfo(current.pointFile).isFile());

    const auto read = [this](const QLineEdit* edit) {
        return basicGui::coordinateValue(m_locale, edit->text());
    };
    // The sign is its own inverse, so the same factor serves reading and showing: dX of 12,5 in
    // displacement mode is stored as -12.5, and showOptions turns it back into 12,5. The factor
    // must stay the same in both methods, or each update would flip the translation.
    const double sign = m_translationMode ? 1.0 : -1.0;
    current.offset = geometry3D::Point(0.0 + sign * read(m_ui.lineEditDX),
        0.0 + sign * read(m_ui.lineEditDY), 0.0 + sign * read(m_ui.lineEditDZ));
    // The rotation is about the Z axis, so the point needs no height and z is stored as 0.
    current.rotationPoint
        = geometry3D::Point(read(m_ui.lineEditRotX), read(m_ui.lineEditRotY), 0.0);
    current.setRotationAngle(m_ui.doubleSpinBoxRotation->value());
    // Writes the stored numbers back, so that the fields show them in the locale's form whatever
    // way they were typed.
    showOptions();
}

void ImportREBDialog::toggleTranslationMode()
{
    m_translationMode = !m_translationMode;
    showOptions();
}

void ImportREBDialog::showHelpTransformation()
{
    // Going left by the popup's own width puts its right edge at the button's left edge, 10 pixels
    // below the button's top. A popup 400 wide over a button at x 900 starts at x 500.
    m_helpPopup->move(
        m_ui.toolButtonHelpTransformation->mapToGlobal(QPoint(-m_helpPopup->width(), 10)));
    m_helpPopup->show();
}

void ImportREBDialog::browsePointFile()
{
    const QString chosen = basicGui::prompts().openFileName(
        this, QString(), QFileInfo(fileName()).path(), QStringLiteral("REB Point Data (*.d45);;"));
    // An empty answer means that nothing was chosen, so the field and its mark stay as they are.
    if (chosen.isEmpty())
        return;
    // setText runs no slot, so the path reaches the options with the next updateOptions, at the
    // latest when Open is pressed. The mark is removed directly for the same reason.
    m_ui.lineEditPointFile->setText(chosen);
    m_ui.lineEditPointFile->setStyleSheet(QString());
}

bool ImportREBDialog::prepareImport()
{
    // Has to come first, because the test below reads the point file from the options and not from
    // the field.
    updateOptions();
    if (fileName().endsWith(QLatin1String("45")) || !options().pointFile.isEmpty())
        return true;
    // Names the file that was looked for, so the user knows what to supply; the false below leaves
    // the dialog open for that.
    basicGui::warning(this, tr("Import REB File"),
        tr("Not matching point file %1 found.").arg(QDir::toNativeSeparators(siblingPointFile()))
            + QLatin1Char('\n')
            + tr("Please choose point file which keeps point data for lines and meshes!"));
    return false;
}

void ImportREBDialog::prepareBatchImport()
{
    // A point file carries its own points, so the options are left alone.
    if (QFileInfo(fileName()).suffix().toLower() == QLatin1String("d45"))
        return;
    const QString sibling = siblingPointFile();
    // Written straight to the options, because the batch run does not read the field. When there
    // is no file beside this one, the point file already in the options stays in force.
    if (QFileInfo(sibling).isFile())
        options().pointFile = sibling;
}

int ImportREBDialog::importFile()
{
    // The reader is local to the run. The transformation and the point file are not passed as
    // arguments; they are in the options of the factory handed over.
    datamodelREB::DataREB reader;
    return reader.importFile(m_factory, fileName(), this);
}

void ImportREBDialog::deleteModel()
{
    m_factory->deleteModel();
}

int execImportDialog(datamodelREB::Factory* factory, const QString& fileName, int& importResult)
{
    ImportREBDialog dialog(factory, fileName);
    return datamodelBoqGui::runImportDialog(dialog, importResult);
}

} // namespace datamodelREBGui
