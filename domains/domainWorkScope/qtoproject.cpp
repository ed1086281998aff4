#include "qtoproject.h"

#include "qtobaseelement.h"

#include <basic/errorcode.h>

namespace domainQto {

QtoProject::QtoProject(model::IGlobalProject* globalProject,
    domainGeometry3D::Project* geometryProject, QObject* parent)
    : model::IProject(QtoDomain, globalProject, nullptr, parent)
    , m_geometryProject(geometryProject)
    , m_tree(this, QStringLiteral("Qto"))
{
}

QtoProject::~QtoProject() = default;

model::IContainerObject* QtoProject::createContainer(model::IContainerObject*, const QString&)
{
    return nullptr;
}

void QtoProject::createObjectsFromXml(
    basic::ErrorCode& result, const QString&, model::Element*, const QString&)
{
    result = basic::ErrorCode(0, QStringLiteral("Not implemented"));
}

QString QtoProject::expandLinkedPlaceholders(const QString& text, model::IObject*)
{
    return text;
}

} // namespace domainQto
