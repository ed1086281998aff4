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
