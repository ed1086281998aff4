#pragma once

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>

#include <model/linkrulemodel.h>

#include <QString>

namespace model {
class LinkRule;
}

namespace modelTestSupport {

// Two test projects that link rules join: a task project (activities domain, the left side,
// owner of the link-rule model) and an element project (geometry domain, the right side).
// Both belong to one application-wide test project. Each has one model; the objects made here are
// registered in that model's repository.
class LinkedProjects
{
public:
    LinkedProjects();

    // A task below the parent (the model root by default).
    TestElement* addTask(const QString& name, model::IContainer* parent = nullptr);
    TestContainer* addTaskGroup(const QString& name);
    // An element with the text properties "Level" (left out when empty) and "Code".
    TestElement* addElement(
        const QString& name, const QString& level, const QString& code = QString());
    // A text value of the object, kept by the model that holds the object.
    void setText(model::Element* object, const QString& name, const QString& value);
    // A new rule of the task project, added to its link-rule model, with the left (task) and
    // right (element) property; names containing "[[" are templates, other names xs:string.
    model::LinkRule* addRule(const QString& name, const QString& left, const QString& right);

    model::LinkRuleModel* rules() const { return tasks.getLinkRuleModel(); }

    TestGlobalProject global;
    TestProject tasks;
    TestProject elements;
    TestModel* taskModel;
    TestModel* elementModel;
};

} // namespace modelTestSupport
