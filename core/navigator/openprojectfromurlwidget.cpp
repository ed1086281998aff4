#include "openprojectfromurlwidget.h"

#include "navigatorproject.h"

#include <basicGui/promptservice.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

namespace velmarCoreGui {

namespace {

QLabel* lineLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

OpenProjectFromUrlWidget::OpenProjectFromUrlWidget(
    velmarCore::NavigatorProject* project, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_project(project)
{
    setObjectName(QStringLiteral("OpenProjectFromUrlWidget"));
    setWindowTitle(tr("Open Project from URL"));
    auto* grid = new QGridLayout(this);

    grid->addWidget(new QLabel(tr("URL:"), this), 0, 0);
    m_url = new QLineEdit(this);
    m_url->setObjectName(QStringLiteral("lineEditUrl"));
    grid->addWidget(m_url, 0, 1, 1, 2);

    grid->addWidget(new QLabel(tr("Output folder:"), this), 1, 0);
    m_folder
        = new QLineEdit(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), this);
    m_folder->setObjectName(QStringLiteral("lineEditOutputDir"));
    grid->addWidget(m_folder, 1, 1);
    auto* browse = new QPushButton(tr("..."), this);
    browse->setObjectName(QStringLiteral("pushButtonBrowse"));
    connect(browse, &QPushButton::clicked, this, &OpenProjectFromUrlWidget::onBrowseClicked);
    grid->addWidget(browse, 1, 2);

    m_status = lineLabel(this, QStringLiteral("labelStatus"));
    grid->addWidget(m_status, 2, 0, 1, 3);
    m_message = lineLabel(this, QStringLiteral("labelMessage"));
    grid->addWidget(m_message, 3, 0, 1, 3);
    m_error = lineLabel(this, QStringLiteral("labelError"));
    m_error->setStyleSheet(QStringLiteral("color: #ff0000"));
    grid->addWidget(m_error, 4, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* open = new QPushButton(tr("Open"), this);
    open->setObjectName(QStringLiteral("pushButtonOpen"));
    connect(open, &QPushButton::clicked, this, &OpenProjectFromUrlWidget::onOpenClicked);
    buttons->addWidget(open);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("pushButtonCancel"));
    connect(cancel, &QPushButton::clicked, this, &OpenProjectFromUrlWidget::onCancelClicked);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 5, 0, 1, 3);
}

void OpenProjectFromUrlWidget::setProgress(double)
{
}

void OpenProjectFromUrlWidget::message(const QString& text)
{
    m_message->setText(text);
}

void OpenProjectFromUrlWidget::error(const QString& text)
{
    m_error->setText(text);
}

void OpenProjectFromUrlWidget::status(const QString& text)
{
    m_status->setText(text);
}

void OpenProjectFromUrlWidget::onOpenClicked()
{
    m_canceled = false;
    m_status->clear();
    m_message->clear();
    m_error->clear();
    m_project->downloadProject(
        QUrl::fromUserInput(m_url->text().trimmed()), m_folder->text().trimmed(), this, true, true);
}

void OpenProjectFromUrlWidget::onBrowseClicked()
{
    const QString folder
        = basicGui::prompts().existingDirectory(this, tr("Output folder"), m_folder->text());
    if (!folder.isEmpty())
        m_folder->setText(folder);
}

} // namespace velmarCoreGui
