/*
 * Answers identifier lookups by asking up to three places in turn and stopping at the first hit,
 * so a factory's own object hides one of the same identifier in its model or project.
 */
#include "objectprovider.h"

#include "factorybase.h"

#include <domainGeometry3D/geometrymodel.h>

#include <model/project.h>
#include <model/repository.h>

namespace datamodelZri {

IObjectProvider::IObjectProvider(model::IProject* project)
    : m_project(project)
{
}

IObjectProvider::~IObjectProvider() = default;

model::Element* IObjectProvider::findObject(const QString& id) const
{
    if (m_factory) {
        if (model::Element* object = m_factory->getObject(id))
            return object;
        if (m_factory->model) {
            if (model::Element* object = m_factory->model->getRepository()->getObject(id))
                return object;
        }
    }
    // The project's lookup takes a place to report the owning model in; the answer is dropped
    // here.
    model::IModel* owner = nullptr;
    return m_project ? m_project->findObject(id, &owner) : nullptr;
}

QString IObjectProvider::fileName() const
{
    return QString();
}

domainBim::BimProject* IObjectProvider::globalProject() const
{
    return nullptr;
}

} // namespace datamodelZri
