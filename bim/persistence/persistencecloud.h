#pragma once

#include <QString>

namespace basic {
class ErrorCode;
}

namespace domainBim {

class DataProviderREST;

// The project's cloud folder "<name>.cloud": "repo.xml", the cloud provider's cached property
// types and values, and "config.xml", the times of its last exchanges with the service. The
// messages stand in the results only.
class PersistenceCloud
{
public:
    // Code 1 read. -1 with a message when the folder or "repo.xml" is missing or does not
    // open, or when either file is no well-formed XML; the provider then stays unchanged. A
    // missing "config.xml" leaves both times as they were.
    static void read(
        basic::ErrorCode& result, DataProviderREST& provider, const QString& projectFolder);
    // Code 1 written, -1 with a message; "config.xml" is written only after "repo.xml".
    static void write(
        basic::ErrorCode& result, DataProviderREST& provider, const QString& projectFolder);
    // Code -1 with a message when the file does not open, -2 when it is no well-formed XML
    // (the times stay); else unchanged.
    static void readConfig(
        basic::ErrorCode& result, DataProviderREST& provider, const QString& filePath);
    // Code -1 with a message when the file cannot be written (the old one stays); else 1 when
    // it was 0.
    static void writeConfig(
        basic::ErrorCode& result, DataProviderREST& provider, const QString& filePath);
    static void writeRepository(
        basic::ErrorCode& result, DataProviderREST& provider, const QString& filePath);
};

} // namespace domainBim
