#pragma once

class QXmlStreamReader;

namespace model {
class IProject;
} // namespace model

namespace domainBim {

// The link-rule element of a domain's model list, the reader standing on it: the rules go
// into the project's link-rule model. Nothing is reported; a damaged element adds nothing.
void readProjectLinkRules(QXmlStreamReader& reader, model::IProject& project);

} // namespace domainBim
