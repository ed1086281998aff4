#include "basemodeldetailswidget.h"

#include "panelfold.h"

#include <model/element.h>
#include <model/metadata.h>
#include <model/model.h>
#include <model/project.h>

#include <QAbstractButton>
#include <QCheckBox>

namespace modelGui {

BaseModelDetailsWidget::BaseModelDetailsWidget(QWidget* parent)
    : QWidget(parent)
{
}

void BaseModelDetailsWidget::setFormWidgets(QWidget* itemControl, QCheckBox* database,
    QWidget* log, QAbstractButton* immediateUpdate, QAbstractButton* logToggle)
{
    m_itemControl = itemControl;
    m_checkBoxDatabase = database;
    m_log = log;
    m_buttonImmediateUpdate = immediateUpdate;
    m_buttonShowLog = logToggle;
    if (database)
        connect(database, &QCheckBox::clicked, this,
            &BaseModelDetailsWidget::onCheckBoxDatabaseClicked);
    if (immediateUpdate)
        connect(immediateUpdate, &QAbstractButton::clicked, this,
            &BaseModelDetailsWidget::onButtonImmediateUpdateClicked);
    if (logToggle)
        connect(logToggle, &QAbstractButton::clicked, this, &BaseModelDetailsWidget::onShowHideLog);
}

void BaseModelDetailsWidget::onShowHideLog()
{
    toggleWidgetVisibility(m_log, m_buttonShowLog);
}

void BaseModelDetailsWidget::onButtonImmediateUpdateClicked()
{
    if (m_buttonImmediateUpdate && m_buttonImmediateUpdate->isChecked())
        updateDetails();
}

void BaseModelDetailsWidget::onCheckBoxDatabaseClicked()
{
    if (!m_currentItem) {
        if (m_itemControl)
            m_itemControl->setEnabled(false);
        return;
    }
    auto* element = dynamic_cast<model::Element*>(m_currentItem->getObject());
    model::IModel* owner = element && m_project ? m_project->getModelOfObject(element) : nullptr;
    if (!owner)
        return;
    const bool ticked = m_checkBoxDatabase && m_checkBoxDatabase->isChecked();
    owner->getMetaData().setProjectModelRecID(ticked ? QStringLiteral("tbd") : QString());
    owner->getMetaData().setModified();
}

} // namespace modelGui
