#pragma once

class QXmlStreamReader;
class QXmlStreamWriter;

namespace domainQABase {

class AttributeCheckModel;

// The attribute-check file ".qa.xml": the "objectcheck" root with an "IDMapping" of every
// identifier of the tree and of the objects its results refer to, then "checkruns". Results
// refer to their objects by number, or by identifier when the object is missing.

// The content of the root element.
void writeAttributeCheckFile(QXmlStreamWriter& writer, const AttributeCheckModel& model);
// Reads the runs of a document into the model, which the caller has emptied; an XML error ends
// reading, and what was read before stays (readFromFile reads only well-formed files). False
// when something was left out: a run whose rule is of another type, or of none, keeps its
// groups and results but not its rule.
bool readAttributeCheckFile(QXmlStreamReader& reader, AttributeCheckModel& model);

} // namespace domainQABase
