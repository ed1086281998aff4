#pragma once

#include <domainBuildingStructure/buildingstructureproject.h>
#include <domainBuildingStructure/typeproject.h>

#include <domainGeometry3D/geometryproject.h>

#include <modelTestSupport/testglobalproject.h>

#include <memory>

namespace domainFixtures {

// An application-wide project with the geometry project and, beside it, the project of a
// domain that links to the geometry.
template <class DomainProject> struct Site
{
    Site()
        : geometry(std::make_unique<domainGeometry3D::Project>(&global))
        , project(std::make_unique<DomainProject>(&global, geometry.get()))
    {
        global.addProject(geometry.get());
        global.addProject(project.get());
    }

    ~Site()
    {
        project.reset();
        geometry.reset();
    }

    modelTestSupport::TestGlobalProject global;
    std::unique_ptr<domainGeometry3D::Project> geometry;
    std::unique_ptr<DomainProject> project;
};

} // namespace domainFixtures
