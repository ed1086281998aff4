#include "logger.h"

#include "entity.h"
#include "exception.h"

#include <basic/singletons.h>

#include <mutex>
#include <ostream>

namespace IfcParse {
namespace {

struct LogState
{
    std::mutex mutex;
    std::ostream* out = nullptr;
    std::string productPrefix;
    std::string text;
};

LogState& state()
{
    static LogState instance;
    return instance;
}

void resetLogger()
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.out = nullptr;
    s.productPrefix.clear();
    s.text.clear();
}

const basic::SingletonResetRegistrar loggerReset(&resetLogger);

const char* severityText(Logger::Severity severity)
{
    switch (severity) {
    case Logger::Notice:
        return "[Notice] ";
    case Logger::Warning:
        return "[Warning] ";
    case Logger::Error:
        break;
    }
    return "[Error] ";
}

} // namespace

void Logger::setOutput(std::ostream* out)
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.out = out;
}

std::ostream* Logger::output()
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.out;
}

void Logger::message(Severity severity, const std::string& text, const IfcEntity* entity)
{
    std::string entityText;
    if (entity)
        entityText = entity->toString();
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::string line = severityText(severity) + s.productPrefix + text + "\n";
    if (entity)
        line += entityText + "\n";
    s.text += line;
    if (s.out)
        *s.out << line << std::flush;
}

void Logger::setCurrentProduct(const IfcEntity* product)
{
    std::string prefix;
    if (product) {
        try {
            prefix = "{" + product->getString("GlobalId") + "} ";
        } catch (const IfcException&) {
            prefix.clear();
        }
    }
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.productPrefix = prefix;
}

std::string Logger::log()
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.text;
}

void Logger::clear()
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.text.clear();
}

} // namespace IfcParse
