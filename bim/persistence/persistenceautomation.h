#pragma once

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

namespace domainBim {

class AutomationProject;

// The project's automation files ("*.automation.xml" in its automation folder): automation
// runs with their rules, and the mapping files that their scripts read. The program only reads
// them. Every line goes to the automation project's progress output; nothing is reported to
// the caller.
class PersistenceAutomation
{
    Q_DECLARE_TR_FUNCTIONS(PersistenceAutomation)

public:
    // Every automation file of the folder, by name without regard to case.
    static void read(AutomationProject& automation, const QString& folder);
    // Adds the file's runs to the project and loads its mapping files in place of the mapping
    // tables loaded before. A file that is no well-formed XML changes nothing. Mapping files
    // must lie inside the project folder.
    static void readFile(const QString& filePath, AutomationProject& automation);
    // The file that a mapping element names: the text as a path when that file exists (a
    // relative one only inside the project folder), else the text in the project folder when
    // that exists, else the text in the automation folder.
    static QFileInfo resolveMappingFile(const QString& fileText, AutomationProject& automation);
};

} // namespace domainBim
