/*
 * Builds the widgets that the import forms have in common and gives each form helpers to place
 * them. A form's setupUi calls the helpers in turn; they create named widgets, store the ones a
 * dialog needs in the public pointers of ImportFormBase, and either add them to a layout passed in
 * or return them for the form to place. Those pointers are null until the matching helper has run.
 * They do not own anything: every widget gets a Qt parent and is deleted with it. No signals are
 * connected here, so the behaviour of the fields is up to the dialog that uses the form.
 */
#include "importformbase.h"

#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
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

namespace datamodelZriGui {

namespace {

// Makes a right-aligned text field that starts at "0.0". No validator is set here, so until one is
// attached the field takes any text, and whoever reads it has to convert it to a number.
QLineEdit* createNumberEdit(QWidget* parent, const char* name, const QString& toolTip)
{
    auto* edit = named(new QLineEdit(QStringLiteral("0.0"), parent), name);
    edit->setToolTip(toolTip);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

} // namespace

// Stacks header, body and button row in one column without outer margins, so that the header
// reaches the dialog's edges; the body brings its own side margins of 9.
void ImportSettingsForm::setupUi(
    QDialog* dialog, const QString& windowTitle, const QString& headerText)
{
    dialog->setWindowTitle(windowTitle);
    dialog->resize(701, 601);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(createHeader(dialog, headerText));

    auto* body = new QVBoxLayout;
    body->setContentsMargins(9, 0, 9, 0);
    auto* settings = named(new QFrame(dialog), "frameSettings");
    auto* settingsColumn = new QVBoxLayout(settings);
    addNamespaceGroup(settings, settingsColumn);
    QFrame* dotted = createLine(settings);
    dotted->setStyleSheet(QStringLiteral("border-top: 1px dotted #999999;"));
    settingsColumn->addWidget(dotted);
    addTransformationGroup(settings, settingsColumn);
    body->addWidget(settings);

    // Has to come before the next three lines: it fills the pointers that they add to the layout,
    // which are still null up to here.
    createLogWidgets(dialog);
    // The stretch of 1 gives the log the spare height when the dialog grows; the other body
    // widgets keep their natural height.
    body->addWidget(textBrowserLog, 1);
    body->addWidget(labelProgressLine);
    body->addWidget(progressBar);
    column->addLayout(body, 1);
    column->addWidget(createButtonRow(dialog, tr("Apply to all")));
}

QFrame* createLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QCheckBox* createCheckBox(
    QWidget* parent, const char* name, const QString& text, const QString& toolTip)
{
    auto* box = named(new QCheckBox(text, parent), name);
    box->setToolTip(toolTip);
    return box;
}

// An empty text is allowed for buttons that get an icon afterwards, as the toggle button in
// addTransformationGroup does.
QToolButton* createToolButton(
    QWidget* parent, const char* name, const QString& text, const QString& toolTip)
{
    auto* button = named(new QToolButton(parent), name);
    button->setText(text);
    button->setToolTip(toolTip);
    return button;
}

QWidget* ImportFormBase::createHeader(QDialog* dialog, const QString& title)
{
    auto* header = named(new QFrame(dialog), "frameHeader");
    header->setMinimumHeight(64);
    // The first rule picks the frame by its object name, so renaming "frameHeader" would lose the
    // white background and the lower border. The QLabel rule keeps the labels inside from painting
    // over that background.
    header->setStyleSheet(
        QStringLiteral("QFrame#frameHeader { background-color: white; border: none;"
                       " border-bottom: 1px solid #cccccc; }"
                       " QLabel { background: transparent; border: none; }"));
    auto* row = new QHBoxLayout(header);
    auto* texts = new QVBoxLayout;
    texts->addWidget(named(new QLabel(title, header), "labelTitle"));
    labelFileName = named(new QLabel(header), "labelFileName");
    // The label's font is copied, changed and set again, because font() gives read-only access.
    QFont bold = labelFileName->font();
    bold.setBold(true);
    labelFileName->setFont(bold);
    // An explicit minimum overrides the width that the label would claim for its text. Without it,
    // a long file name would force the whole dialog wider; now the text is cut off instead.
    labelFileName->setMinimumWidth(1);
    texts->addWidget(labelFileName);
    row->addLayout(texts, 1);
    // This label has no member pointer. showFormatPicture finds it by the name "labelIcon", so the
    // two strings must stay the same.
    auto* icon = named(new QLabel(header), "labelIcon");
    icon->setPixmap(dialog->style()->standardIcon(QStyle::SP_FileIcon).pixmap(48, 48));
    row->addWidget(icon);
    return header;
}

// Needs a dialog whose header was already built by createHeader. If there is no such label, or the
// resource cannot be loaded as a picture, it changes nothing and the plain file picture stays.
void ImportFormBase::showFormatPicture(QDialog* dialog, const QString& resource)
{
    auto* icon = dialog->findChild<QLabel*>(QStringLiteral("labelIcon"));
    const QPixmap picture(resource);
    if (!icon || picture.isNull())
        return;
    // Fixing the label to the picture's size keeps the layout from squeezing or stretching it: a
    // picture of 64 x 64 gets a label of 64 x 64, in place of the 48 x 48 asked for the file icon.
    icon->setFixedSize(picture.size());
    icon->setPixmap(picture);
}

void ImportFormBase::addNamespaceGroup(QWidget* parent, QVBoxLayout* column)
{
    // tr() in this class looks texts up in the ImportZriDialog context, also when another dialog
    // uses the group, so translations of the shared texts belong there.
    checkBoxNamespace
        = createCheckBox(parent, "checkBoxNamespace", tr("Use user-defined Namespace"),
            tr("Prepend namespace to element IDs. Will be valid for ALL files if option 'Apply to "
               "all' is checked!"));
    checkBoxNamespaceFromFilename
        = createCheckBox(parent, "checkBoxNamespaceFromFilename", tr("Use Filename as Namespace"),
            tr("Prepend namespace to element IDs. Blanks will be replaced by underscores!"));
    lineEditNamespace = named(new QLineEdit(parent), "lineEditNamespace");
    // Starts disabled to match the two check boxes, which both start unticked.
    lineEditNamespace->setEnabled(false);
    auto* grid = new QGridLayout;
    grid->addWidget(checkBoxNamespace, 0, 0);
    grid->addWidget(checkBoxNamespaceFromFilename, 0, 1);
    grid->addWidget(new QLabel(tr("Namespace:"), parent), 1, 0);
    grid->addWidget(lineEditNamespace, 1, 1);
    column->addLayout(grid);
}

// Fills a grid of four columns and returns it so that a form can add cells of its own;
// ImportZriForm puts its unit label into row 1, column 4. Moving the translation row means
// changing that form too.
QGridLayout* ImportFormBase::addTransformationGroup(QWidget* parent, QVBoxLayout* column)
{
    labelMoveRefPoint = named(new QLabel(tr("Move by dX/dY/dZ"), parent), "labelMoveRefPoint");
    toolButtonToggleTranslationMode = createToolButton(
        parent, "toolButtonToggleTranslationMode", QString(), tr("Toggle Translation Mode"));
    toolButtonToggleTranslationMode->setIcon(
        parent->style()->standardIcon(QStyle::SP_BrowserReload));
    toolButtonHelpTransformation = createToolButton(
        parent, "toolButtonHelpTransformation", QStringLiteral("..."), tr("Show Description"));
    lineEditDX = createNumberEdit(parent, "lineEditDX", tr("Translation dX"));
    lineEditDY = createNumberEdit(parent, "lineEditDY", tr("Translation dY"));
    lineEditDZ = createNumberEdit(parent, "lineEditDZ", tr("Translation dZ"));
    lineEditRotX = createNumberEdit(parent, "lineEditRotX", tr("Rotation Point X-Coordinate"));
    lineEditRotY = createNumberEdit(parent, "lineEditRotY", tr("Rotation Point Y-Coordinate"));
    doubleSpinBoxRotation = named(new QDoubleSpinBox(parent), "doubleSpinBoxRotation");
    doubleSpinBoxRotation->setSuffix(QStringLiteral(" \u00b0"));
    // The defaults of a QDoubleSpinBox are two decimals and a range of 0 to 99.99, which would
    // clamp -45 to 0 and 180 to 99.99. With these settings 12.34567 is kept as 12.3457 and 400
    // becomes 360.
    doubleSpinBoxRotation->setDecimals(4);
    doubleSpinBoxRotation->setRange(-360.0, 360.0);
    doubleSpinBoxRotation->setToolTip(tr("Rotation around Z-Axis"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Translation and Rotation:"), parent), 0, 0, 1, 4);
    auto* mode = new QHBoxLayout;
    mode->addWidget(labelMoveRefPoint, 1);
    mode->addWidget(toolButtonToggleTranslationMode);
    mode->addWidget(toolButtonHelpTransformation);
    grid->addLayout(mode, 1, 0);
    grid->addWidget(lineEditDX, 1, 1);
    grid->addWidget(lineEditDY, 1, 2);
    grid->addWidget(lineEditDZ, 1, 3);
    grid->addWidget(new QLabel(tr("Rotation Point (X/Y)"), parent), 2, 0);
    grid->addWidget(lineEditRotX, 2, 1);
    grid->addWidget(lineEditRotY, 2, 2);
    grid->addWidget(new QLabel(tr("Rotation Angle"), parent), 3, 0);
    grid->addWidget(doubleSpinBoxRotation, 3, 1);
    column->addLayout(grid);
    return grid;
}

// Only creates the widgets and puts them into no layout. The caller must add all three afterwards,
// in whatever order it wants.
void ImportFormBase::createLogWidgets(QWidget* parent)
{
    textBrowserLog = named(new QTextBrowser(parent), "textBrowserLog");
    textBrowserLog->setReadOnly(true);
    labelProgressLine = named(new QLabel(parent), "labelProgressLine");
    progressBar = named(new QProgressBar(parent), "progressBar");
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
}

QWidget* ImportFormBase::createButtonRow(QDialog* dialog, const QString& applyToAllText)
{
    auto* footer = new QWidget(dialog);
    auto* row = new QHBoxLayout(footer);
    checkBoxApplyToAll = createCheckBox(footer, "checkBoxApplyToAll", applyToAllText);
    pushButtonOpen = named(new QPushButton(tr("Open"), footer), "pushButtonOpen");
    pushButtonCancel = named(new QPushButton(tr("Cancel"), footer), "pushButtonCancel");
    // Return confirms a number field; it never starts the import or closes the dialog.
    pushButtonOpen->setAutoDefault(false);
    // Push buttons in a QDialog are auto-default unless told otherwise, so both need this call:
    // with only Open switched off, Return would press Cancel.
    pushButtonCancel->setAutoDefault(false);
    row->addWidget(checkBoxApplyToAll);
    row->addStretch(1);
    row->addWidget(pushButtonOpen);
    row->addWidget(pushButtonCancel);
    return footer;
}

} // namespace datamodelZriGui
