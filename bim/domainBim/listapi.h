#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace model {
class IObject;
}

namespace domainBim {

class AutomationBase;

// The named object lists that the rules of one automation run share; scripts read them as
// "velmarList". The lists hold the project's objects without owning them and live only while
// the run executes its rules.
class ListAPI : public QObject
{
    Q_OBJECT

public:
    explicit ListAPI(AutomationBase* automation, QObject* parent = nullptr);
    ~ListAPI() override;

    // Replaces a list of the same name.
    void setList(const QString& name, const QList<model::IObject*>& list);
    void clearLists();

public slots:
    // 0 for a name that no list carries.
    int count(const QString& listName) const;
    // The identifier of the object at the position; empty outside the list.
    QString getElement(const QString& listName, int index) const;
    // Sorted, so that scripts see the same order in every run.
    QStringList getListNames() const;

private:
    QHash<QString, QList<model::IObject*>> m_lists;
    AutomationBase* m_automation;
};

} // namespace domainBim
