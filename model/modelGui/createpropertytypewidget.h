#pragma once

#include <model/propertytype.h>

#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

namespace model {
class IDataBaseDelegate;
class IProject;
} // namespace model

namespace modelGui {

class CreatePropertyTypeWidget;

// The popup list of domain names from which the property type form takes its domains.
class ChooseDomainsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ChooseDomainsWidget(CreatePropertyTypeWidget* owner, Qt::WindowFlags flags = Qt::Popup);

    // The mask's domains, in bit order, all checked.
    void setAvailableDomains(int domainMask);
    // Checks exactly the offered domains that the mask names.
    void setCheckedDomains(int domainMask);
    QListWidget* list() const { return m_list; }

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void onListItemChanged();
    void onCheckAllListItems();
    void onUncheckAllListItems();

private:
    void setAllChecked(bool checked);

    CreatePropertyTypeWidget* m_owner;
    QListWidget* m_list;
};

// The form that defines a new property type (name, datatype, unit, inheritance, domains) and
// creates it in the domain project or in the property database; in property mode the type is
// created in the database and given to the selected objects of the domain.
class CreatePropertyTypeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CreatePropertyTypeWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Popup);

    void setPropertyTypeMode(bool typeMode);
    void setDomainProject(model::IProject* project);
    void setDataBaseDelegate(model::IDataBaseDelegate* database);
    QToolButton* chooseDomainsButton() const { return m_chooseDomains; }
    ChooseDomainsWidget* domainChooser() const { return m_domainChooser; }
    // The names joined by ";" as the domain text.
    void setDomainsText(const QStringList& names);

signals:
    void propertyCreated(const model::PropertyTypeKey& key);

private slots:
    void onCreatePropertyTypeClicked();
    void onNameSelected(const QString& name);
    void onNameChanged();
    void onDataTypeChanged(int index);
    void onRadioButtonDomainClicked();
    void onRadioButtonDataBaseClicked();
    void onChooseDomainsClicked();

private:
    void buildForm();
    // The unit of the list's text: an entry's data when its text matches, else the text.
    QString chosenUnit() const;

    QList<model::PropertyTypeKey> m_knownKeys;
    bool m_propertyTypeMode = true;
    bool m_initialising = true;
    model::IDataBaseDelegate* m_database = nullptr;
    model::IProject* m_project = nullptr;
    ChooseDomainsWidget* m_domainChooser = nullptr;

    QLabel* m_header = nullptr;
    QComboBox* m_name = nullptr;
    QComboBox* m_dataType = nullptr;
    QComboBox* m_unit = nullptr;
    QCheckBox* m_inheritable = nullptr;
    QLabel* m_domains = nullptr;
    QToolButton* m_chooseDomains = nullptr;
    QCheckBox* m_repository = nullptr;
    QCheckBox* m_databaseBox = nullptr;
    QPushButton* m_create = nullptr;
};

} // namespace modelGui
