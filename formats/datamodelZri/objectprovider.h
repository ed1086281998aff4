#pragma once

#include <model/idmapping.h>

#include <basic/progress.h>

namespace model {
class Element;
class IProject;
} // namespace model

namespace domainBim {
class BimProject;
} // namespace domainBim

namespace datamodelZri {

class FactoryBase;

// The base of the native import drivers: the progress channel of a running import, the
// identifier mapping of the file being read, and the lookup of an object by identifier across
// the factory, its model and the project.
class IObjectProvider : public basic::IProgressDelegate
{
public:
    explicit IObjectProvider(model::IProject* project);
    IObjectProvider(const IObjectProvider&) = delete;
    IObjectProvider& operator=(const IObjectProvider&) = delete;
    ~IObjectProvider() override;

    // The factory's object, else the object of the factory's model, else the project's.
    virtual model::Element* findObject(const QString& id) const;

    // The name of the file being read, for the prefix of log lines; empty by default.
    virtual QString fileName() const;
    // The global project of the import; none by default.
    virtual domainBim::BimProject* globalProject() const;

    model::IdMapping& idMapping() { return m_idMapping; }
    const model::IdMapping& idMapping() const { return m_idMapping; }
    model::IProject* project() const { return m_project; }
    FactoryBase* factory() const { return m_factory; }
    void setFactory(FactoryBase* factory) { m_factory = factory; }

private:
    model::IdMapping m_idMapping;
    model::IProject* m_project = nullptr;
    FactoryBase* m_factory = nullptr;
};

} // namespace datamodelZri
