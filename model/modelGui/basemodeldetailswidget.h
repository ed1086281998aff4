#pragma once

#include <QWidget>

class QAbstractButton;
class QCheckBox;

namespace model {
class IContainerObject;
class IProject;
} // namespace model

namespace modelGui {

// The base of a domain panel's details area: a log that folds away, an immediate-update
// switch and a database check box for the model of the current item. The subclass builds the
// form, hands its widgets over with setFormWidgets and supplies the content.
class BaseModelDetailsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit BaseModelDetailsWidget(QWidget* parent = nullptr);

    void setCurrentItem(model::IContainerObject* item) { m_currentItem = item; }
    void setProject(model::IProject* project) { m_project = project; }
    model::IProject* project() const { return m_project; }

public slots:
    virtual void clearWidget() = 0;
    virtual void updateDetails() = 0;

protected:
    // The form's widgets, all owned by the form; any may be null. itemControl is the control
    // disabled while there is no current item.
    void setFormWidgets(QWidget* itemControl, QCheckBox* database, QWidget* log,
        QAbstractButton* immediateUpdate, QAbstractButton* logToggle);

protected slots:
    void onShowHideLog();
    void onCheckBoxDatabaseClicked();
    void onButtonImmediateUpdateClicked();

private:
    model::IContainerObject* m_currentItem = nullptr;
    model::IProject* m_project = nullptr;
    QWidget* m_itemControl = nullptr;
    QCheckBox* m_checkBoxDatabase = nullptr;
    QWidget* m_log = nullptr;
    QAbstractButton* m_buttonImmediateUpdate = nullptr;
    QAbstractButton* m_buttonShowLog = nullptr;
};

} // namespace modelGui
