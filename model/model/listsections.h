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

// The small list sections of project files: the link rules of a project with their
// assignments, the saved filters and patterns, and the project-wide property records.
// Identifiers are written as they are. Each reader is called with the reader on the start tag
// of its element, reads until that element's end tag or the end of the stream and passes over
// elements it does not know.

// "linkRuleModel": the rules in table order ("lrList") and the assignments ("lrMap") in
// identifier order, followed by those still waiting for their elements.
void writeLinkRules(QXmlStreamWriter& writer, const LinkRuleModel& rules);
// One "lr" element.
void writeLinkRule(QXmlStreamWriter& writer, const LinkRule& rule);
// Adds the rules (names made unique by the model) and assigns them. An assignment to an
// element that the project does not hold yet waits for it; one to an unknown rule is skipped.
void readLinkRules(QXmlStreamReader& reader, IProject& project, LinkRuleModel& rules);

// "filterList" with one "filter" per row. Filters read back count inherited values.
void writeFilterList(QXmlStreamWriter& writer, const FilterListModel& filters);
void readFilterList(QXmlStreamReader& reader, FilterListModel& filters);

// "patternList" with one "pattern" per row.
void writePatternList(QXmlStreamWriter& writer, const PatternListModel& patterns);
void readPatternList(QXmlStreamReader& reader, PatternListModel& patterns);

// "PropertyModel" with one "propRec" per record, every attribute written.
void writePropertyRecords(QXmlStreamWriter& writer, const PropertyModel& records);
// Reads every "propRec" of the document into the model, each under a name unique among the
// records. The document is read whole first: when it is malformed or breaks off, the status
// becomes -7 and neither the model, the type registry nor the unit catalogue changes;
// otherwise it becomes 1.
void readPropertyRecords(QXmlStreamReader& reader, PropertyModel& records, int& status);

} // namespace model
