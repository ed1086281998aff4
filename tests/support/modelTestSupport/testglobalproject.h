#pragma once

#include <model/globalproject.h>

#include <QList>
#include <QSet>
#include <QString>

namespace modelTestSupport {

// An application-wide project for tests: its information is set directly, and it deletes
// elements and models through the test projects added to it.
class TestGlobalProject : public model::IGlobalProject
{
public:
    TestGlobalProject() = default;
    ~TestGlobalProject() override;

    QString getProjectId() const override { return projectId; }
    qint64 getVariantNumber() const override { return variantNumber; }
    QString getShortDescription() const override { return shortDescription; }
    QString getProjectDirectory() const override { return projectDirectory; }
    QString getProjectName() const override { return projectName; }
    const QString& getProjectUser() const override { return projectUser; }

    QList<model::IProject*> getProjects(int domainMask) const override;
    basic::ErrorCode readProjectFile(
        const QString& fileName, model::OpenProjectOptions options) override;
    // Takes the elements out of the projects added here (their taken values are deleted) and
    // deletes them, except those whose name is in `keepNames`, which stay in the list.
    void deleteElements(QList<model::Element*>& elements, bool flag) override;
    // Takes the model out of its project and deletes it with its objects.
    void removeModel(model::IModel* model, bool flag) override;
    void startReset() override;
    void finishReset() override;
    // Records the link instead of following it.
    bool openLink(const QString& link, const QString&) override
    {
        openedLinks.append(link);
        return true;
    }

    void addProject(model::IProject* project) { m_projects.append(project); }

    QString projectId;
    qint64 variantNumber = 0;
    QString shortDescription;
    QString projectDirectory;
    QString projectName;
    QString projectUser;
    QSet<QString> keepNames;
    QStringList deletedNames;
    QStringList removedModels;
    QStringList openedLinks;
    int resetsStarted = 0;
    int resetsFinished = 0;

private:
    QList<model::IProject*> m_projects;
};

} // namespace modelTestSupport
