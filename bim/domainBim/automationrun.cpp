/*
 * Turns the trigger and target names of automation runs into numbers and back, and executes the
 * rules of a run. AutomationRun::runIfTriggered() tests the trigger and hands over to runRules(),
 * which executes one rule after the other with the owner's automation and the run's own lists. A
 * rule picks its objects with selectObjects(), evaluates its code under the time limit and leaves
 * 1 or -1 in result. The rules share one script engine, so a rule that evaluates code sets its
 * globals first and clears an exception it has reported.
 */
#include "automationrun.h"

#include "automationapi.h"
#include "automationproject.h"
#include "bimproject.h"

#include <basic/progress.h>
#include <model/containerutils.h>
#include <model/domainmask.h>
#include <model/filtermodel.h>
#include <model/objecthierarchy.h>
#include <model/project.h>
#include <model/projectservices.h>
#include <model/scripttimelimit.h>

#include <QCoreApplication>
#include <QLatin1String>
#include <QScriptEngine>

#include <algorithm>

namespace domainBim {

int automationTargetFromString(const QString& text)
{
    if (text == QLatin1String("project"))
        return AutomationRun::TargetProject;
    if (text == QLatin1String("model"))
        return AutomationRun::TargetModel;
    return AutomationRun::TargetNone;
}

int automationTriggerFromString(const QString& text)
{
    static const struct
    {
        const char* name;
        int bit;
    } names[] = {{"onModelAdded", TriggerModelAdded}, {"onModelUpdated", TriggerModelUpdated},
        {"onModelRemoved", TriggerModelRemoved}, {"onProjectOpened", TriggerProjectOpened},
        {"onProjectCreated", TriggerProjectCreated}, {"onProjectClosed", TriggerProjectClosed},
        {"onUserRequest", TriggerUserRequest}};
    int triggers = 0;
    for (const auto& entry : names) {
        if (text.contains(QLatin1String(entry.name)))
            triggers |= entry.bit;
    }
    // "onModelAdded;onUserRequest" gives 1 | 64 = 65; names outside the table add nothing, so a
    // text without a known name gives 0.
    return triggers;
}

QString automationTriggersToString(int triggers)
{
    // This order is not the bit order: removed comes before updated. The bits 7 give
    // "onModelAdded;onModelRemoved;onModelUpdated;", which automationTriggerFromString() reads
    // back as 7.
    static const struct
    {
        int bit;
        const char* name;
    } order[] = {{TriggerModelAdded, "onModelAdded;"}, {TriggerModelRemoved, "onModelRemoved;"},
        {TriggerModelUpdated, "onModelUpdated;"}, {TriggerProjectOpened, "onProjectOpened;"},
        {TriggerProjectCreated, "onProjectCreated;"}, {TriggerProjectClosed, "onProjectClosed;"},
        {TriggerUserRequest, "onUserRequest;"}};
    QString text;
    for (const auto& entry : order) {
        if (triggers & entry.bit)
            text += QLatin1String(entry.name);
    }
    return text;
}

QString automationTargetToString(int target)
{
    if (target == AutomationRun::TargetProject)
        return QStringLiteral("project");
    if (target == AutomationRun::TargetModel)
        return QStringLiteral("model");
    // The string has length 1, so isEmpty() is false for it; automationTargetFromString() turns it
    // back into TargetNone.
    return QString(QChar(0));
}

namespace {

QString trRule(const char* text)
{
    return QCoreApplication::translate("domainBim::Rule", text);
}

void writeLine(basic::IProgress* progress, const QString& text)
{
    if (progress)
        progress->message(text);
}

void setFraction(AutomationBase& automation, double fraction)
{
    automation.progressValue(fraction);
}

// The set rule's progress steps: the first ten hits and every fiftieth.
bool isProgressStep(int index)
{
    return index < 10 || index % 50 == 0;
}

} // namespace

Rule::~Rule() = default;

void Rule::setCommonGlobals(AutomationBase& automation)
{
    automation.setGlobal(QStringLiteral("velmarAPI"), automation.getAutomationAPI());
    automation.setGlobal(QStringLiteral("velmarMap"), automation.getMappingAPI());
}

bool Rule::selectObjects(
    AutomationBase& automation, int domainBit, QList<model::IObject*>& hits) const
{
    BimProject* bim = automation.getBimProject();
    // value(0) yields null for an empty list, so a domain that does not exist ends in false below.
    model::IProject* project = bim ? bim->getProjects(domainBit).value(0) : nullptr;
    if (!project)
        return false;
    QSet<model::IContainerObject*> nodes;
    model::IContainer* root = project->getObjectHierarchy()->getRootContainer();
    // Only the set of nodes is used afterwards; the result tree is a by-product and is deleted at
    // once. A QSet has no dependable order, hence the walk over the real tree below.
    model::HierarchyProxyContainer* tree
        = project->getFilterModel()->applyFilter(root, m_filter, nodes, 0.0001);
    model::FilterModel::deleteResultTree(tree);
    // The hits in tree order, so that every run visits them alike.
    QList<model::IContainerObject*> pending {root};
    // Depth first, parents before children: the children go in front of what is still pending.
    // With A (a1, a2) and B under the root, the list goes from [A, B] to [a1, a2, B], so the hits
    // come as A, a1, a2, B. The root itself is never a hit.
    while (!pending.isEmpty()) {
        model::IContainerObject* node = pending.takeFirst();
        if (node != root && nodes.contains(node)) {
            if (model::IObject* object = node->getObject())
                hits.append(object);
        }
        if (auto* container = dynamic_cast<model::IContainer*>(node)) {
            QList<model::IContainerObject*> children;
            for (int i = 0; i < container->childCount(); ++i)
                children.append(container->childAt(i));
            pending = children + pending;
        }
    }
    return true;
}

QScriptValue Rule::evaluate(AutomationBase& automation, bool& timedOut)
{
    QScriptEngine* engine = automation.getScriptEngine();
    const QScriptValue result
        = model::ScriptTimeLimit::evaluate(engine, m_code, QString(), 1, timedOut);
    // The engine is used by later rules, so the exception of the aborted script is cleared here.
    // Any other exception is left to the caller, which has to test hasUncaughtException() and
    // clear it.
    if (timedOut) {
        engine->clearExceptions();
        m_failure = QStringLiteral("ERROR: ") + model::ScriptTimeLimit::timedOutText()
            + QStringLiteral(" [%1]").arg(m_code);
    }
    return result;
}

QScriptValue Rule::evaluateFor(AutomationBase& automation, model::IObject* object, bool& timedOut)
{
    model::ObjectWrapper wrapper(nullptr, object);
    setCommonGlobals(automation);
    automation.setGlobal(QStringLiteral("velmarThis"), &wrapper);
    const QScriptValue result = evaluate(automation, timedOut);
    automation.setGlobal(QStringLiteral("velmarThis"), nullptr);
    return result;
}

void RuleScript::execute(
    int& result, AutomationBase& automation, ListAPI& lists, basic::IProgress* progress)
{
    result = 0;
    setFailure(QString());
    writeLine(progress, trRule("Run script ... "));
    QScriptEngine* engine = automation.getScriptEngine();
    setCommonGlobals(automation);
    automation.setGlobal(QStringLiteral("velmarList"), &lists);
    bool timedOut = false;
    const QScriptValue value = evaluate(automation, timedOut);
    // Tested first, because evaluate() has already cleared the exceptions and the test below would
    // take the aborted script for a successful one.
    if (timedOut) {
        writeLine(progress, failure());
        result = -1;
        return;
    }
    if (engine->hasUncaughtException()) {
        const QString report = QStringLiteral("Uncaught exception at line %1")
                                   .arg(model::ScriptTimeLimit::uncaughtExceptionLineNumber(engine))
            + QLatin1Char('\n') + QStringLiteral("In script [%1]\n").arg(getCode())
            + QStringLiteral("Script value: %1").arg(value.toString());
        engine->clearExceptions();
        writeLine(progress, report);
        setFailure(report);
        result = -1;
        return;
    }
    // Any value counts as success, false and undefined included; only a time-out or an uncaught
    // exception fails the rule.
    writeLine(progress, trRule("Result [%1]").arg(value.toString()));
    result = 1;
}

// Collects the hits of all its domains into one list. A missing domain project or a time-out sets
// -1 but does not end the rule: the remaining domains are still searched, and the list is stored
// with what was selected. Lines go to the automation's progress, not to the one passed in.
void RuleSet::execute(
    int& result, AutomationBase& automation, ListAPI& lists, basic::IProgress*)
{
    result = 0;
    setFailure(QString());
    QList<model::IObject*> selected;
    const bool withCode = !getCode().trimmed().isEmpty();
    for (int bit : model::domainsToList(getDomains())) {
        QList<model::IObject*> hits;
        if (!selectObjects(automation, bit, hits)) {
            result = -1;
            setFailure(trRule("No domain project for [%1].").arg(model::domainsToString(bit)));
            continue;
        }
        if (withCode)
            setFraction(automation, 0.0);
        QScriptEngine* engine = automation.getScriptEngine();
        for (int i = 0; i < hits.size(); ++i) {
            if (isProgressStep(i))
                setFraction(automation, double(i) / hits.size());
            model::IObject* hit = hits.at(i);
            if (!withCode) {
                selected.append(hit);
                continue;
            }
            bool timedOut = false;
            const QScriptValue value = evaluateFor(automation, hit, timedOut);
            if (timedOut) {
                automation.progressMessage(failure());
                result = -1;
                break;
            }
            if (engine->hasUncaughtException()) {
                automation.progressMessage(QStringLiteral("Object [%1]\n").arg(hit->getID())
                    + QStringLiteral("Uncaught exception at line %1")
                          .arg(model::ScriptTimeLimit::uncaughtExceptionLineNumber(engine))
                    + QLatin1Char('\n') + QStringLiteral(": %1").arg(value.toString()));
                // An exception costs only this object its place in the list and leaves result as
                // it is, so the rule can still end with 1.
                engine->clearExceptions();
            } else if (value.isBool() && value.toBool()) {
                // The script has to return a real boolean: 1 or a non-empty string does not select
                // the object.
                selected.append(hit);
            }
        }
        setFraction(automation, 1.0);
    }
    lists.setList(m_name, selected);
    if (result == 0)
        result = 1;
}

// Calls the script for its effects; a returned value decides nothing. An exception is reported and
// the next object follows without failing the rule, whereas a time-out or a missing domain project
// sets -1 and moves on to the next domain.
void RuleForEach::execute(
    int& result, AutomationBase& automation, ListAPI&, basic::IProgress* progress)
{
    result = 0;
    setFailure(QString());
    writeLine(progress, trRule("Run foreach ... "));
    const QList<int> domains = model::domainsToList(getDomains());
    if (domains.isEmpty()) {
        const QString text = trRule("ERROR: Could not get list of domains for [%1].")
                                 .arg(model::domainsToString(getDomains()));
        writeLine(progress, text);
        setFailure(text);
        result = -1;
        return;
    }
    QScriptEngine* engine = automation.getScriptEngine();
    for (int bit : domains) {
        QList<model::IObject*> hits;
        if (!selectObjects(automation, bit, hits)) {
            result = -1;
            setFailure(trRule("No domain project for [%1].").arg(model::domainsToString(bit)));
            continue;
        }
        setFraction(automation, 0.0);
        for (int j = 0; j < hits.size(); ++j) {
            setFraction(automation, double(j) / hits.size());
            model::IObject* hit = hits.at(j);
            bool timedOut = false;
            const QScriptValue value = evaluateFor(automation, hit, timedOut);
            if (timedOut) {
                writeLine(progress, failure());
                result = -1;
                break;
            }
            if (engine->hasUncaughtException()) {
                writeLine(progress,
                    QStringLiteral("Object [%1][%2] \n").arg(hit->getID(), hit->getName())
                        + QStringLiteral("Uncaught exception at line %1")
                              .arg(model::ScriptTimeLimit::uncaughtExceptionLineNumber(engine))
                        + QLatin1Char('\n') + QStringLiteral(": %1").arg(value.toString()));
                engine->clearExceptions();
            }
        }
        setFraction(automation, 1.0);
    }
    if (result != 0) {
        writeLine(progress, trRule("ERROR."));
        return;
    }
    result = 1;
    writeLine(progress, trRule("OK."));
}

// IContainerObject is a virtual base, so this initialiser counts when a run is created and the one
// in Element is ignored. Without an owner the run can hold rules, but runRules() executes none of
// them.
AutomationRun::AutomationRun(AutomationProject* owner)
    : model::IContainerObject(nullptr, false)
    , m_owner(owner)
    , m_lists(owner)
{
}

AutomationRun::~AutomationRun() = default;

void AutomationRun::addRule(std::unique_ptr<Rule> rule)
{
    m_rules.push_back(std::move(rule));
}

Rule* AutomationRun::ruleAt(int index) const
{
    if (index < 0 || index >= ruleCount())
        return nullptr;
    return m_rules[size_t(index)].get();
}

void AutomationRun::runIfTriggered(
    int& status, int trigger, model::IModel*, basic::IProgress* progress)
{
    status = 0;
    // All bits asked for must be held: triggers 5 (added and removed) run for 4, since 5 & 4 = 4,
    // but not for 2, since 5 & 2 = 0. The active flag is not tested here, so a caller that cares
    // has to do it.
    if (trigger != TriggerUserRequest && (m_triggers & trigger) != trigger)
        return;
    int rulesStatus = 0;
    runRules(rulesStatus, progress);
    if (rulesStatus < 0)
        status = -1;
}

void AutomationRun::runRules(int& status, basic::IProgress* progress)
{
    status = 0;
    m_lists.clearLists();
    if (m_owner) {
        for (size_t i = 0; i < m_rules.size(); ++i) {
            int result = 0;
            // The lists last through the whole run, so a RuleScript can read through "velmarList"
            // what an earlier RuleSet stored; the order of the rules matters.
            m_rules[i]->execute(result, *m_owner, m_lists, progress);
            if (result < 0) {
                status = -1;
                // Positions count from 1, so m_rules[0] is reported as rule 1. Name and reason go
                // into one arg() call, so that a "%3" inside the name is not taken for a place
                // marker.
                writeLine(progress,
                    QCoreApplication::translate("AutomationRun", "Rule %1 of run [%2] failed: %3")
                        .arg(i + 1)
                        .arg(getName(), m_rules[i]->failure()));
            }
        }
    }
    // The rules fill the lists with plain object pointers, which later changes to the project may
    // leave dangling, so none is kept after the run.
    m_lists.clearLists();
}

} // namespace domainBim
