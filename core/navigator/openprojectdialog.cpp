#include "openprojectdialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmarCoreGui {

OpenProjectDialog::OpenProjectDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_message(new QLabel(this))
    , m_removeLock(new QCheckBox(tr("Remove existing lock"), this))
{
    setWindowTitle(tr("Open Project"));
    m_message->setObjectName(QStringLiteral("labelMessage"));
    m_message->setTextFormat(Qt::RichText);
    m_removeLock->setObjectName(QStringLiteral("checkBoxRemoveLock"));
    auto* continueButton = new QPushButton(tr("Continue"), this);
    continueButton->setObjectName(QStringLiteral("buttonContinue"));
    auto* cancelButton = new QPushButton(tr("Do not open project"), this);
    cancelButton->setObjectName(QStringLiteral("buttonCancel"));
    cancelButton->setDefault(true);
    connect(continueButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(continueButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    layout->addWidget(m_removeLock);
    layout->addLayout(buttons);
}

void OpenProjectDialog::setMessage(const QString& richText)
{
    m_message->setText(richText);
}

QString OpenProjectDialog::message() const
{
    return m_message->text();
}

bool OpenProjectDialog::removeExistingLock() const
{
    return m_removeLock->isChecked();
}

} // namespace velmarCoreGui
