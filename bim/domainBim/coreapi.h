#pragma once

#include <basic/progress.h>

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariant>

namespace model {
class Element;
class IContainer;
class IContainerObject;
} // namespace model

namespace domainBim {

class BimProject;

// The script object "velmarAPI" through which scripts read the project they run in: the first
// level of the script API, which the automation, project and navigator levels extend by slots
// only. Every object works on the one project it was created with and keeps nothing else, so
// every slot answers from the project's state at the moment of the call. Slots never throw:
// a failure is the empty text, list or map, false, 0 or a negative status. Identifier lists
// travel as one text in which each identifier is followed by ";". Lines that slots write go to
// the progress sink the owner set and are dropped without one.
class CoreAPI : public QObject, public basic::IProgressDelegate
{
    Q_OBJECT

public:
    explicit CoreAPI(BimProject* project, QObject* parent = nullptr);
    ~CoreAPI() override;

    BimProject* getBimProject() const { return m_project; }

    // --- Object lookup of every level ---
    // The object of the identifier in the first domain project of the mask, in the fixed
    // domain order (geometry, activities, documents, building structure, take-off, bill of
    // quantities, types, process components, resources, checks, clash detection); null when
    // none holds it. As the domain element, as a tree node and as a container (null when the
    // object is none).
    model::Element* findElement(const QString& id, int domainMask) const;
    model::IContainerObject* findObject(const QString& id, int domainMask) const;
    model::IContainer* findContainer(const QString& id, int domainMask) const;

    // --- Property database queries ---
    // The script's own statements on the project's property database: a forward-only cursor
    // (dbQueryExec, dbQueryNext, dbQueryValue, dbQueryLastError, dbEndQueryExec) and whole
    // record sets keyed by one column. The answers are those of the database model.
public slots:
    // --- Property values ---
    // The value of the object's property of the name and datatype ("xs:string", ...), its
    // formula evaluated, with the value of the nearest ancestor when inherited is set and the
    // object has none; an invalid value when the object or the value is missing or the
    // datatype name is unknown. "GlobalProject" names the project's own information and
    // project-wide properties.
    QVariant getPropertyValue(const QString& objId, const QString& propName,
        const QString& propType, bool inh);
    QVariant getPropertyValue(const QString& objId, const QString& propName,
        const QString& propType);

    bool dbQueryExec(const QString& statement);
    bool dbQueryNext();
    QVariant dbQueryValue(int column);
    QString dbQueryLastError();
    bool dbEndQueryExec();
    QVariantMap dbQueryRecordset(const QString& statement, const QString& keyName, int rows);
    QVariantMap dbQueryRecordset(const QString& statement, const QString& keyName);

private:
    BimProject* m_project;
};

} // namespace domainBim
