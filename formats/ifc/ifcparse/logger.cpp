/*
 * Builds each message into finished text, with level, product prefix and optional entity text, and
 * hands it to append, where lines are stored. There they go to the calling thread's capture buffer
 * if one is set, otherwise under one mutex to the accumulated text and the output stream. The
 * capture and the product prefix are thread-local, so they are used without the lock.
 */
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
    std::string text;
};

thread_local std::string productPrefix;
thread_local std::string* capture = nullptr;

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
    s.text.clear();
    productPrefix.clear();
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

// Captures nest: the destructor puts back the one before, so scopes must end in reverse order on
// the thread that opened them, and the buffer must outlive its scope.
Logger::Capture::Capture(std::string& buffer) : previous_(capture)
{
    capture = &buffer;
}

Logger::Capture::~Capture()
{
    capture = previous_;
}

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
    // Made before append takes the mutex, which is not recursive: a line logged while the entity
    // is written out would otherwise deadlock.
    std::string entityText;
    if (entity)
        entityText = entity->toString();
    std::string line = severityText(severity) + productPrefix + text + "\n";
    if (entity)
        line += entityText + "\n";
    append(line);
}

void Logger::append(const std::string& lines)
{
    if (lines.empty())
        return;
    if (capture) {
        *capture += lines;
        return;
    }
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.text += lines;
    if (s.out)
        *s.out << lines << std::flush;
}

void Logger::setCurrentProduct(const IfcEntity* product)
{
    std::string prefix;
    if (product) {
        try {
            prefix = "{" + product->getString("GlobalId") + "} ";
        } catch (const IfcException&) {
            // The empty prefix still replaces the old one below, so lines are not credited to the
            // previous product.
            prefix.clear();
        }
    }
    productPrefix = prefix;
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
