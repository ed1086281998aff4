#pragma once

#include "checkelements.h"

#include <model/patternlists.h>

#include <QDateTime>
#include <QList>
#include <QMultiHash>
#include <QSet>
#include <QString>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace domainQA {

class ObjectHierarchyCheckItems;

// One named rule script of a check run.
struct AttributeRule
{
    QString name;
    QString code;
    bool resume = false;
    bool active = true;
};

// "attributeRuleList" with one "ruleScript" (name, active, resume and the code as CDATA) per
// rule in order.
void writeAttributeRules(QXmlStreamWriter& writer, const QList<AttributeRule>& rules);
// Appends one rule per "ruleScript" up to the end of "attributeRuleList" or of the input; a
// missing flag reads as false.
void readAttributeRules(QXmlStreamReader& reader, QList<AttributeRule>& rules);

class ObjectCheckItem;
class ObjectCheckProject;

// A node of a check run's tree of check items: it refers to one object by identifier and is
// bound to that object once the object is loaded.
class AbstractCheckItem : public model::IContainer
{
public:
    AbstractCheckItem();

    const QString& getReferencedId() const { return m_referencedId; }
    model::IObject* getReferencedObject() const { return m_referencedObject; }
    // Binds the object (null unbinds); the identifier follows the object.
    void setReferencedObject(model::IObject* object);
    // Only while no object is bound.
    void setReferencedId(const QString& id);
    // Only when bound to exactly this object: unbinds, keeps the identifier, answers true.
    bool releaseObject(const model::IObject* object);

private:
    QString m_referencedId;
    model::IObject* m_referencedObject = nullptr;
};

// A check item of the check tree. Its own name is kept but not shown: it reports the bound
// object's name, else its identifier in angle brackets, else "<empty>".
class ObjectCheckItem : public CheckBaseElement, public AbstractCheckItem
{
public:
    explicit ObjectCheckItem(model::IContainer* parent);
    ObjectCheckItem(model::IContainer* parent, const QString& id, const QString& name);

    const QString& getName() const override;
    bool acceptsChildType(const QString& type) const override;

private:
    mutable QString m_shownName;
};

// One configured quality check: its check items below an invisible root item, and its
// results (and folders of results) as its children in the model's tree. Its children are
// deleted by its owner; the check items die with the run.
class CheckRun : public CheckBaseElement, public model::IContainer
{
public:
    // An empty name gives the run the name "newCheckRun".
    CheckRun(ObjectCheckProject* project, model::IContainer* parent, const QString& id,
        const QString& name);
    ~CheckRun() override;

    bool acceptsChildType(const QString& type) const override;

    // Every result below the run under its checked element (null for unlinked results).
    void collectResultsByElement(QMultiHash<model::IObject*, ObjectCheckResult*>& results);
    QList<AttributeRule>& getAttributeRules() { return m_attributeRules; }
    const QList<AttributeRule>& getAttributeRules() const { return m_attributeRules; }
    void setAttributeRules(const QList<AttributeRule>& rules) { m_attributeRules = rules; }
    void addAttributeRules(const QList<AttributeRule>& rules) { m_attributeRules += rules; }
    // The two "rule" elements: "Attributes" with the attribute rules, "UniquePattern" with the
    // pattern list.
    void writeRules(QXmlStreamWriter& writer) const;
    // The content of the "rule" element the reader stands on, up to its end tag.
    // Each list read replaces the run's list of its kind.
    void readRules(QXmlStreamReader& reader);

    model::FilterListModel& getFilterList() { return m_filterList; }
    const model::FilterListModel& getFilterList() const { return m_filterList; }
    model::PatternListModel& getPatternList() { return m_patternList; }
    const model::PatternListModel& getPatternList() const { return m_patternList; }

    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    const QString& getUser() const { return m_user; }
    void setUser(const QString& user) { m_user = user; }
    const QDateTime& getDate() const { return m_date; }
    void setDate(const QDateTime& date) { m_date = date; }
    // The run's script.
    const QString& getCode() const { return m_code; }
    void setCode(const QString& code) { m_code = code; }
    quint8 getObjectsOnly() const { return m_objectsOnly; }
    void setObjectsOnly(quint8 value) { m_objectsOnly = value; }
    quint8 getPartsOfComposites() const { return m_partsOfComposites; }
    void setPartsOfComposites(quint8 value) { m_partsOfComposites = value; }
    // Whether results of the check state are made.
    bool getCreateFailed() const { return m_createFailed; }
    void setCreateFailed(bool value) { m_createFailed = value; }
    bool getCreateWarnings() const { return m_createWarnings; }
    void setCreateWarnings(bool value) { m_createWarnings = value; }
    bool getCreateIgnored() const { return m_createIgnored; }
    void setCreateIgnored(bool value) { m_createIgnored = value; }
    bool getCreatePassed() const { return m_createPassed; }
    void setCreatePassed(bool value) { m_createPassed = value; }
    bool getCreateUndefined() const { return m_createUndefined; }
    void setCreateUndefined(bool value) { m_createUndefined = value; }

    ObjectCheckItem* getRootCheckItem() const { return m_rootCheckItem; }
    // The tree model of the run's check items.
    ObjectHierarchyCheckItems* getCheckItemsModel() const { return m_checkItemsModel; }
    ObjectCheckProject* getProject() const { return m_project; }
    // Every check item below the root item, depth first in child order.
    QList<ObjectCheckItem*> getCheckItems() const;
    // Drops the references of check items and results to the deleted objects and inserts every
    // object that was referred to into `referenced`. Compares pointers only.
    void releaseDeletedObjects(
        const QList<model::Element*>& objects, QSet<model::Element*>& referenced);

private:
    ObjectCheckProject* m_project;
    ObjectCheckItem* m_rootCheckItem;
    ObjectHierarchyCheckItems* m_checkItemsModel;
    model::FilterListModel m_filterList;
    model::PatternListModel m_patternList;
    bool m_active = true;
    QString m_user;
    QDateTime m_date;
    QString m_code;
    QList<AttributeRule> m_attributeRules;
    quint8 m_objectsOnly = 1;
    quint8 m_partsOfComposites = 0;
    bool m_createFailed = true;
    bool m_createWarnings = true;
    bool m_createIgnored = false;
    bool m_createPassed = true;
    bool m_createUndefined = false;
};

// Append every check run (resp. result) below the container, depth first, each before the
// items below it. A null container adds nothing; with a positive maximum depth nothing deeper
// than it is visited. Callers start with depth 2 and maximum depth 0 (no limit).
void collectCheckRuns(
    model::IContainer* container, QList<CheckRun*>& runs, int depth, int maxDepth);
void collectObjectCheckResults(
    model::IContainer* container, QList<ObjectCheckResult*>& results, int depth, int maxDepth);

} // namespace domainQA
