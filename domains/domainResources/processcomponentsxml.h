#pragma once

#include <model/idmapping.h>

#include <QSet>
#include <QString>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace model {
class IObject;
} // namespace model

namespace domainProcessComponents {

class ProcessComponentBaseElement;
class ProcessComponentModel;
class ProcessComponentProject;
class ProcessComponentRelation;

// Writes the element with its subtree: a process component under the element name, a
// container as "container", the children below a component as "pcItem". Identifiers are
// written as the mapper's numbers; every written element enters `written`.
void writeProcessComponentItems(QXmlStreamWriter& writer,
    const ProcessComponentBaseElement* element, const model::IdIndexMapper& mapper,
    QSet<const model::IObject*>& written, const QString& elementName);

// Reads a model file into a new model, which the caller adds to the project; null without
// "rootItem". The property values of the file's "repository" go into the model's repository.
// Status -1 when the file cannot be opened, -2 after an XML error (the model read so far comes
// back), else 1. With a project, elements (and the model) whose identifiers it holds already get
// fresh ones; the file's references (source components, stored values) follow them.
ProcessComponentModel* readProcessComponentsXml(
    const QString& path, ProcessComponentProject* project, int& status);

// "linkSection" and "linkSectionLocation" with the links of the project's two relations, each
// "link" with "pre" and "suc" (plain identifiers, "-" for a missing side) and a "lag" child.
// With a non-empty set only the links whose two sides are in it are written. The status
// becomes 0.
void writeRelations(int& status, QXmlStreamWriter& writer, ProcessComponentProject* project,
    const QSet<const model::IObject*>& objects);
// Reads the "link" elements up to the end tag of the section into the relation; a link takes
// effect when both its sides are process components of the project.
void readRelations(QXmlStreamReader& reader, ProcessComponentProject* project,
    const QString& sectionName, ProcessComponentRelation& relation,
    const model::IdMapping& mapping);

} // namespace domainProcessComponents
