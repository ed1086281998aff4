/*
 * Sets up a task project and an element project under one global project and points the task
 * side's link rules at the element project. New objects go into the single model of their side,
 * and rules into the task project's rule model.
 */
#include "linkedprojects.h"

#include <model/domainmask.h>
#include <model/linkrule.h>
#include <model/property.h>

#include <basic/identifiers.h>

namespace modelTestSupport {

// Members are built in their declared order: global before the projects that take its address, and
// each project before the model it creates.
LinkedProjects::LinkedProjects()
    : tasks(&global, model::DomainActivities)
    , elements(&global, model::DomainGeometry)
    , taskModel(tasks.createModel(QStringLiteral("schedule")))
    , elementModel(elements.createModel(QStringLiteral("building")))
{
    global.addProject(&tasks);
    global.addProject(&elements);
    rules()->setLinkedProject(&elements);
}

TestElement* LinkedProjects::addTask(const QString& name, model::IContainer* parent)
{
    return taskModel->addElement(name, parent);
}

TestContainer* LinkedProjects::addTaskGroup(const QString& name)
{
    return taskModel->addContainer(name);
}

TestElement* LinkedProjects::addElement(
    const QString& name, const QString& level, const QString& code)
{
    TestElement* element = elementModel->addElement(name);
    // With level "" and code "A1", the element gets a Code value and no Level value at all.
    if (!level.isEmpty())
        setText(element, QStringLiteral("Level"), level);
    if (!code.isEmpty())
        setText(element, QStringLiteral("Code"), code);
    return element;
}

void LinkedProjects::setText(model::Element* object, const QString& name, const QString& value)
{
    const int domain = object->getType();
    // Every domain other than activities falls through to the element model, while the property
    // type keeps the object's own domain.
    TestModel* model = domain == model::DomainActivities ? taskModel : elementModel;
    model::PropertyType* type = model::PropertyType::registerType(
        name, model::DataTypeString, domain, QString(), true, QString());
    model->getRepository()->setProperty(object->getID(), new model::PropertyString(value, type));
}

model::LinkRule* LinkedProjects::addRule(
    const QString& name, const QString& left, const QString& right)
{
    auto* rule = new model::LinkRule(model::DomainActivities, basic::createId());
    rule->setName(name);
    rule->setLeftProperty(model::PropertyTypeKey(left, model::DataTypeString));
    rule->setRightProperty(model::PropertyTypeKey(right, model::DataTypeString));
    rules()->addLinkRule(rule);
    return rule;
}

} // namespace modelTestSupport
