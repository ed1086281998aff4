#pragma once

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

// The line of the navigator's last save report that begins with the text; empty when none
// does.
inline QString saveReportLine(const velmarCore::NavigatorProject& navigator, const QString& begin)
{
    for (const QString& text : navigator.getSaveReport())
        if (text.startsWith(begin))
            return text;
    return QString();
}

} // namespace testSupport
