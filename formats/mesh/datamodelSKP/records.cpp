/*
 * Gives the records that own nested groups their deep copies and their clean-up. EntitiesInfo owns
 * its groups through plain pointers, and each GroupInfo owns another EntitiesInfo, so copying or
 * deleting one runs down the whole tree below it.
 */
#include "records.h"

namespace datamodelSKP {

vmp::aMatrix identityTransform()
{
    // The loop sets the diagonal alone and relies on the constructor to leave the other elements
    // zero.
    vmp::aMatrix matrix(4);
    for (int i = 0; i < 4; ++i)
        matrix[i][i] = 1.0;
    return matrix;
}

EntitiesInfo::EntitiesInfo() = default;

EntitiesInfo::EntitiesInfo(const EntitiesInfo& other)
    : instances(other.instances)
    , faces(other.faces)
    , edges(other.edges)
    , curves(other.curves)
    , polylines(other.polylines)
{
    for (const GroupInfo* group : other.groups)
        groups.append(new GroupInfo(*group));
}

EntitiesInfo& EntitiesInfo::operator=(const EntitiesInfo& other)
{
    if (this == &other)
        return *this;
    // The copy is complete before clear runs, because other may lie inside one of the groups that
    // clear deletes.
    EntitiesInfo copy(other);
    clear();
    instances = copy.instances;
    // The swap hands the new groups over and leaves copy an empty list, so its destructor deletes
    // none of them.
    groups.swap(copy.groups);
    faces = copy.faces;
    edges = copy.edges;
    curves = copy.curves;
    polylines = copy.polylines;
    return *this;
}

EntitiesInfo::~EntitiesInfo()
{
    qDeleteAll(groups);
}

void EntitiesInfo::clear()
{
    instances.clear();
    qDeleteAll(groups);
    groups.clear();
    faces.clear();
    edges.clear();
    curves.clear();
    polylines.clear();
}

bool EntitiesInfo::isEmpty() const
{
    return instances.isEmpty() && groups.isEmpty() && faces.isEmpty() && edges.isEmpty()
        && curves.isEmpty() && polylines.isEmpty();
}

GroupInfo::GroupInfo()
    : content(std::make_unique<EntitiesInfo>())
{
}

GroupInfo::GroupInfo(const GroupInfo& other)
    : guid(other.guid)
    , name(other.name)
    , entityId(other.entityId)
    , layerName(other.layerName)
    , spareText(other.spareText)
    , hasAttributes(other.hasAttributes)
    , attributes(other.attributes)
    , transformation(other.transformation)
    , content(std::make_unique<EntitiesInfo>(*other.content))
{
}

GroupInfo& GroupInfo::operator=(const GroupInfo& other)
{
    if (this == &other)
        return *this;
    guid = other.guid;
    name = other.name;
    entityId = other.entityId;
    layerName = other.layerName;
    spareText = other.spareText;
    hasAttributes = other.hasAttributes;
    attributes = other.attributes;
    transformation = other.transformation;
    // The new content is built before the old one is released.
    content = std::make_unique<EntitiesInfo>(*other.content);
    return *this;
}

GroupInfo::~GroupInfo() = default;

} // namespace datamodelSKP
