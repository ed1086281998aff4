#pragma once

#include <basic/progress.h>

#include <model/filter.h>

#include <QList>
#include <QSet>
#include <QString>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace model {
class Element;
class IObject;
} // namespace model

namespace domainGeometry3D {
class Model;
class Project;
} // namespace domainGeometry3D

namespace domainBim {

// One condition of a selection: the value of a property must match a filter pattern.
class SelectionRule
{
public:
    // Reads "pname", "pdatatype" and "pattern" of the "rule" element the reader stands on and
    // moves on to its end element. False, with the reader left where it is, when one of them is
    // empty. A datatype name the system does not know gives a rule that never matches.
    bool read(QXmlStreamReader& reader);

    const model::Filter& getFilter() const { return m_filter; }
    // The datatype as the file names it.
    const QString& getDataTypeName() const { return m_dataTypeName; }

private:
    model::Filter m_filter;
    QString m_dataTypeName;
};

// Rules that must all match; a group without rules matches nothing.
struct SelectionRuleGroup
{
    QString name;
    QList<SelectionRule> rules;
};

// The base of the post-processing operators: each selects geometric elements of a freshly
// imported model by rule groups (alternatives) on their property values and acts on them. The
// caller fills the candidates and sets the model (none means the whole project) before each
// run.
class ObjectSelector : public basic::IProgressDelegate
{
public:
    explicit ObjectSelector(domainGeometry3D::Project* project);
    ObjectSelector(const ObjectSelector&) = delete;
    ObjectSelector& operator=(const ObjectSelector&) = delete;
    ~ObjectSelector() override;

    // With the rules on the operator acts on the matching candidates, else on all of them.
    // `created` holds the elements made by the operators of one post-processing pass. False
    // when there was nothing to act on.
    virtual bool run(bool useRules, QSet<model::Element*>& created) = 0;
    // The name of the operator's element in the configuration.
    virtual QString getElementName() const = 0;
    virtual void readAttributes(const QXmlStreamReader& reader) = 0;
    virtual void writeAttributes(QXmlStreamWriter& writer) const = 0;

    // Reads the operator's element from its start element to its end element: its attributes
    // and its rule groups. A group with an invalid rule is dropped whole; answers whether
    // every group was kept.
    bool readRules(QXmlStreamReader& reader);

    const QList<SelectionRuleGroup>& getRuleGroups() const { return m_ruleGroups; }
    domainGeometry3D::Project* getProject() const { return m_project; }
    domainGeometry3D::Model* getModel() const { return m_model; }
    void setModel(domainGeometry3D::Model* model) { m_model = model; }
    const QList<model::IObject*>& getObjects() const { return m_objects; }
    void setObjects(const QList<model::IObject*>& objects) { m_objects = objects; }

    // The geometric elements among the candidates that satisfy a rule group, each once, in
    // candidate order.
    QList<model::IObject*> collectMatchingObjects() const;

protected:
    // Deletes the elements with the geometric elements below them from every domain of the
    // global project (of the model's project when a model is set, else of the project), so
    // that no link of another domain is left pointing at them; a model lent for
    // post-processing lets them go from its own store first. Without a global project the
    // model or the project deletes them. Answers how many elements were deleted.
    int deleteElements(const QList<model::Element*>& elements) const;

private:
    bool readRuleGroup(QXmlStreamReader& reader, SelectionRuleGroup& group) const;
    bool matchesGroup(model::Element* element, const SelectionRuleGroup& group) const;
    bool evaluateRule(model::Element* element, SelectionRule rule) const;
    // Fills the "[[name]]" placeholders of the rule's pattern with the element's values of the
    // rule's datatype; false, with the pattern unchanged, when a value is missing.
    bool expandPlaceholders(model::Element* element, model::Filter& filter) const;

    domainGeometry3D::Project* m_project;
    domainGeometry3D::Model* m_model = nullptr;
    QList<model::IObject*> m_objects;
    QList<SelectionRuleGroup> m_ruleGroups;
};

} // namespace domainBim
