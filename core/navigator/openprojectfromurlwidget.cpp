/*
 * Builds the form for a project download and serves as the progress receiver of that download.
 * Opening passes the two field texts and this window to the project, whose texts come back through
 * message, error and status into one footer label. Cancelling works through a shared flag: the
 * slot sets it, isCanceled() reports it to the download, and the next show event clears it. The
 * Open button is disabled when a download starts and enabled again by showing the window or
 * choosing a folder.
 */
#include "openprojectfromurlwidget.h"

#include "navigatorproject.h"

#include <basicGui/promptservice.h>

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

namespace velmarCoreGui {

namespace {

// Uses a fixed context without the namespace, which differs from the one that tr() uses in this
// class. New form texts belong under the same context to be found with the others.
QString formText(const char* text)
{
    return QCoreApplication::translate("OpenProjectFromUrlWidget", text);
}

} // namespace

OpenProjectFromUrlWidget::OpenProjectFromUrlWidget(
    velmarCore::NavigatorProject* project, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_project(project)
{
    setObjectName(QStringLiteral("OpenProjectFromUrlWidget"));
    setWindowTitle(formText("Open Project from URL"));
    resize(586, 162);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("frameHeader"));
    header->setFixedHeight(48);
    header->setStyleSheet(
        QStringLiteral("QFrame#frameHeader { background: white; border: 1px solid #cccccc; } "
                       "QLabel { background: none; border: none; }"));
    auto* headerLayout = new QHBoxLayout(header);
    // Keeps the style's side margins but drops the top and bottom ones, so that the icon of up to
    // 32 pixels fits into the fixed height of 48.
    headerLayout->setContentsMargins(
        headerLayout->contentsMargins().left(), 0, headerLayout->contentsMargins().right(), 0);
    auto* icon = new QLabel(header);
    icon->setObjectName(QStringLiteral("label"));
    icon->setMaximumSize(32, 32);
    icon->setScaledContents(true);
    icon->setPixmap(
        QPixmap(QStringLiteral(":/opensave/Resources/opensave/cloud_network_32x32.png")));
    auto* caption
        = new QLabel(QStringLiteral("<b>%1</b>").arg(formText("Open Project from URL")), header);
    caption->setObjectName(QStringLiteral("label_3"));
    headerLayout->addWidget(icon);
    headerLayout->addWidget(caption);
    headerLayout->addStretch();
    grid->addWidget(header, 0, 0);

    auto* fields = new QFrame(this);
    fields->setObjectName(QStringLiteral("frame"));
    // Limits the white background to this frame by its object name, so the fields and labels
    // inside keep their own look. Renaming the frame would switch the rule off.
    fields->setStyleSheet(QStringLiteral("QFrame#frame { background: white; }"));
    auto* fieldsLayout = new QGridLayout(fields);
    auto* urlLabel = new QLabel(formText("URL"), fields);
    urlLabel->setObjectName(QStringLiteral("label_2"));
    m_lineEditUrl = new QLineEdit(formText("http://"), fields);
    m_lineEditUrl->setObjectName(QStringLiteral("lineEditUrl"));
    auto* folderLabel = new QLabel(formText("Output Directory"), fields);
    folderLabel->setObjectName(QStringLiteral("label_4"));
    m_lineEditOutputDirectory = new QLineEdit(fields);
    m_lineEditOutputDirectory->setObjectName(QStringLiteral("lineEditOutputDirectory"));
    auto* choose = new QPushButton(QStringLiteral("..."), fields);
    choose->setObjectName(QStringLiteral("pushButtonChooseOutputDirectory"));
    choose->setMaximumWidth(24);
    fieldsLayout->addWidget(urlLabel, 0, 0);
    fieldsLayout->addWidget(m_lineEditUrl, 0, 1);
    fieldsLayout->addWidget(folderLabel, 1, 0);
    fieldsLayout->addWidget(m_lineEditOutputDirectory, 1, 1);
    fieldsLayout->addWidget(choose, 1, 2);
    grid->addWidget(fields, 1, 0);

    auto* footer = new QFrame(this);
    footer->setObjectName(QStringLiteral("frame_2"));
    footer->setStyleSheet(QStringLiteral("QFrame#frame_2 { background: #f3f3f3; }"));
    // The fixed vertical policy keeps the footer at its natural height. As the header's height is
    // fixed too, extra window height goes to the fields in the middle.
    footer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* footerLayout = new QHBoxLayout(footer);
    m_labelProgress = new QLabel(QStringLiteral("..."), footer);
    m_labelProgress->setObjectName(QStringLiteral("labelProgress"));
    // Plain text shows incoming lines literally. By default a QLabel guesses the format, and a
    // line containing tags could be rendered as markup.
    m_labelProgress->setTextFormat(Qt::PlainText);
    // Reserves room so that short texts do not make the label shrink to a few pixels.
    m_labelProgress->setMinimumWidth(250);
    m_pushButtonOpen = new QPushButton(formText("Open"), footer);
    m_pushButtonOpen->setObjectName(QStringLiteral("pushButtonOpen"));
    auto* cancel = new QPushButton(formText("Cancel"), footer);
    cancel->setObjectName(QStringLiteral("pushButtonCancel"));
    footerLayout->addWidget(m_labelProgress);
    footerLayout->addStretch();
    footerLayout->addWidget(m_pushButtonOpen);
    footerLayout->addWidget(cancel);
    grid->addWidget(footer, 2, 0);

    connect(
        choose, &QPushButton::clicked, this, &OpenProjectFromUrlWidget::slotChooseOutputDirectory);
    connect(cancel, &QPushButton::clicked, this, &OpenProjectFromUrlWidget::slotCancel);
    connect(m_pushButtonOpen, &QPushButton::clicked, this, &OpenProjectFromUrlWidget::slotOpen);
    // Enter in the URL field runs the same slot as the Open button.
    connect(m_lineEditUrl, &QLineEdit::returnPressed, this, &OpenProjectFromUrlWidget::slotOpen);
}

// The fraction is dropped because the window has no bar; progress is visible only as text.
void OpenProjectFromUrlWidget::setProgress(double)
{
}

void OpenProjectFromUrlWidget::message(const QString& text)
{
    m_labelProgress->setText(text);
}

// Errors share the label with ordinary messages and look the same, so an error stays readable only
// until the next text arrives.
void OpenProjectFromUrlWidget::error(const QString& text)
{
    m_labelProgress->setText(text);
}

void OpenProjectFromUrlWidget::status(const QString& text)
{
    m_labelProgress->setText(text);
}

// Clears the cancel flag left by an earlier slotCancel; otherwise isCanceled() would still return
// true for the next download. The texts of both fields are kept from the last use.
void OpenProjectFromUrlWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_pushButtonOpen->setEnabled(true);
    m_canceled = false;
}

void OpenProjectFromUrlWidget::slotOpen()
{
    // Disabled before the call, so that a second click cannot start another download while this
    // one runs. This slot does not enable it again.
    m_pushButtonOpen->setEnabled(false);
    // The project gets this window as its progress object, so the window must exist for as long as
    // the download reports to it.
    m_project->downloadProject(
        QUrl(m_lineEditUrl->text()), m_lineEditOutputDirectory->text(), this, true, true);
}

void OpenProjectFromUrlWidget::slotCancel()
{
    // Only sets a flag; the download ends when it next asks isCanceled(). Hiding does not destroy
    // the window, so it can still receive texts in the meantime.
    m_canceled = true;
    hide();
}

void OpenProjectFromUrlWidget::slotChooseOutputDirectory()
{
    // The prompt starts in the user's documents folder, not in the folder already entered.
    m_lineEditOutputDirectory->setText(
        basicGui::prompts().existingDirectory(this, tr("Choose Output Directory"),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    // Lets the user try again with another folder without closing and showing the window.
    m_pushButtonOpen->setEnabled(true);
}

} // namespace velmarCoreGui
