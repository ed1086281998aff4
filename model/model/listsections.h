#pragma once

class QXmlStreamReader;
class QXmlStreamWriter;

namespace model {

class FilterListModel;
class IProject;
class LinkRule;
class LinkRuleModel;
class PatternListModel;
class PropertyModel;

// The small sections of the project files that hold lists kept by item models: the link rules
// of a project with their assignments ("linkRuleModel"), the saved filters ("filterList") and
// patterns ("patternList") of an analysis run, and the project-wide property records
// ("PropertyModel"). Identifiers are written as they are, never numbered.
//
// The readers take the reader standing on the start tag of their element and read the element
// whole before they change anything. Status: 1 read; -1 the stream ended or broke off before the
// element's end tag, and nothing changed; -2 the reader stood on no start tag of the element.

// "linkRuleModel": the rules in the model's order ("lrList"), then the assignments ("lrMap"):
// those of the elements, in identifier order, then the assignments kept for objects that were
// not loaded when they were read.
void writeLinkRules(QXmlStreamWriter& writer, const LinkRuleModel& model);
// One "lr" element.
void writeLinkRule(QXmlStreamWriter& writer, const LinkRule& rule);
// Adds the rules to the model (their names made unique there) and assigns them to the
// project's objects without notification. An assignment whose object the project does not hold
// (yet) is kept by the model and written back; one whose rule is not known is left out.
int readLinkRules(QXmlStreamReader& reader, IProject* project, LinkRuleModel& model);

// "filterList": one "filter" per saved filter, in list order.
void writeFilterList(QXmlStreamWriter& writer, const FilterListModel& model);
// Appends the filters; they count inherited values (a flag the list does not store).
int readFilterList(QXmlStreamReader& reader, FilterListModel& model);

// "patternList": one "pattern" per saved pattern with its comment, in list order.
void writePatternList(QXmlStreamWriter& writer, const PatternListModel& model);
int readPatternList(QXmlStreamReader& reader, PatternListModel& model);

// "PropertyModel": one "propRec" per record in the model's order, every attribute always
// written (an invalid time as an empty text).
void writePropertyRecords(QXmlStreamWriter& writer, const PropertyModel& model);
// Adds every "propRec" of the document, wherever it stands, each under a name unique in the
// model. Status 1 read; -7 the document is malformed or cut short, and the records before the
// damage are added.
void readPropertyRecords(QXmlStreamReader& reader, PropertyModel& model, int& status);

} // namespace model
