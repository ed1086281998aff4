#pragma once

#include "projectapi.h"

#include <QDateTime>
#include <QVariant>

namespace velmarCore {

// The last level of the script API: the project API of a web-form page, which also tells the
// page's script what changes in the navigator project. Selection and visibility signals come
// from the domain projects' update tick, at most once per tick and domain; the geometry domain's
// plain signal comes before its by-domain one.
class NavigatorProjectAPI : public ProjectAPI
{
    Q_OBJECT

public:
    explicit NavigatorProjectAPI(domainBim::BimProject* project);
    ~NavigatorProjectAPI() override;

    // Passed on from the 4D simulation by the web-form host.
    void emitSimulationActivated(bool active);
    void emitSimulationDateChanged(const QDateTime& date);

signals:
    void selectionChanged();
    // The domain's name as the script API's domain filters write it ("geometry", "activities",
    // "pc", "building", "documents", "boq", "type", "res").
    void selectionChangedByDomain(QString domain);
    void visibilityChanged();
    void visibilityChangedByDomain(QString domain);
    // The property database finished an update.
    void dataUpdated();
    void simulationDateChanged(QDateTime date);
    void simulationActivated(bool active);

public slots:
    // Runs the script of that name of the project's script table in the table's engine, the
    // prefix placed directly before its code; its result, the table's error text, or
    // "ERROR: Script does not exist.". The table writes its lines to this object's progress.
    QVariant callScriptByName(const QString& scriptName, const QString& code_prefix);
    QVariant callScriptByName(const QString& scriptName);

private slots:
    void onSelectionChanged();
    void onVisibilityChanged();
    void onUpdateFinished();
    void onSelectionChangedGeometry();
    void onSelectionChangedActivities();
    void onSelectionChangedPc();
    void onSelectionChangedBs();
    void onSelectionChangedDoc();
    void onSelectionChangedBoQ();
    void onSelectionChangedTypes();
    void onSelectionChangedRes();
    void onVisibilityChangedGeometry();
    void onVisibilityChangedActivities();
    void onVisibilityChangedPc();
    void onVisibilityChangedBs();
    void onVisibilityChangedDoc();
    void onVisibilityChangedBoQ();
    void onVisibilityChangedTypes();
    void onVisibilityChangedRes();
};

} // namespace velmarCore
