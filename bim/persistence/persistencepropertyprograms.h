#pragma once

#include <basic/errorcode.h>

#include <QCoreApplication>
#include <QList>
#include <QString>

namespace domainBim {

class DataProviderBase;
class PropertyCode;

// The file of a domain's property programs, "prg<key>.prg.xml" in the project's folder
// "<name>.prgs" (read from the older "<name>.prg" while no ".prgs" folder exists): one
// "propertyScript" per program with its value script and its two colour scripts. The import
// also takes the older "propertyProgram" elements, which hold only the value script. Messages
// go to the provider's progress output.
class PersistencePropertyPrograms
{
    Q_DECLARE_TR_FUNCTIONS(PersistencePropertyPrograms)

public:
    // "prgPS.prg.xml" for the geometry bit, ...; empty for a bit of no domain.
    static QString fileName(int domainBit);
    // Code 0 without a provider; else that of exportAll into the project's program folder,
    // which is created when missing.
    static basic::ErrorCode write(DataProviderBase* provider, const QString& projectFolder);
    // Every program of the provider's table, in row order.
    static basic::ErrorCode exportAll(DataProviderBase& provider, const QString& filePath);
    // Code 1 written, -1 the file could not be written (the old one stays), -2 no file name.
    static basic::ErrorCode exportList(
        DataProviderBase& provider, const QString& filePath, const QList<PropertyCode*>& programs);
    // The project's file of the provider's programs, read through the opening's reader of
    // project files (model::readProjectFile): a damaged file adds the programs read whole
    // before the damage, answers -6 and is kept as it is.
    static basic::ErrorCode readAll(DataProviderBase& provider, const QString& projectFolder);
    // Adds every program of the file to the provider's table as a new row. Code 1 read, -1 the
    // file is missing or does not open, -6 the file is no well-formed XML: the programs read
    // whole before the damage are added.
    static basic::ErrorCode importFile(DataProviderBase& provider, const QString& filePath);

private:
    // The same for the content read from the file at filePath.
    static basic::ErrorCode importData(
        DataProviderBase& provider, const QString& filePath, const QByteArray& data);
};

} // namespace domainBim
