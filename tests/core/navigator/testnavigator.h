#pragma once

#include <navigator/appconfig.h>
#include <navigator/navigatorproject.h>

#include <domainBim/document.h>

#include <model/model.h>
#include <model/project.h>

#include <utility>

namespace testSupport {

// The navigator with the operations that opening and removing documents fill in.
class TestNavigator : public velmarCore::NavigatorProject
{
public:
    // The document goes with its model.
    void deleteDocument(domainBim::Document* document) override
    {
        if (model::IModel* loaded = std::exchange(document->model, nullptr)) {
            if (model::IProject* project = loaded->getProject())
                project->removeModel(loaded);
            delete loaded;
        }
        delete document;
    }
};

// The running version becomes 3.0.0 (build 17), the version the navigator then writes.
inline void setVersion(velmarCore::NavigatorProject& navigator)
{
    velmarCore::AppConfig config(QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta"));
    config.versionMajor = 3;
    config.versionMinor = 0;
    config.versionPatch = 0;
    config.versionBuild = 17;
    navigator.setApplicationConfig(&config);
}

} // namespace testSupport
