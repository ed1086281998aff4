/*
 * Reads an IFC file into a parser object that the wrapper owns and looks up its instances by
 * number. parse fills a local file object and hands it to m_file only after a complete read, so
 * getEntity and file() see a whole file or none. While init runs, the parser's log goes to a
 * buffer.
 */
#include "ifcparsewrapper.h"

#include <ifcparse/exception.h>
#include <ifcparse/ifcfile.h>
#include <ifcparse/logger.h>

#include <QFile>
#include <QtDebug>

#include <sstream>

namespace datamodelIFC {
namespace {

// Collects the log lines of one parse apart and puts the earlier output back at its end.
class LogCapture
{
public:
    LogCapture() : m_previous(IfcParse::Logger::output()) { IfcParse::Logger::setOutput(&m_buffer); }
    // Runs before m_buffer is destroyed, so the log is not left with a pointer to a dead stream,
    // even when init throws.
    ~LogCapture() { IfcParse::Logger::setOutput(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QString text() const { return QString::fromStdString(m_buffer.str()); }

private:
    std::ostream* m_previous;
    std::ostringstream m_buffer;
};

} // namespace

IfcParseWrapper::IfcParseWrapper() = default;

// Defined where IfcFile is a complete type, which unique_ptr needs to delete it; the header only
// declares the class.
IfcParseWrapper::~IfcParseWrapper() = default;

basic::ErrorCode IfcParseWrapper::parse(const QString& fileName, basic::IProgress* progress)
{
    // Dropped first, so that each failure below leaves the wrapper without a file.
    m_file.reset();
    auto file = std::make_unique<IfcParse::IfcFile>();
    file->setProgress(progress);
    bool initialised = false;
    {
        const LogCapture capture;
        initialised = file->init(QFile::encodeName(fileName).toStdString());
    }
    file->setProgress(nullptr);
    if (!initialised)
        return basic::ErrorCode(-1, tr("Could not initialize file."));
    if (file->terminatedEarly())
        return basic::ErrorCode(-2, tr("Parsing terminated."));
    m_file = std::move(file);
    return basic::ErrorCode(1, QString());
}

void IfcParseWrapper::releaseFile()
{
    m_file.reset();
}

IfcParse::IfcEntity* IfcParseWrapper::getEntity(unsigned int id) const
{
    try {
        if (m_file)
            return m_file->entityById(id);
    } catch (const IfcParse::IfcException&) {
    }
    // Reached without a parsed file as well as after an exception.
    qDebug("Caught exception: No entity with id #%u available in file!", id);
    return nullptr;
}

} // namespace datamodelIFC
