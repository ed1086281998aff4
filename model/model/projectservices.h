#pragma once

#include <model/propertytype.h>

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

namespace basic {
class ErrorCode;
}

namespace model {

class Element;
class IModel;
class IObject;
class IProject;

// Hands one object to scripts as a QObject. The object is not owned and may be none.
class ObjectWrapper : public QObject
{
    Q_OBJECT

public:
    explicit ObjectWrapper(QObject* parent = nullptr, IObject* object = nullptr);
    ~ObjectWrapper() override;

    IObject* getObject() const { return m_object; }

public slots:
    // Empty without an object.
    QString ID() const;
    QString name() const;

private:
    IObject* m_object;
};

// Hears of elements that are going away, so that it drops its references to them.
class IElementRefObserver
{
public:
    virtual ~IElementRefObserver();
    virtual void onElementRefs(const QList<Element*>& elements) = 0;
};

// Keeps element-reference observers in registration order; they are not owned and remove
// themselves before they go.
class IElementRefObservable
{
public:
    virtual ~IElementRefObservable();
    // Ignores an observer registered already.
    virtual void addElementRefObserver(IElementRefObserver* observer);
    // Answers how many entries were removed.
    virtual int removeElementRefObserver(IElementRefObserver* observer);
    virtual int getElementRefObserverCount() const;
    // Tells every observer in registration order; answers their number.
    virtual int notifyElementRefObservers(const QList<Element*>& elements);

private:
    QList<IElementRefObserver*> m_observers;
};

// The base of the observer interfaces.
class IObserver
{
public:
    virtual ~IObserver();
    // On from construction; an observer that is off takes no notice.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }

private:
    bool m_enabled = true;
};

// Hears of a domain project: its reset, and models added and removed, one at a time or, after
// a hold of the project's notifications, as sets.
class IProjectObserver : public IObserver
{
public:
    virtual void onProjectReset(IProject* project) = 0;
    virtual void onModelAdded(IProject* project, IModel* model) = 0;
    virtual void onModelRemoved(IProject* project, IModel* model) = 0;
    virtual void onModelsAdded(IProject* project, const QSet<IModel*>& models) = 0;
    virtual void onModelsRemoved(IProject* project, const QSet<IModel*>& models) = 0;
};

// How the generic object views reach the project's property database without knowing which
// one it is. The project layer gives the operations their meaning.
class IDataBaseDelegate
{
public:
    virtual ~IDataBaseDelegate();
    virtual bool isDatabaseOpen() const = 0;
    virtual void createPropertyTypeOnSelection(basic::ErrorCode& result, const QString& name,
        int dataType, const QString& unit, int domainMask, bool inheritable)
        = 0;
    virtual void createPropertyType(basic::ErrorCode& result, const QString& name, int dataType,
        const QString& unit, int domainMask, bool inheritable)
        = 0;
    virtual void handleText(const QString& text) = 0;
    virtual void getPropertyTypes(int domainMask, QSet<PropertyTypeKey>& types) = 0;
    virtual int getDomain() const = 0;
    virtual bool hasCheckInOutFeature() const = 0;
};

} // namespace model
