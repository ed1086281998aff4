#pragma once

#include <QString>

#include <map>
#include <memory>

namespace velmarCore {

// One link target: the page that shows linked documents of a document type.
class LinkType
{
public:
    virtual ~LinkType() = default;

    QString docType;
    QString target;
};

// The link targets of the project, by document type (case-sensitive), read from the project's
// "cfgLinkTarget.xml".
class LinkTypeModel
{
public:
    LinkTypeModel() = default;
    LinkTypeModel(const LinkTypeModel&) = delete;
    LinkTypeModel& operator=(const LinkTypeModel&) = delete;
    virtual ~LinkTypeModel() = default;

    // Adds the targets of the file; a later target of a type replaces an earlier one, a target
    // without a type is left out. False when the file does not open (nothing changed) or is no
    // well-formed list: then the targets read whole before the damage are added and an error
    // box names the place.
    bool read(const QString& fileName);
    void clear();
    bool hasLinkType(const QString& docType) const;
    // The page of the type; empty when the type has none.
    QString targetUrl(const QString& docType) const;
    int count() const { return int(m_types.size()); }

private:
    std::map<QString, std::unique_ptr<LinkType>> m_types;
};

} // namespace velmarCore
