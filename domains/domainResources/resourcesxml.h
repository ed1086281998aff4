#pragma once

#include <model/idmapping.h>

#include <QSet>
#include <QString>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace model {
class IObject;
} // namespace model

namespace domainResources {

class ResourceItem;
class ResourceType;
class ResourcesModel;

// The tree of a resources model file: a resource type as "section" holding its children, a
// resource instance as "instance". Identifiers are written as the mapper's numbers.

// Writes the item under the element name with its attributes and, for a type, its children as
// "section" and "instance"; every written item enters `written`.
void writeResourcesXml(QXmlStreamWriter& writer, const QString& elementName,
    const ResourceItem* item, const model::IdIndexMapper& mapper,
    QSet<const model::IObject*>& written);
// Reads the "section" the reader stands on with everything below it into the parent type. A
// section directly below the model's root whose identifier ends with "-oh" is that root
// itself: the model takes its name and its children. When the mapping renews identifiers, an
// item whose identifier is taken gets a fresh one, which the mapping records.
void readResourceSections(QXmlStreamReader& reader, ResourcesModel* model, ResourceType* parent,
    model::IdMapping& mapping);
// Reads the "instance" the reader stands on into the parent type, registered in the model; its
// identifier renewed as for sections.
void readResourcesXml(QXmlStreamReader& reader, ResourcesModel* model, ResourceType* parent,
    model::IdMapping& mapping);

} // namespace domainResources
