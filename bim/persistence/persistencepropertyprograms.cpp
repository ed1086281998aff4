/*
 * Writes the property programs of a provider's table to an XML file and adds the programs of such
 * a file to the table. Export runs from write through exportAll to exportList, which hands each
 * program to writeProgram. On the way back readAll and importFile only find the bytes; importData
 * turns them into ProgramEntry values with readEntries and then adds these one by one with
 * addProgram. Part of a program's data lives in the registered property type and part in the table
 * row, so both reading and writing look up the type by the program's key.
 */
#include "persistencepropertyprograms.h"

#include <domainBim/bimproject.h>
#include <domainBim/dataproviderbase.h>
#include <domainBim/propertycode.h>
#include <domainBim/propertycodemodel.h>

#include <basic/serializable.h>
#include <basic/textutils.h>
#include <basic/unitcatalog.h>
#include <model/project.h>
#include <model/propertytype.h>

#include <QDir>
#include <model/projectfilereads.h>

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <vector>

namespace domainBim {

namespace {

// These names are the file format: reader and writer share them, so a changed name makes the
// matching part of files already written unreadable. LegacyElement is only read, never written.
const QString RootElement = QStringLiteral("PropertyProgramList");
const QString ScriptElement = QStringLiteral("propertyScript");
const QString LegacyElement = QStringLiteral("propertyProgram");
const QString CodeElement = QStringLiteral("codeValue");
const QString FgColorElement = QStringLiteral("codeFgColor");
const QString BgColorElement = QStringLiteral("codeBgColor");

// Looks a text up in a context given by the caller. The class's own tr searches under
// PersistencePropertyPrograms, while most messages here belong to the contexts DataProvider and
// DataProviderBase.
QString translate(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

// One program as the file gives it, kept until the whole file has been read.
struct ProgramEntry
{
    QString name;
    int dataType = model::DataTypeUnknown;
    QString displayName;
    QString unit;
    bool cached = true;
    bool inheritable = false;
    // Set for each propertyScript, even one without colour elements; stays false for the older
    // form.
    bool hasColors = false;
    QString code;
    QString fgColorCode;
    QString bgColorCode;
};

ProgramEntry readAttributes(const QXmlStreamAttributes& attributes)
{
    ProgramEntry entry;
    entry.name = attributes.value(QLatin1String("pName")).toString();
    entry.dataType = model::stringToDataType(attributes.value(QLatin1String("pType")).toString());
    entry.displayName = attributes.value(QLatin1String("pDisplayName")).toString();
    entry.unit = attributes.value(QLatin1String("uom")).toString();
    const QString cached = attributes.value(QLatin1String("c")).toString();
    // An absent attribute yields an empty text, and here that means cached; only a text that is
    // not empty is left to toBool.
    entry.cached = cached.isEmpty() || basic::toBool(cached);
    entry.inheritable = basic::toBool(attributes.value(QLatin1String("isInh")).toString());
    return entry;
}

// The CDATA sections up to the end tag of the current element, joined: a text holding "]]>"
// is written as two sections.
QString readCData(QXmlStreamReader& reader)
{
    QString text;
    // The reader stands on the element's start tag, so depth begins at 1 and reaches 0 at the
    // matching end tag. Text outside CDATA is ignored, which keeps line breaks and indentation out
    // of the script. A parse error makes atEnd true and ends the loop with the text joined so far.
    for (int depth = 1; depth > 0 && !reader.atEnd();) {
        reader.readNext();
        if (reader.isStartElement())
            ++depth;
        else if (reader.isEndElement())
            --depth;
        else if (reader.isCDATA())
            text += reader.text();
    }
    return text;
}

// The older form: the code is the last CDATA section before the next end tag.
void readLegacyProgram(QXmlStreamReader& reader, ProgramEntry& entry)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement())
            return;
        if (reader.isCDATA())
            entry.code = reader.text().toString();
    }
}

void readScript(QXmlStreamReader& reader, ProgramEntry& entry)
{
    entry.hasColors = true;
    for (int depth = 1; depth > 0 && !reader.atEnd();) {
        reader.readNext();
        if (reader.isEndElement()) {
            --depth;
        } else if (reader.isStartElement()) {
            const QStringRef name = reader.name();
            // readCData consumes its element together with the end tag, so depth stays unchanged
            // for the three known names. An unknown element is counted instead: depth goes from 1
            // to 2 and back to 1 at its end tag, and the script goes on until its own end tag
            // brings 0.
            if (name == CodeElement)
                entry.code = readCData(reader);
            else if (name == FgColorElement)
                entry.fgColorCode = readCData(reader);
            else if (name == BgColorElement)
                entry.bgColorCode = readCData(reader);
            else
                ++depth;
        }
    }
}

// Finds program elements at whatever depth they stand and does not check the root's name. A parse
// error is not reported from here: the caller gets the entries completed before it and has to test
// the data itself.
std::vector<ProgramEntry> readEntries(const QByteArray& data)
{
    std::vector<ProgramEntry> entries;
    QXmlStreamReader reader(data);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const bool script = reader.name() == ScriptElement;
        if (!script && reader.name() != LegacyElement)
            continue;
        ProgramEntry entry = readAttributes(reader.attributes());
        if (script)
            readScript(reader, entry);
        else
            readLegacyProgram(reader, entry);
        // The program the damage cuts through is left out: its script would be shorter than
        // the one written.
        if (reader.hasError())
            break;
        entries.push_back(entry);
    }
    return entries;
}

// Makes the unit of a program known to the catalog. An empty unit or one that findUnit knows is
// left alone; an unknown one is registered with its own text for both names and then added to the
// catalog's instance.
void ensureUnit(const QString& unit)
{
    if (unit.isEmpty() || !basic::UnitCatalog::findUnit(unit).isEmpty())
        return;
    basic::UnitCatalog::registerUnit(unit, unit, 0, 0, QString(), 0.0);
    basic::UnitCatalog::instance()->addUnit(unit);
}

void addProgram(PropertyCodeModel& table, const ProgramEntry& entry)
{
    // Done first, because addPropertyCode is given the unit's text and should meet a unit the
    // catalog knows.
    ensureUnit(entry.unit);
    const int row = table.addPropertyCode(
        entry.name, entry.dataType, entry.displayName, entry.code, entry.unit, entry.cached);
    PropertyCode* program = table.getPropertyCode(row);
    // The inheritable flag belongs to the registered type, not to the row, so it can only be set
    // once the row exists and its program can give the key. Without a registered type the flag is
    // dropped.
    if (model::PropertyType* type = model::PropertyType::lookupByKey(program->getPropertyKey()))
        type->setInheritable(entry.inheritable);
    // An entry of the older form has no colour scripts, so its row keeps the colour codes
    // addPropertyCode gave it.
    if (entry.hasColors) {
        program->setFgColorCode(entry.fgColorCode);
        program->setBgColorCode(entry.bgColorCode);
    }
}

// Texts lose the characters XML cannot carry, so that one pasted control character never
// makes the whole file unwritable.
void writeProgram(QXmlStreamWriter& writer, const PropertyCode& program)
{
    // The registered type is the first source. Without one, name and data type come from the key,
    // while display name, unit and "isInh" are written as empty texts.
    const model::PropertyTypeKey& key = program.getPropertyKey();
    const model::PropertyType* type = model::PropertyType::lookupByKey(key);
    writer.writeStartElement(ScriptElement);
    writer.writeAttribute(
        QStringLiteral("pName"), basic::xmlSafeText(type ? type->getName() : key.getName()));
    writer.writeAttribute(QStringLiteral("pType"),
        model::dataTypeToString(type ? type->getDataType() : key.getDataType()));
    writer.writeAttribute(QStringLiteral("pDisplayName"),
        basic::xmlSafeText(type ? type->getDisplayName() : QString()));
    writer.writeAttribute(QStringLiteral("c"), basic::boolToString(program.isCached()));
    writer.writeAttribute(
        QStringLiteral("uom"), basic::xmlSafeText(type ? type->getUnit() : QString()));
    writer.writeAttribute(
        QStringLiteral("isInh"), type ? basic::boolToString(type->isInheritable()) : QString());
    // All three elements are written even when a code is empty. Their order is free for
    // readScript, which goes by element name.
    for (const auto& [element, code] : {std::make_pair(CodeElement, program.getCode()),
             std::make_pair(FgColorElement, program.getFgColorCode()),
             std::make_pair(BgColorElement, program.getBgColorCode())}) {
        writer.writeStartElement(element);
        writer.writeCDATA(basic::xmlSafeText(code));
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

// With the folder "/data", a project named "Tower" and the suffix ".prgs" the result is
// "/data/Tower.prgs"; without a project the name part is empty, giving "/data/.prgs".
QString programFolder(
    const DataProviderBase& provider, const QString& projectFolder, const char* suffix)
{
    const BimProject* project = provider.getBimProject();
    return projectFolder + QLatin1Char('/') + (project ? project->getProjectName() : QString())
        + QLatin1String(suffix);
}

// Without a project the type counts as 0, which matches no domain, so the name is empty.
QString programFileName(const DataProviderBase& provider)
{
    const model::IProject* project = provider.getProject();
    return PersistencePropertyPrograms::fileName(project ? project->getType() : 0);
}

} // namespace

QString PersistencePropertyPrograms::fileName(int domainBit)
{
    static const struct
    {
        int bit;
        const char* key;
    } keys[] = {{1, "PS"}, {2, "ACTIVITIES"}, {4, "DOC"}, {8, "BS"}, {16, "QA"}, {32, "BOQ"},
        {64, "QTO"}, {128, "PC"}, {256, "CD"}, {512, "TYP"}, {1024, "RES"}};
    for (const auto& entry : keys) {
        // The bit is compared as a whole, not masked: 4 gives "prgDOC.prg.xml", while a
        // combination such as 3 matches no entry and gives an empty name.
        if (entry.bit == domainBit)
            return QStringLiteral("prg%1.prg.xml").arg(QLatin1String(entry.key));
    }
    return QString();
}

basic::ErrorCode PersistencePropertyPrograms::write(
    DataProviderBase* provider, const QString& projectFolder)
{
    if (!provider)
        return basic::ErrorCode();
    const QString folder = programFolder(*provider, projectFolder, ".prgs");
    // The result is not looked at: when the folder cannot be created, the file in it cannot be
    // written either, and exportList answers -1.
    QDir().mkpath(folder);
    return exportAll(*provider, folder + QLatin1Char('/') + programFileName(*provider));
}

basic::ErrorCode PersistencePropertyPrograms::exportAll(
    DataProviderBase& provider, const QString& filePath)
{
    return exportList(provider, filePath, provider.getPropertyCodeModel()->getPropertyCodes());
}

basic::ErrorCode PersistencePropertyPrograms::exportList(
    DataProviderBase& provider, const QString& filePath, const QList<PropertyCode*>& programs)
{
    if (filePath.isEmpty()) {
        provider.progressMessage(
            translate("DataProvider", "Export Property Programs: File name is empty!"));
        return basic::ErrorCode(-2, QString());
    }
    const bool written
        = basic::writeXmlDocumentFile(filePath, RootElement, [&](QXmlStreamWriter& writer) {
              // What this adds is not read back, since readEntries looks only at the two program
              // elements.
              basic::writeUserAndDate(writer);
              for (const PropertyCode* program : programs)
                  writeProgram(writer, *program);
          });
    if (!written) {
        provider.progressError(
            translate("DataProvider", "Export Property Programs: Could not open file [%1]!")
                .arg(filePath));
        return basic::ErrorCode(-1, QString());
    }
    provider.progressMessage(
        translate("DataProvider", "Property Programs written to file [%1].").arg(filePath));
    return basic::ErrorCode(1, QString());
}

basic::ErrorCode PersistencePropertyPrograms::readAll(
    DataProviderBase& provider, const QString& projectFolder)
{
    QString folder = programFolder(provider, projectFolder, ".prgs");
    // The choice depends on the folder alone: once ".prgs" exists, the older folder is no longer
    // looked at, even if the file is missing in the new one.
    if (!QFileInfo(folder).isDir())
        folder = programFolder(provider, projectFolder, ".prg");
    // Read through the opening's reader: a damaged file is marked unread and kept.
    const model::ProjectFileContent content
        = model::readProjectFile(folder + QLatin1Char('/') + programFileName(provider));
    // Only these two statuses stop the reading. Any other, that of a damaged file included, goes
    // on to importData, which still adds the whole programs and answers -6.
    if (content.status == 0 || content.status == -1)
        return basic::ErrorCode(-1, QString());
    return importData(provider, content.source, content.data);
}

basic::ErrorCode PersistencePropertyPrograms::importFile(
    DataProviderBase& provider, const QString& filePath)
{
    QFile file(filePath);
    // A missing file is answered without a message; one that exists but does not open gives the
    // same code and a message.
    if (!file.exists())
        return basic::ErrorCode(-1, QString());
    if (!file.open(QIODevice::ReadOnly)) {
        provider.progressMessage(
            translate("DataProviderBase", "Could not open file [%1].").arg(filePath));
        return basic::ErrorCode(-1, QString());
    }
    return importData(provider, filePath, file.readAll());
}

basic::ErrorCode PersistencePropertyPrograms::importData(
    DataProviderBase& provider, const QString& filePath, const QByteArray& data)
{
    PropertyCodeModel& table = *provider.getPropertyCodeModel();
    // The table is not emptied first, so importing the same file twice calls addPropertyCode twice
    // for each program.
    for (const ProgramEntry& entry : readEntries(data))
        addProgram(table, entry);
    QString error;
    // The rows are already added at this point. With three programs and a damage inside the third,
    // two rows stay in the table and the answer is -6; a damage after the last program gives -6
    // too, with all three added.
    if (!basic::isWellFormedXml(data, &error)) {
        provider.progressError(
            tr("The property programs of file [%1] are read only up to a damage: %2")
                .arg(filePath, error));
        return basic::ErrorCode(-6, QString());
    }
    provider.progressMessage(QStringLiteral("DataProvider: ")
        + translate("DataProviderBase", "Property Programs imported from file [%1].")
              .arg(filePath));
    return basic::ErrorCode(1, QString());
}

} // namespace domainBim
