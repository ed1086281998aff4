#pragma once

#include <model/idmapping.h>

#include <QSet>
#include <QString>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace model {
class IObject;
} // namespace model

namespace domainBuildingStructure {

class BsRelation;
class BuildingStructureElement;
class BuildingStructureModel;
class BuildingStructureProject;

// The XML forms of the building structure that the project's files embed: one element per
// building-structure element, nested like the tree, and the "linkSection" of the relation.

// Writes the element under the given name with its attributes, its geometry and one nested
// "section" per child element; identifiers as the mapper's index texts. Every element written
// is added to `written`.
void writeBuildingStructureXml(QXmlStreamWriter& writer, const QString& elementName,
    BuildingStructureElement* element, const model::IdIndexMapper& mapper,
    QSet<model::IObject*>& written);

// Reads the element whose "section" start tag the reader stands on, with its nested sections,
// below the parent, up to its end tag; identifiers pass through the mapping. A section below
// the model's root whose identifier ends with "-oh" is the root itself: it names the model
// and its values go to the root. New elements are registered in the model's repository; when the
// mapping renews identifiers, an element whose identifier is taken gets a fresh one, which the
// mapping records. A station, or a geometry part or plan line with a coordinate or length, that
// is no number or lies beyond any real site is left out, the element keeping its place and the
// rest; answers how many were left out.
int readBuildingStructureXml(QXmlStreamReader& reader, BuildingStructureModel* model,
    BuildingStructureElement* parent, model::IdMapping& mapping);

// Writes "linkSection" with one "link" per link of the project's relation; with a non-empty
// set only the links whose two ends are in it. Status 0.
void writeRelations(int& status, QXmlStreamWriter& writer, BuildingStructureProject* project,
    const QSet<model::IObject*>& elements);

// Reads the "link" elements up to the end tag of `endElement` into the relation; a link whose
// ends the project does not hold as building-structure elements adds nothing.
void readRelations(QXmlStreamReader& reader, BuildingStructureProject* project,
    const QString& endElement, BsRelation& relation, const model::IdMapping& mapping);

} // namespace domainBuildingStructure
