#pragma once

#include <model/projectservices.h>

namespace velmarCore {

class NavigatorProject;

// Hands the models added to and removed from the navigator's domain projects to the project's
// automation, which runs the rules bound to these events. Off while a project is read or
// closed: models that a project brings along are not added by anyone, and closing removes no
// model of the user's. Models announced as a set after a hold of notifications are handed over
// one at a time, in the order of their names.
class ProjectObserver : public model::IProjectObserver
{
public:
    explicit ProjectObserver(NavigatorProject& navigator)
        : m_navigator(navigator)
    {
    }

    void onProjectReset(model::IProject*) override { }
    void onModelAdded(model::IProject* project, model::IModel* model) override;
    void onModelRemoved(model::IProject* project, model::IModel* model) override;
    void onModelsAdded(model::IProject* project, const QSet<model::IModel*>& models) override;
    void onModelsRemoved(model::IProject* project, const QSet<model::IModel*>& models) override;

private:
    NavigatorProject& m_navigator;
};

} // namespace velmarCore
