#include "clashdetectionrun.h"

namespace domainClashDetection {

namespace {

void deleteSet(ClashDetectionCheckItem* root)
{
    root->deleteChildren();
    delete root;
}

} // namespace

ClashDetectionRun::ClashDetectionRun(ClashDetectionProject* project, model::IContainer* parent,
    const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , ClashDetectionBaseElement(parent, id, name)
    , m_project(project)
    , m_leftRoot(new ClashDetectionCheckItem(nullptr))
    , m_rightRoot(new ClashDetectionCheckItem(nullptr))
{
    m_options.checkClashes = true;
    m_options.cutLines = true;
}

ClashDetectionRun::~ClashDetectionRun()
{
    deleteSet(m_leftRoot);
    deleteSet(m_rightRoot);
}

bool ClashDetectionRun::acceptsChildType(const QString& type) const
{
    return model::IContainer::acceptsChildType(type);
}

void ClashDetectionRun::releaseRemovedObjects(
    const QList<model::Element*>& objects, QSet<model::Element*>& found)
{
    bool released = false;
    for (ClashDetectionCheckItem* root : {m_leftRoot, m_rightRoot}) {
        QList<model::IContainerObject*> nodes;
        model::collectChildObjects(root, nodes);
        for (model::IContainerObject* node : qAsConst(nodes)) {
            auto* item = dynamic_cast<ClashDetectionCheckItem*>(node);
            if (!item)
                continue;
            for (model::Element* object : objects) {
                if (item->forgetObject(object)) {
                    found.insert(object);
                    released = true;
                }
            }
        }
    }
    QList<ClashDetectionResultItem*> results;
    collectResultItems(this, results);
    for (ClashDetectionResultItem* result : qAsConst(results)) {
        for (model::Element* object : objects) {
            if (result->forgetObject(object)) {
                found.insert(object);
                released = true;
            }
        }
    }
    if (released && getState() == 1)
        setState(2);
}

void ClashDetectionRun::collectResultItems(
    const model::IContainer* container, QList<ClashDetectionResultItem*>& results)
{
    if (!container)
        return;
    for (int i = 0; i < container->childCount(); ++i) {
        model::IContainerObject* child = container->childAt(i);
        if (auto* result = dynamic_cast<ClashDetectionResultItem*>(child))
            results.append(result);
        else if (auto* folder = dynamic_cast<Container*>(child))
            collectResultItems(folder, results);
    }
}

ClashDetectionRun* ClashDetectionRun::owningRun(model::IObject* object)
{
    auto* node = dynamic_cast<model::IContainerObject*>(object);
    while (node) {
        if (auto* run = dynamic_cast<ClashDetectionRun*>(node))
            return run;
        node = dynamic_cast<model::IContainerObject*>(node->getParent());
    }
    return nullptr;
}

} // namespace domainClashDetection
