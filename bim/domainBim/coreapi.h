#pragma once

#include <basic/progress.h>

#include <QObject>
#include <QVariant>

namespace domainBim {

class BimProject;

// The script object "velmarAPI" through which scripts read the project they run in. Every
// object works on the one project it was created with.
class CoreAPI : public QObject, public basic::IProgressDelegate
{
    Q_OBJECT

public:
    explicit CoreAPI(BimProject* project, QObject* parent = nullptr);
    ~CoreAPI() override;

    BimProject* getBimProject() const { return m_project; }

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
