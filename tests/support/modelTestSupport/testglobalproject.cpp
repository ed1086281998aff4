#include "testglobalproject.h"

#include "testdomain.h"

#include <model/element.h>
#include <model/property.h>

namespace modelTestSupport {

TestGlobalProject::~TestGlobalProject() = default;

QList<model::IProject*> TestGlobalProject::getProjects(int) const
{
    return m_projects;
}

basic::ErrorCode TestGlobalProject::readProjectFile(const QString&, model::OpenProjectOptions)
{
    return basic::ErrorCode(-1, QStringLiteral("not supported in tests"));
}

void TestGlobalProject::deleteElements(QList<model::Element*>& elements, bool)
{
    QList<model::Element*> kept;
    for (model::Element* element : qAsConst(elements)) {
        if (keepNames.contains(element->getName())) {
            kept.append(element);
            continue;
        }
        deletedNames.append(element->getName());
        delete element;
    }
    elements = kept;
}

void TestGlobalProject::removeModel(model::IModel*, bool)
{
}

void TestGlobalProject::startReset()
{
    ++resetsStarted;
}

void TestGlobalProject::finishReset()
{
    ++resetsFinished;
}

} // namespace modelTestSupport
