#pragma once

#include <basic/errorcode.h>

#include <QCoreApplication>
#include <QString>

#include <memory>

namespace basic {
class IProgress;
}

namespace IfcParse {
class IfcEntity;
class IfcFile;
} // namespace IfcParse

namespace datamodelIFC {

// The owner of one parsed IFC file: parse reads a file and keeps it until the next parse or
// the wrapper's end; a failed parse leaves none. The IFC importer derives from it.
//
// parse answers code 1 (empty message) when the file was read whole; -1 "Could not initialize
// file." when the parser cannot read it at all (missing, empty, no ISO 10303-21 text); -2
// "Parsing terminated." when the parser stopped at an unreadable token. The parser's log
// lines of the parse are collected apart and do not reach the output set on the log; the
// progress, when given, hears the fraction of the file's bytes read. GUI thread, one parse at
// a time.
class IfcParseWrapper
{
    Q_DECLARE_TR_FUNCTIONS(DataIFC)

public:
    IfcParseWrapper();
    IfcParseWrapper(const IfcParseWrapper&) = delete;
    IfcParseWrapper& operator=(const IfcParseWrapper&) = delete;
    virtual ~IfcParseWrapper();

    basic::ErrorCode parse(const QString& fileName, basic::IProgress* progress);
    // The instance with that number; null, with a developer trace, when there is none or no
    // file is parsed.
    IfcParse::IfcEntity* getEntity(unsigned int id) const;

    // Null until a parse succeeds.
    IfcParse::IfcFile* file() const { return m_file.get(); }
    // Gives the parsed file up; the wrapper has none afterwards.
    void releaseFile();

private:
    std::unique_ptr<IfcParse::IfcFile> m_file;
};

} // namespace datamodelIFC
