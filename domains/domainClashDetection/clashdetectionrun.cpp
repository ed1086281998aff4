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
    if (released && getState() == 1)
        setState(2);
}

} // namespace domainClashDetection
