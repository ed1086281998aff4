#pragma once

#include <model/objectlinks.h>

#include <QString>

namespace model {

class IProject;
class LagInfo;

// The common base of the predecessor/successor relations that domains keep between their
// objects (schedule tasks, building-structure elements, process components): the links, each
// with a link type and a lag, live in an owned link set.
class ObjectRelation
{
public:
    // The project is not owned.
    explicit ObjectRelation(IProject* project);
    ObjectRelation(const ObjectRelation&) = delete;
    ObjectRelation& operator=(const ObjectRelation&) = delete;
    virtual ~ObjectRelation();

    ObjectToObjectSet* getLinks() { return &m_links; }
    const ObjectToObjectSet* getLinks() const { return &m_links; }
    IProject* getProject() const { return m_project; }

    // Splits a relation text as users type or import it, "[lag] [link type] reference" (for
    // example "2dSS A-7", "fs 12" or "A-7"), and answers the reference, trimmed and in its own
    // case. A link type ("FF", "FS", "SF", "SS" in any case) counts only where it follows the
    // text's start or a lag and is not followed by a letter, so references that contain these
    // letters stay whole. With a link type, the lag's type is set and its value and unit are
    // read from the lag part (days when it names no unit); without one, the type becomes
    // finish-to-start and the value and unit are left as they were.
    static QString parseRelationText(const QString& text, LagInfo& lag);

private:
    ObjectToObjectSet m_links;
    IProject* m_project;
};

} // namespace model
