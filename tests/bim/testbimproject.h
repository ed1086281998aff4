#pragma once

#include <domainBim/bimproject.h>

#include <QList>

#include <memory>
#include <vector>

namespace bimTestSupport {

// The global project as the tests need it: the project navigator's operations answer from
// plain fields, and removed documents are recorded. With `deletesDocuments` set, a removed
// document's model leaves its domain and is deleted, and the document goes with the project.
class TestBimProject : public domainBim::BimProject
{
public:
    TestBimProject();
    ~TestBimProject() override;

    QString getProjectId() const override { return QString(); }
    qint64 getVariantNumber() const override { return 0; }
    QString getProjectDirectory() const override { return projectDirectory; }
    QString getProjectName() const override { return projectName; }
    const QString& getProjectUser() const override { return projectUser; }
    // From the project information, as the project navigator answers them.
    QString getNumberCode() const override { return getProjectInfo().getNumberCode(); }
    QString getShortDescription() const override { return getProjectInfo().getShortDescription(); }
    QString getLongDescription() const override { return getProjectInfo().getLongDescription(); }
    basic::ErrorCode readProjectFile(const QString&, model::OpenProjectOptions) override;
    // The projects added to `projects` whose domain bit is in the mask, in the order added,
    // before the domains' own.
    QList<model::IProject*> getProjects(int domainMask) const override;
    void deleteDocument(domainBim::Document* document) override;

    QString projectDirectory;
    QString projectName;
    QString projectUser;
    QList<model::IProject*> projects;
    QList<domainBim::Document*> deletedDocuments;
    bool deletesDocuments = false;

private:
    std::vector<std::unique_ptr<domainBim::Document>> m_deleted;
};

} // namespace bimTestSupport
