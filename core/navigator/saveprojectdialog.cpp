#include "saveprojectdialog.h"

#include <domainDB/databasemodel.h>

#include <basicGui/promptservice.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

namespace velmarCoreGui {

namespace {

template <typename Widget> Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QPushButton* answerButton(const QString& text, const char* name, QWidget* parent)
{
    auto* button = named(new QPushButton(text, parent), name);
    button->setMinimumSize(200, 48);
    return button;
}

} // namespace

SaveProjectDialog::SaveProjectDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(QStringLiteral("SaveProjectDialog"));
    setWindowTitle(tr("Save Project and Comments"));
    setWindowModality(Qt::ApplicationModal);
    resize(851, 563);

    m_labelTitle = named(new QLabel(this), "labelTitle");
    m_labelHeader = named(new QLabel(tr("Comments"), this), "labelHeader");
    m_textEditComment = named(new QTextEdit(this), "textEditComment");
    m_textEditComment->setToolTip(tr("Leave a comment about your last changes to the project"));
    m_textEditComment->document()->setUndoRedoEnabled(true);

    m_frameValid = named(new QFrame(this), "frameValid");
    m_checkBoxHasDate = named(new QCheckBox(m_frameValid), "checkBoxHasDate");
    m_checkBoxHasDate->setChecked(true);
    m_dateEdit = named(new QDateEdit(m_frameValid), "dateEdit");
    m_dateEdit->setCalendarPopup(true);
    auto* validRow = new QHBoxLayout(m_frameValid);
    validRow->setContentsMargins(0, 0, 0, 0);
    validRow->addWidget(m_checkBoxHasDate);
    validRow->addWidget(named(new QLabel(tr("Comment valid till"), m_frameValid), "label"));
    validRow->addWidget(m_dateEdit);
    validRow->addStretch();
    m_frameValid->setEnabled(false);

    m_labelWarning = named(new QLabel(this), "labelWarning");
    m_frameCheckInDatabase = named(new QFrame(this), "frameCheckInDatabase");
    m_pushButtonCheckIn = answerButton(tr("Check In"), "pushButtonCheckIn", m_frameCheckInDatabase);
    m_pushButtonCheckIn->setToolTip(tr("Check in local copy of database to project database"));
    m_labelProgress
        = named(new QLabel(QStringLiteral("..."), m_frameCheckInDatabase), "labelProgress");
    auto* checkInRow = new QHBoxLayout(m_frameCheckInDatabase);
    checkInRow->setContentsMargins(0, 0, 0, 0);
    checkInRow->addWidget(m_pushButtonCheckIn);
    checkInRow->addWidget(m_labelProgress, 1);

    m_pushButtonYes = answerButton(tr("Save Project"), "pushButtonYes", this);
    m_pushButtonYes->setToolTip(tr("Save Project"));
    m_pushButtonNo = answerButton(tr("Don't Save Project"), "pushButtonNo", this);
    m_pushButtonCancel = answerButton(tr(" Cancel "), "pushButtonCancel", this);
    m_pushButtonCancel->setMinimumWidth(160);
    m_pushButtonCancel->setToolTip(tr("Return to Project"));
    m_toolButtonClear = named(new QPushButton(this), "toolButtonClear");
    m_toolButtonClear->setMinimumSize(60, 48);
    m_toolButtonClear->setIconSize(QSize(32, 32));
    m_toolButtonClear->setIcon(
        QIcon(QStringLiteral(":/infohelp/Resources/infohelp/message_delete_32x32.png")));
    m_toolButtonClear->setToolTip(tr("Clear Comments"));
    auto* saveButtons = named(new QFrame(this), "frameSaveButtons");
    saveButtons->setMinimumHeight(48);
    auto* answers = new QHBoxLayout(saveButtons);
    answers->setSpacing(11);
    answers->setContentsMargins(0, 0, 0, 0);
    auto* buttonGroup = named(new QFrame(saveButtons), "frameButtonGroup");
    auto* groupRow = new QHBoxLayout(buttonGroup);
    groupRow->setSpacing(2);
    groupRow->setContentsMargins(0, 0, 0, 0);
    groupRow->addWidget(m_toolButtonClear);
    groupRow->addWidget(m_pushButtonNo);
    groupRow->addWidget(m_pushButtonCancel);
    answers->addStretch();
    answers->addWidget(m_pushButtonYes);
    answers->addWidget(buttonGroup);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_labelTitle, 0, 0, 1, 2);
    grid->addWidget(m_labelHeader, 1, 0, 1, 2);
    grid->addWidget(m_textEditComment, 2, 0, 1, 2);
    grid->addWidget(m_frameValid, 3, 0, 1, 2);
    grid->addWidget(m_labelWarning, 4, 0);
    grid->addWidget(m_frameCheckInDatabase, 4, 1);
    grid->addWidget(saveButtons, 5, 0, 1, 2);

    connect(m_pushButtonYes, &QPushButton::clicked, this, &SaveProjectDialog::onYesClicked);
    connect(m_pushButtonNo, &QPushButton::clicked, this, &SaveProjectDialog::onNoClicked);
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &SaveProjectDialog::onCancelClicked);
    connect(m_toolButtonClear, &QPushButton::clicked, this,
        &SaveProjectDialog::onClearCommentTextClicked);
    connect(m_pushButtonCheckIn, &QPushButton::clicked, this, &SaveProjectDialog::onCheckInClicked);
    connect(
        m_textEditComment, &QTextEdit::textChanged, this, &SaveProjectDialog::onCommentTextChanged);
    connect(m_checkBoxHasDate, &QCheckBox::toggled, m_dateEdit, &QDateEdit::setEnabled);
}

void SaveProjectDialog::setDatabase(domainDB::DataBaseModel* database)
{
    m_database = database;
}

void SaveProjectDialog::message(const QString& text)
{
    m_labelProgress->setText(text);
}

void SaveProjectDialog::status(const QString& text)
{
    m_labelProgress->setText(text);
}

void SaveProjectDialog::onYesClicked()
{
    m_resultCode = Save;
    accept();
}

void SaveProjectDialog::onNoClicked()
{
    m_resultCode = DoNotSave;
    accept();
}

void SaveProjectDialog::onCancelClicked()
{
    m_resultCode = Cancelled;
    reject();
}

void SaveProjectDialog::onClearCommentTextClicked()
{
    if (m_clearedComment.isEmpty()) {
        m_clearedComment = m_textEditComment->toHtml();
        m_textEditComment->clear();
        m_toolButtonClear->setIcon(
            QIcon(QStringLiteral(":/infohelp/Resources/infohelp/message_undo_32x32.png")));
        m_toolButtonClear->setToolTip(tr("Undo Clear Comments"));
        return;
    }
    m_textEditComment->setHtml(m_clearedComment);
    m_clearedComment.clear();
    m_toolButtonClear->setIcon(
        QIcon(QStringLiteral(":/infohelp/Resources/infohelp/message_delete_32x32.png")));
    m_toolButtonClear->setToolTip(tr("Clear Comments"));
}

void SaveProjectDialog::onCommentTextChanged()
{
    const bool hasComment = !m_textEditComment->toPlainText().isEmpty();
    m_labelHeader->setStyleSheet(hasComment
            ? QStringLiteral("QLabel { color: #FF0000; font-weight: bold; }")
            : QStringLiteral("QLabel { color: #AAAAAA; font-weight: normal; }"));
    m_frameValid->setEnabled(hasComment);
    m_pushButtonYes->setText(hasComment ? tr("Save Project\nand Comments") : tr("Save Project"));
    if (hasComment && !m_projectFileName.isEmpty()) {
        m_pushButtonNo->setText(tr("Don't Save Project\nSave Comments Only"));
        m_pushButtonNo->setToolTip(tr("Do not save Project.\nComments are saved."));
    } else {
        m_pushButtonNo->setText(tr("Don't Save Project"));
        m_pushButtonNo->setToolTip(tr("Do not save Project."));
    }
}

void SaveProjectDialog::onCheckInClicked()
{
    if (!m_database) {
        basicGui::information(this, tr("Check-In Properties"), tr("Database is not set!"));
        return;
    }
    int result = 0;
    m_database->checkIn(this, result);
    if (result == 1)
        onDbCheckedIn();
}

void SaveProjectDialog::onDbCheckedIn()
{
    m_labelWarning->hide();
    m_frameCheckInDatabase->hide();
}

} // namespace velmarCoreGui
