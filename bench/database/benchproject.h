#pragma once

#include <model/globalproject.h>

namespace bench {

// A project without domain projects: the database model needs one for its user and to load
// whole properties.
class EmptyProject : public model::IGlobalProject
{
public:
    QString getProjectId() const override { return QString(); }
    qint64 getVariantNumber() const override { return 0; }
    QString getProjectDirectory() const override { return QString(); }
    QString getProjectName() const override { return QString(); }
    const QString& getProjectUser() const override { return m_user; }
    QList<model::IProject*> getProjects(int) const override { return {}; }
    basic::ErrorCode readProjectFile(const QString&, model::OpenProjectOptions) override
    {
        return basic::ErrorCode();
    }
    void deleteElements(QList<model::Element*>&, bool) override { }
    void removeModel(model::IModel*, bool) override { }
    void startReset() override { }
    void finishReset() override { }

private:
    QString m_user;
};

} // namespace bench
