#pragma once

#include <QByteArray>
#include <QString>

namespace model {
class IGlobalProject;
} // namespace model

namespace domainBim {

// The folders beside a project file: "%1/%2.global", shared by every user of the project, and
// "%1/%2.session.%3", the current user's own (project folder, project name, user name of the
// session). Writers create them; readers never do.
QString globalFolder(const model::IGlobalProject& project, const QString& folder);
QString sessionFolder(const model::IGlobalProject& project, const QString& folder);
// Creates the folder with its missing parents; false when it cannot be made.
bool ensureFolder(const QString& path);

// The whole content of a small configuration file, checked to be well-formed XML before a
// reader acts on it, so that a damaged file changes nothing. 1 read, -1 the file cannot be
// opened (a missing file too), -2 the XML is malformed.
int readXmlFile(const QString& path, QByteArray& content);

} // namespace domainBim
