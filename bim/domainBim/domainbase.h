#pragma once

#include <QObject>
#include <QString>

namespace basic {
class IProgress;
}
namespace model {
class IGlobalProject;
}

namespace domainBim {

class BimProject;
class DomainBase;

// The writers of the domains' files belong to the persistence library above this one; the
// owner of the global project installs one (BimProject::setDomainFileWriter).
class IDomainFileWriter
{
public:
    virtual ~IDomainFileWriter() = default;
    // Status 1 written, 2 nothing to write, -1 failed, 0 the domain has no files of its own.
    virtual int writeProject(
        DomainBase& domain, const QString& directory, basic::IProgress* progress)
        = 0;
    // 1 written, 0 nothing written, -1 failed.
    virtual int writePropertyPrograms(DomainBase& domain, const QString& directory) = 0;
};

// What the global project asks of each domain it owns: its domain bit, emptying its content and
// writing the domain's own project files.
class DomainBase
{
public:
    explicit DomainBase(BimProject* owner)
        : owner(owner)
    {
    }
    DomainBase(const DomainBase&) = delete;
    DomainBase& operator=(const DomainBase&) = delete;
    virtual ~DomainBase() = default;

    virtual int getDomainType() const = 0;
    virtual void clear() = 0;
    // Through the global project's file writer; 0 without one or when the domain writes no
    // files of its own.
    virtual int writeProject(const QString& directory, basic::IProgress* progress);
    virtual int writePropertyPrograms(const QString& directory);

    BimProject* getOwner() const { return owner; }

protected:
    BimProject* owner;
};

// A domain that holds its project and its computed-property provider: the provider gets the
// global project and serves the project. Members go in reverse: the provider before the
// project.
template <typename Project, typename Provider, int DomainBit> class DomainOf : public DomainBase
{
public:
    // The project gets the global project and then the further arguments.
    template <typename... ProjectArguments>
    explicit DomainOf(
        BimProject* owner, model::IGlobalProject* globalProject, ProjectArguments... arguments)
        : DomainBase(owner)
        , m_project(globalProject, arguments...)
    {
    }

    int getDomainType() const override { return DomainBit; }
    // Resets the project, then drops the provider's caches.
    void clear() override
    {
        m_project.reset();
        m_provider.close();
    }

    Project* getProject() { return &m_project; }
    Provider* getDataProvider() { return &m_provider; }

protected:
    // The provider gets the global project and joins the project's providers.
    void connectProvider()
    {
        m_provider.setBimProject(owner);
        m_project.addPropertyProvider(&m_provider, false);
    }

    Project m_project;
    Provider m_provider;
};

} // namespace domainBim

Q_DECLARE_INTERFACE(domainBim::DomainBase, "DomainBase")
