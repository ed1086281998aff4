/*
 * Builds the window in code as three stacked frames, header, message area and footer, in a
 * single-column grid. The constructor makes all widgets and connects the two footer buttons to
 * slots that end the dialog as accepted or rejected. The dialog itself neither opens a project nor
 * touches a lock: the caller fills in the message beforehand and reads the result and the check
 * box afterwards.
 */
#include "openprojectdialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmarCoreGui {

namespace {

// Looks texts up under a fixed, unqualified context. The class's own tr() would use the name with
// its namespace, so translations stored under this context would not be found that way. Without a
// translation the source text is returned.
QString formText(const char* text)
{
    return QCoreApplication::translate("OpenProjectDialog", text);
}

// The parent widget owns the button, so callers need not delete it.
QPushButton* footerButton(
    const QString& name, const QString& text, const QString& toolTip, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    button->setIconSize(QSize(24, 24));
    return button;
}

} // namespace

OpenProjectDialog::OpenProjectDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(QStringLiteral("OpenProjectDialog"));
    setWindowTitle(formText("Open Project"));
    // While the dialog is shown, input to all other windows of the application is blocked.
    setWindowModality(Qt::ApplicationModal);
    resize(621, 301);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("frameHeader"));
    header->setMinimumHeight(90);
    // The selector names the frame because QLabel is itself a QFrame: a plain QFrame rule would
    // draw the border around the labels too. The object name set above must stay equal to the one
    // used here.
    header->setStyleSheet(QStringLiteral(
        "QFrame#frameHeader { background: white; border: none; border-bottom: 1px solid "
        "#cccccc; } QLabel { background: none; border: none; }"));
    auto* headerLayout = new QGridLayout(header);
    headerLayout->setHorizontalSpacing(24);
    auto* picture = new QLabel(header);
    picture->setObjectName(QStringLiteral("labelPicture"));
    picture->setFixedSize(128, 64);
    // Scaling fits the picture to the fixed 128 by 64 area, whatever the size of the pixmap.
    picture->setScaledContents(true);
    picture->setPixmap(QPixmap(QStringLiteral(":/user/Resources/user/users_project_128x64.png")));
    auto* title = new QLabel(formText("Open Project"), header);
    title->setObjectName(QStringLiteral("labelTitle"));
    QFont titleFont = title->font();
    titleFont.setPointSize(12);
    titleFont.setBold(false);
    title->setFont(titleFont);
    headerLayout->addWidget(picture, 1, 0);
    headerLayout->addWidget(title, 1, 1);
    grid->addWidget(header, 0, 0);

    auto* main = new QFrame(this);
    main->setObjectName(QStringLiteral("frameMain"));
    main->setStyleSheet(QStringLiteral("QFrame#frameMain { background: white; }"));
    auto* mainLayout = new QGridLayout(main);
    mainLayout->setSpacing(10);
    mainLayout->setContentsMargins(20, 20, 20, 20);
    auto* warning = new QFrame(main);
    warning->setObjectName(QStringLiteral("frameWarning"));
    auto* warningLayout = new QVBoxLayout(warning);
    warningLayout->setSpacing(0);
    warningLayout->setContentsMargins(0, 0, 0, 0);
    auto* warningIcon = new QLabel(warning);
    warningIcon->setObjectName(QStringLiteral("labelWarningIcon"));
    warningIcon->setFixedSize(64, 64);
    warningIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    warningIcon->setPixmap(
        QPixmap(QStringLiteral(":/infohelp/Resources/infohelp/sign_warning_64x64.png")));
    warningLayout->addWidget(warningIcon);
    // The stretch takes up the spare height below the icon, which keeps it level with the top of
    // the message.
    warningLayout->addStretch();
    // The dots are only a placeholder until the caller sets the message through messageLabel().
    m_labelMessage = new QLabel(QStringLiteral("..."), main);
    m_labelMessage->setObjectName(QStringLiteral("labelMessage"));
    m_labelMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Starts unchecked, so an existing lock is left alone unless the user asks otherwise. Nothing
    // here reacts to the box; its state has to be read by the caller.
    m_checkBoxRemoveLock = new QCheckBox(formText("Remove existing lock"), main);
    m_checkBoxRemoveLock->setObjectName(QStringLiteral("checkBoxRemoveLock"));
    mainLayout->addWidget(warning, 1, 0);
    mainLayout->addWidget(m_labelMessage, 1, 1);
    mainLayout->addWidget(m_checkBoxRemoveLock, 3, 1);
    grid->addWidget(main, 1, 0);

    auto* footer = new QFrame(this);
    footer->setObjectName(QStringLiteral("frameFooter"));
    footer->setStyleSheet(QStringLiteral("QFrame#frameFooter { background: #f3f3f3; padding: 2px; "
                                         "border-top: 1px solid #989898; }"));
    auto* footerLayout = new QGridLayout(footer);
    footerLayout->setSpacing(4);
    // The empty first column takes all spare width and pushes both buttons to the right edge.
    footerLayout->setColumnStretch(0, 1);
    m_pushButtonContinue = footerButton(QStringLiteral("pushButtonContinue"), formText("Continue"),
        formText("Open project"), footer);
    // A local pointer is enough, since the footer owns the button and nobody outside needs it; the
    // Continue button is a member because continueButton() hands it out.
    auto* cancel = footerButton(QStringLiteral("pushButtonCancel"), formText("Cancel"),
        formText("Do not open project"), footer);
    footerLayout->addWidget(m_pushButtonContinue, 0, 2);
    footerLayout->addWidget(cancel, 0, 3);
    grid->addWidget(footer, 2, 0);

    connect(
        m_pushButtonContinue, &QPushButton::clicked, this, &OpenProjectDialog::onContinueClicked);
    connect(cancel, &QPushButton::clicked, this, &OpenProjectDialog::onCancelClicked);
}

// Closes the dialog with the result Accepted. The check box keeps its state, so it can still be
// read afterwards.
void OpenProjectDialog::onContinueClicked()
{
    accept();
}

// Ends with Rejected, the same result as Escape or the window's close button, so a caller needs
// just one test for all three.
void OpenProjectDialog::onCancelClicked()
{
    reject();
}

} // namespace velmarCoreGui
