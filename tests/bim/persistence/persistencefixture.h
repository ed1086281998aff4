#pragma once

#include "../testbimproject.h"

#include <basicGui/promptservice.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>

namespace bimTestSupport {

// A BIM project named "site" in the folder, whose progress lines are recorded and whose prompts
// are answered from a queue, for the tests of the project's files.
struct PersistenceFixture
{
    explicit PersistenceFixture(const QString& folder)
    {
        project.projectDirectory = folder;
        project.projectName = QStringLiteral("site");
        project.setProgress(&progress);
        previousPrompts = basicGui::setPromptService(&prompts);
    }
    ~PersistenceFixture()
    {
        basicGui::setPromptService(previousPrompts);
        project.setProgress(nullptr);
    }
    PersistenceFixture(const PersistenceFixture&) = delete;
    PersistenceFixture& operator=(const PersistenceFixture&) = delete;

    testSupport::RecordingProgress progress;
    testSupport::ScriptedPrompts prompts;
    basicGui::IPromptService* previousPrompts = nullptr;
    TestBimProject project;
};

} // namespace bimTestSupport
