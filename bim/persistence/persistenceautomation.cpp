/*
 * Loads automation files from a folder into the automation project. Each file is first parsed
 * whole into an AutomationFile, and its runs and mapping tables reach the project after the parse
 * has succeeded, so malformed XML adds no runs. AutomationFileReader does the parsing and keeps
 * track of the run whose element is open, to which the rules it meets are added. Mapping files are
 * then resolved, checked against the project folder and loaded through the MappingAPI. Problems
 * are reported as progress errors on the project instead of being returned.
 */
#include "persistenceautomation.h"

#include <domainBim/automationproject.h>
#include <domainBim/automationrun.h>
#include <domainBim/bimproject.h>
#include <domainBim/mappingapi.h>

#include <basic/fileutils.h>
#include <basic/identifiers.h>
#include <basic/serializable.h>
#include <basic/textutils.h>
#include <model/domainmask.h>

#include <QDir>
#include <QFile>
#include <QVector>
#include <QXmlStreamReader>

#include <memory>
#include <vector>

namespace domainBim {

namespace {

const QString Suffix = QStringLiteral(".automation.xml");

struct MappingDeclaration
{
    QString name;
    QString file;
    // Empty for a CSV mapping; a database mapping passes it on to loadCsvTable.
    QString mode;
};

// What one automation file declares, collected before any of it reaches the project.
struct AutomationFile
{
    // Owns the runs until readFile moves them into the project; when parsing fails they are
    // destroyed with this struct.
    std::vector<std::unique_ptr<AutomationRun>> runs;
    // In the order of their first declaration; a later one of the same name replaces the file.
    QVector<MappingDeclaration> csvMappings;
    // Kept as declared, with no merging by name, unlike the CSV mappings.
    QVector<MappingDeclaration> dbMappings;
};

// A missing attribute and an empty one both give an empty string; code that must tell them apart
// has to ask hasAttribute.
QString attribute(const QXmlStreamReader& reader, const char* name)
{
    return reader.attributes().value(QLatin1String(name)).toString();
}

// Moves the reader on through the element, so callers must fetch the attributes of the start tag
// before calling it.
QString elementText(QXmlStreamReader& reader)
{
    return basic::readXmlElementText(reader).trimmed();
}

int dataTypeOf(const QXmlStreamReader& reader)
{
    return model::stringToDataType(attribute(reader, "pType"));
}

bool isKnownDataType(int dataType)
{
    return dataType > model::DataTypeUnknown;
}

// Turns the XML of one file into runs and mapping declarations. It changes the project's content
// in no way itself: the AutomationProject serves as argument for new runs and as receiver of error
// lines. An instance keeps references to both constructor arguments, so they must outlive it.
class AutomationFileReader
{
    Q_DECLARE_TR_FUNCTIONS(PersistenceAutomation)

public:
    AutomationFileReader(AutomationProject& automation, AutomationFile& content)
        : m_automation(automation)
        , m_content(content)
    {
    }

    // False with the reader's error when the file is no well-formed XML.
    bool read(const QByteArray& data, QString& error)
    {
        QXmlStreamReader reader(data);
        while (!reader.atEnd()) {
            reader.readNext();
            // Closing a run clears m_run, so a "desc", "foreach", "list" or "src" element between
            // two runs is ignored and not added to the run before it.
            if (reader.isStartElement())
                startElement(reader);
            else if (reader.isEndElement() && reader.name() == QLatin1String("automationrun"))
                m_run = nullptr;
        }
        if (!reader.hasError())
            return true;
        // QString::arg fills the lowest remaining number first, so the line goes to %1, the column
        // to %2 and the message to %3. The message comes last, so a percent sign in it cannot be
        // taken for a placeholder.
        error = tr("Error: %3 in line: %1, column: %2")
                    .arg(reader.lineNumber())
                    .arg(reader.columnNumber())
                    .arg(reader.errorString());
        return false;
    }

private:
    void startElement(QXmlStreamReader& reader)
    {
        // The mapping elements are accepted inside or outside a run; the rule elements need an
        // open one.
        const QStringRef name = reader.name();
        if (name == QLatin1String("automationrun"))
            startRun(reader);
        else if (m_run && name == QLatin1String("desc"))
            m_run->setDescription(elementText(reader));
        else if (m_run && name == QLatin1String("foreach"))
            addForEach(reader);
        else if (m_run && name == QLatin1String("list"))
            addSet(reader);
        else if (m_run && name == QLatin1String("src"))
            addScript(reader);
        else if (name == QLatin1String("mappingCSV"))
            addCsvMapping(reader);
        else if (name == QLatin1String("mappingDB"))
            m_content.dbMappings.append({attribute(reader, "tblName"), attribute(reader, "file"),
                attribute(reader, "mode")});
    }

    void startRun(QXmlStreamReader& reader)
    {
        auto run = std::make_unique<AutomationRun>(&m_automation);
        run->setName(attribute(reader, "name"));
        const QString target = attribute(reader, "target");
        // Without the attribute the run keeps the target it was constructed with; the trigger
        // below is handled the same way.
        if (!target.isEmpty())
            run->setTarget(automationTargetFromString(target));
        const QString trigger = attribute(reader, "trigger");
        if (!trigger.isEmpty())
            run->setTriggers(automationTriggerFromString(trigger));
        // The pointer stays valid when the vector grows, because only the unique_ptr moves and not
        // the run it owns.
        m_run = run.get();
        m_content.runs.push_back(std::move(run));
    }

    // Adds a rule that needs a property name, a pattern, a known data type and at least one
    // domain. If one is missing, an error line is given and this rule is dropped, while the rest
    // of the file is still read.
    void addForEach(QXmlStreamReader& reader)
    {
        const QString propertyName = attribute(reader, "pName");
        const QString pattern = attribute(reader, "pattern");
        const int dataType = dataTypeOf(reader);
        const int domains = model::domainsFromString(attribute(reader, "domain"));
        // An absent checkInh counts as true, so inheritance checking is switched off by an
        // explicit value.
        const bool checkInh = !reader.attributes().hasAttribute(QLatin1String("checkInh"))
            || basic::toBool(attribute(reader, "checkInh"));
        if (propertyName.isEmpty() || pattern.isEmpty() || !isKnownDataType(dataType)
            || domains == 0) {
            m_automation.progressError(tr("Error, missing or invalid data within tag 'foreach'."));
            return;
        }
        auto rule = std::make_unique<RuleForEach>();
        rule->setDomains(domains);
        rule->setFilter(
            model::Filter(pattern, model::PropertyTypeKey(propertyName, dataType), checkInh));
        rule->setCode(elementText(reader));
        m_run->addRule(std::move(rule));
    }

    // More lenient than addForEach: the filter is optional and set only when a property name is
    // given, and the domains are taken without a check.
    void addSet(QXmlStreamReader& reader)
    {
        auto rule = std::make_unique<RuleSet>();
        const QString listName = attribute(reader, "name");
        // A list without a name gets a fresh GUID, so that unnamed lists of one run do not share a
        // name.
        rule->setName(listName.isEmpty() ? basic::createGuid() : listName);
        rule->setDomains(model::domainsFromString(attribute(reader, "domain")));
        const QString propertyName = attribute(reader, "pName");
        if (!propertyName.isEmpty()) {
            const QString checkInh = attribute(reader, "checkInh");
            rule->setFilter(model::Filter(attribute(reader, "pattern"),
                model::PropertyTypeKey(propertyName, dataTypeOf(reader)),
                checkInh.isEmpty() || basic::toBool(checkInh)));
        }
        // Read after the last attribute, since this moves the reader off the start tag.
        rule->setCode(elementText(reader));
        m_run->addRule(std::move(rule));
    }

    void addScript(QXmlStreamReader& reader)
    {
        auto rule = std::make_unique<RuleScript>();
        rule->setCode(elementText(reader));
        m_run->addRule(std::move(rule));
    }

    void addCsvMapping(QXmlStreamReader& reader)
    {
        const QString name = attribute(reader, "name");
        const QString file = attribute(reader, "file");
        if (name.isEmpty() || file.isEmpty()) {
            m_automation.progressError(
                tr("Error, missing or invalid data within tag 'mappingCSV'."));
            return;
        }
        // Declaring A with a.csv, B with b.csv and then A with c.csv leaves A with c.csv in first
        // place, followed by B with b.csv.
        for (MappingDeclaration& mapping : m_content.csvMappings) {
            if (mapping.name == name) {
                mapping.file = file;
                return;
            }
        }
        m_content.csvMappings.append({name, file, QString()});
    }

    AutomationProject& m_automation;
    AutomationFile& m_content;
    // Borrowed from m_content.runs; null while no run element is open.
    AutomationRun* m_run = nullptr;
};

// Whether the declaration names a mapping file that exists inside the project folder; the
// file in `file`. A file outside the project folder is refused, and one that is not found
// reported with `notFoundText`, each with an error line.
bool findMappingFile(const MappingDeclaration& declaration, const QString& notFoundText,
    AutomationProject& automation, QFileInfo& file)
{
    file = PersistenceAutomation::resolveMappingFile(declaration.file, automation);
    const BimProject* project = automation.getBimProject();
    const QString projectFolder = project ? project->getProjectDirectory() : QString();
    // This check is needed because resolveMappingFile also returns an existing absolute path from
    // elsewhere. It comes before the existence test, so an outside file is refused whether or not
    // it exists. Without a project folder each mapping is refused.
    if (projectFolder.isEmpty()
        || !basic::isPathInsideFolder(file.absoluteFilePath(), projectFolder)) {
        automation.progressError(
            PersistenceAutomation::tr("Mapping file [%1] refused: it lies outside the project "
                                      "folder.")
                .arg(declaration.file));
        return false;
    }
    if (!file.exists()) {
        automation.progressError(notFoundText.arg(declaration.file));
        return false;
    }
    return true;
}

// Loads the CSV mappings first, then the database ones. A declaration that findMappingFile turns
// down is skipped after its error line and the others still load.
void loadMappings(const AutomationFile& content, AutomationProject& automation)
{
    MappingAPI* mapping = automation.getMappingAPI();
    QFileInfo file;
    for (const MappingDeclaration& declaration : content.csvMappings) {
        if (!findMappingFile(declaration,
                PersistenceAutomation::tr("Could not find mapping file [%1]."), automation, file))
            continue;
        automation.progressMessage(PersistenceAutomation::tr("Reading mapping file [%1] ...")
                                       .arg(file.absoluteFilePath()));
        // No mode and no database model are passed here; that is what sets this call apart from
        // the one for database mappings.
        mapping->loadCsvTable(
            file.absolutePath(), file.fileName(), declaration.name, QString(), nullptr);
    }
    BimProject* project = automation.getBimProject();
    for (const MappingDeclaration& declaration : content.dbMappings) {
        if (!findMappingFile(declaration,
                PersistenceAutomation::tr("Could not find mapping file: %1."), automation, file))
            continue;
        automation.progressError(
            PersistenceAutomation::tr("Read mapping file: %1.").arg(file.absoluteFilePath()));
        mapping->loadCsvTable(file.absolutePath(), file.fileName(), declaration.name,
            declaration.mode, project ? project->getDataBaseModel() : nullptr);
    }
}

} // namespace

void PersistenceAutomation::read(AutomationProject& automation, const QString& folder)
{
    const QDir directory(folder);
    for (const QString& name : directory.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        // The comparison is case-sensitive, so a name ending in ".automation.XML" is passed over.
        if (!name.endsWith(Suffix))
            continue;
        readFile(basic::fileInFolder(directory.absolutePath(), name), automation);
    }
}

void PersistenceAutomation::readFile(const QString& filePath, AutomationProject& automation)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        automation.progressError(tr("Could not open file [%1].").arg(filePath));
        return;
    }
    automation.progressMessage(tr("Processing file [%1] ...").arg(QFileInfo(filePath).fileName()));
    const QByteArray data = file.readAll();
    file.close();

    AutomationFile content;
    QString error;
    // On a parse error the function leaves before clear and addRun, so the project keeps the runs
    // and mapping tables it had.
    if (!AutomationFileReader(automation, content).read(data, error)) {
        automation.progressError(error);
        return;
    }
    automation.getMappingAPI()->clear();
    for (auto& run : content.runs)
        automation.addRun(std::move(run));
    loadMappings(content, automation);
}

// Tries the text as given, then in the project folder, then in the project's ".automation" folder.
// With folder /p, project name N and the text map.csv, the last two are /p/map.csv and
// /p/N.automation/map.csv. The last one is returned without testing that it exists, and an
// absolute path may lie outside the project, so callers must check both, as findMappingFile does.
QFileInfo PersistenceAutomation::resolveMappingFile(
    const QString& fileText, AutomationProject& automation)
{
    const BimProject* project = automation.getBimProject();
    const QString projectFolder = project ? project->getProjectDirectory() : QString();
    // A relative text finds a file of the working folder only inside the project, so that a
    // file of the same name elsewhere never hides the project's own.
    const QFileInfo asGiven(fileText);
    if (asGiven.exists()
        && (asGiven.isAbsolute()
            || basic::isPathInsideFolder(asGiven.absoluteFilePath(), projectFolder)))
        return asGiven;
    const QFileInfo inProject(projectFolder + QLatin1Char('/') + fileText);
    if (inProject.exists())
        return inProject;
    return QFileInfo(projectFolder + QLatin1Char('/')
        + (project ? project->getProjectName() : QString()) + QStringLiteral(".automation/")
        + fileText);
}

} // namespace domainBim
