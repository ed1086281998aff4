/*
 * Builds the dialog in code, reads its answers and settles a clash of names. The constructor lets
 * Widgets create the controls, connects the two buttons and then fills in the initial state.
 * askCreateViewpoint runs the dialog, collects the answers through its getters once it is
 * accepted, and only then compares the name with the existing ones. The caller's answers are
 * written as the last step, so a cancelled dialog leaves them untouched.
 */
#include "createviewpointdialog.h"

#include <basic/textutils.h>
#include <basicGui/promptservice.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSet>
#include <QSpacerItem>

namespace xqtglGui {

namespace {

// The fixed context lets the free helpers and Widgets share one set of translations; a text
// without a translation comes back unchanged.
QString translated(const char* text)
{
    return QCoreApplication::translate("CreateViewpointDialog", text);
}

QLabel* label(QWidget* parent, const char* objectName, const char* text, int minimumHeight)
{
    auto* result = new QLabel(translated(text), parent);
    result->setObjectName(QLatin1String(objectName));
    result->setMinimumHeight(minimumHeight);
    return result;
}

QCheckBox* checkBox(QWidget* parent, const char* objectName)
{
    auto* result = new QCheckBox(parent);
    result->setObjectName(QLatin1String(objectName));
    return result;
}

} // namespace

// Holds plain pointers to the controls that are needed after construction. They are null until
// setUp has run, and the Qt parents own the controls, so destroying this struct deletes none of
// them.
struct CreateViewpointDialog::Widgets
{
    QLineEdit* lineEditName = nullptr;
    QCheckBox* checkBoxSaveVisible = nullptr;
    QCheckBox* checkBoxSaveSelected = nullptr;
    QFrame* frameSaveDimensions = nullptr;
    QCheckBox* checkBoxSaveDimensioning = nullptr;
    QPushButton* pushButtonOK = nullptr;
    QPushButton* pushButtonCancel = nullptr;

    void setUp(QDialog* dialog);

private:
    static QFrame* header(QDialog* dialog);
    QFrame* body(QDialog* dialog);
    QFrame* buttons(QDialog* dialog);
};

void CreateViewpointDialog::Widgets::setUp(QDialog* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CreateViewpointDialog"));
    dialog->setWindowTitle(translated("Create Viewpoint"));
    dialog->resize(462, 244);
    auto* grid = new QGridLayout(dialog);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    // The frames are built in this order on purpose to keep: Qt's default tab order follows
    // creation, so the focus goes from the name through the check boxes to Create and Cancel.
    grid->addWidget(header(dialog), 0, 0);
    grid->addWidget(body(dialog), 1, 0);
    grid->addWidget(buttons(dialog), 2, 0);
}

QFrame* CreateViewpointDialog::Widgets::header(QDialog* dialog)
{
    auto* frame = new QFrame(dialog);
    frame->setObjectName(QStringLiteral("frameHeader"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFixedHeight(48);
    // The selector finds the frame by its object name, so both must change together. Without that
    // name the border would also reach the labels, because QLabel derives from QFrame.
    frame->setStyleSheet(
        QStringLiteral("QFrame#frameHeader { background-color: white; border: none;"
                       " border-bottom: 1px solid #cccccc; }"
                       " QLabel { background: transparent; border: none; }"));
    auto* grid = new QGridLayout(frame);
    grid->setObjectName(QStringLiteral("gridLayoutFrameHeader"));
    grid->setContentsMargins(6, 6, 6, 6);
    auto* icon = new QLabel(frame);
    icon->setObjectName(QStringLiteral("labelHeaderIcon"));
    icon->setFixedSize(32, 32);
    icon->setScaledContents(true);
    icon->setPixmap(QPixmap(QStringLiteral(":/view/Resources/view/telescope_32x32.png")));
    grid->addWidget(icon, 0, 0);
    auto* title = label(frame, "labelHeader", "Create Viewpoint", 0);
    // font() gives read-only access, so a copy is made bold and set back; family and size stay as
    // inherited.
    QFont bold = title->font();
    bold.setBold(true);
    bold.setWeight(75);
    title->setFont(bold);
    grid->addWidget(title, 0, 1);
    // The expanding spacer takes the spare width and keeps icon and title at the left.
    grid->addItem(new QSpacerItem(142, 45, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    return frame;
}

QFrame* CreateViewpointDialog::Widgets::body(QDialog* dialog)
{
    auto* frame = new QFrame(dialog);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setStyleSheet(QStringLiteral("QFrame#frame { background-color: white; }"));
    auto* grid = new QGridLayout(frame);
    grid->setObjectName(QStringLiteral("gridLayout_2"));

    // Column 0 is for the check boxes, column 1 for the captions and column 2 for the name field,
    // which is why the separator and the dimensioning row span three columns.
    grid->addWidget(label(frame, "label", "Name", 0), 0, 1);
    lineEditName = new QLineEdit(frame);
    lineEditName->setObjectName(QStringLiteral("lineEditName"));
    lineEditName->setMinimumHeight(24);
    grid->addWidget(lineEditName, 0, 2);

    auto* line = new QFrame(frame);
    line->setObjectName(QStringLiteral("line_2"));
    line->setMinimumHeight(10);
    // The separator is drawn as the dotted top border of an otherwise invisible frame; the margin
    // of 5 moves it to about the middle of the minimum height of 10.
    line->setStyleSheet(QStringLiteral("QFrame#line_2 { background: transparent; border: none;"
                                       " border-top: 1px dotted #444444; margin-top: 5px; }"));
    grid->addWidget(line, 1, 0, 1, 3);

    checkBoxSaveVisible = checkBox(frame, "checkBoxSaveVisible");
    checkBoxSaveVisible->setMinimumWidth(24);
    grid->addWidget(checkBoxSaveVisible, 2, 0);
    grid->addWidget(label(frame, "label_2", "Save Visible Elements", 24), 2, 1);
    checkBoxSaveSelected = checkBox(frame, "checkBoxSaveSelected");
    grid->addWidget(checkBoxSaveSelected, 3, 0);
    grid->addWidget(label(frame, "label_3", "Save Selected Elements", 24), 3, 1);

    // The box and its caption sit in a frame of their own, so the constructor can hide the whole
    // row with one call.
    frameSaveDimensions = new QFrame(frame);
    frameSaveDimensions->setObjectName(QStringLiteral("frameSaveDimensions"));
    frameSaveDimensions->setFrameShape(QFrame::StyledPanel);
    auto* dimensions = new QGridLayout(frameSaveDimensions);
    dimensions->setObjectName(QStringLiteral("gridLayout_3"));
    const QMargins margins = dimensions->contentsMargins();
    // This row has its own grid, so the columns of the outer one do not align it. Dropping the
    // left margin and fixing the box at 24, the minimum width of the first box above, brings its
    // caption close to the others.
    dimensions->setContentsMargins(0, 0, margins.right(), 0);
    checkBoxSaveDimensioning = checkBox(frameSaveDimensions, "checkBoxSaveDimensioning");
    checkBoxSaveDimensioning->setFixedWidth(24);
    dimensions->addWidget(checkBoxSaveDimensioning, 0, 0);
    dimensions->addWidget(
        label(frameSaveDimensions, "label_4", "Save Dimensioning Items", 24), 0, 1);
    grid->addWidget(frameSaveDimensions, 5, 0, 1, 3);

    // The spacer takes up the spare height below the rows, so they stay together at the top when
    // the dialog grows.
    grid->addItem(
        new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 6, 1, 1, 2);
    return frame;
}

QFrame* CreateViewpointDialog::Widgets::buttons(QDialog* dialog)
{
    auto* frame = new QFrame(dialog);
    frame->setObjectName(QStringLiteral("frame_2"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setStyleSheet(QStringLiteral(
        "QFrame#frame_2 { background-color: #f3f3f3; padding: 2px; border: none; }"));
    auto* row = new QHBoxLayout(frame);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(4);
    row->setContentsMargins(4, 4, 4, 4);
    // No button is set as the default, so QDialog picks the first push button in the focus chain.
    // Created before Cancel, this one answers the Return key.
    pushButtonOK = new QPushButton(translated("Create"), frame);
    pushButtonOK->setObjectName(QStringLiteral("pushButtonOK"));
    row->addWidget(pushButtonOK);
    row->addItem(new QSpacerItem(203, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButtonCancel = new QPushButton(translated("Cancel"), frame);
    pushButtonCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    row->addWidget(pushButtonCancel);
    return frame;
}

CreateViewpointDialog::CreateViewpointDialog(
    QWidget* parent, const CreateViewpointDialogOptions* options, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_widgets(std::make_unique<Widgets>())
{
    // This must come first, as the lines below use the pointers it sets.
    m_widgets->setUp(this);
    connect(m_widgets->pushButtonOK, &QPushButton::clicked, this,
        &CreateViewpointDialog::onCreateViewpoint);
    connect(
        m_widgets->pushButtonCancel, &QPushButton::clicked, this, &CreateViewpointDialog::onCancel);
    const CreateViewpointDialogOptions defaults;
    // Null options mean the defaults of the struct. The reference binds to either object without a
    // copy, and both outlive its use here.
    const CreateViewpointDialogOptions& initial = options ? *options : defaults;
    m_widgets->checkBoxSaveSelected->setChecked(initial.saveSelected);
    m_widgets->checkBoxSaveVisible->setChecked(initial.saveVisible);
    m_widgets->frameSaveDimensions->setVisible(initial.showDimensioning);
    // Set even when the row is hidden, so the caller's initial value then comes back unchanged as
    // the answer.
    m_widgets->checkBoxSaveDimensioning->setChecked(initial.saveDimensioning);
}

// Defined here, where Widgets is a complete type, because the unique_ptr needs that to delete it.
CreateViewpointDialog::~CreateViewpointDialog() = default;

QString CreateViewpointDialog::name() const
{
    return m_widgets->lineEditName->text();
}

bool CreateViewpointDialog::saveVisible() const
{
    return m_widgets->checkBoxSaveVisible->isChecked();
}

bool CreateViewpointDialog::saveSelected() const
{
    return m_widgets->checkBoxSaveSelected->isChecked();
}

bool CreateViewpointDialog::saveDimensioning() const
{
    return m_widgets->checkBoxSaveDimensioning->isChecked();
}

void CreateViewpointDialog::onCreateViewpoint()
{
    // The name is not checked here; askCreateViewpoint looks for a clash after the dialog has
    // closed.
    accept();
}

void CreateViewpointDialog::onCancel()
{
    reject();
}

bool askCreateViewpoint(QWidget* parent, const CreateViewpointDialogOptions& options,
    const QStringList& existingNames, CreateViewpointAnswers* answers)
{
    // Naming the hints replaces Qt's default set for dialogs, so no context help button is
    // requested.
    CreateViewpointDialog dialog(parent, &options, Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    if (basicGui::prompts().runDialog(&dialog) != QDialog::Accepted)
        return false;
    CreateViewpointAnswers result;
    result.name = dialog.name();
    result.saveVisible = dialog.saveVisible();
    result.saveSelected = dialog.saveSelected();
    result.saveDimensioning = dialog.saveDimensioning();
    if (existingNames.contains(result.name)) {
        // arg() is applied once and to the first sentence alone, so a name that itself contains %1
        // is shown as typed.
        const QString question = translated("Viewpoint [%1] already exists.").arg(result.name)
            + QLatin1Char('\n') + translated("Overwrite existing viewpoint?")
            + QLatin1String("\n\n")
            + translated("Otherwise a new Viewpoint with a new name will be created.");
        const QMessageBox::StandardButton answer
            = basicGui::question(parent, translated("Create Viewpoint"), question,
                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        // Every answer other than No counts as consent to overwrite, and the name then stays as
        // entered.
        result.overwrite = answer != QMessageBox::No;
        if (!result.overwrite) {
            const QSet<QString> taken(existingNames.cbegin(), existingNames.cend());
            // With "View" and "View~(2)" taken, "View" becomes "View~(3)".
            result.name = basic::makeUniqueName(result.name, taken, QLatin1Char('~'));
        }
    }
    // A caller that passes null learns just whether the dialog was accepted.
    if (answers)
        *answers = result;
    return true;
}

} // namespace xqtglGui
