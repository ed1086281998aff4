#pragma once

#include <iosfwd>
#include <string>

namespace IfcParse {

class IfcEntity;

// The process-wide log of the IFC libraries (parser and geometry). A line reads
//   [Notice] text     [Warning] text     [Error] text
// with "{GlobalId} " after the level while a current product is set, and followed, when the message
// names an entity, by that entity's STEP text on the next line. Every line is kept in the
// accumulated log (log(), until clear()) and, while an output stream is set, also written to it.
//
// Threads: the calls are serialised and any thread may log. The current product belongs to the
// thread that sets it. A thread that works for another (a geometry worker) captures its lines
// and the other hands them on in its own order (append), so that the log reads as if one thread
// had done all the work.
class Logger
{
public:
    enum Severity { Notice, Warning, Error };

    // While it lives, the lines this thread logs go into the buffer instead of the log.
    class Capture
    {
    public:
        explicit Capture(std::string& buffer);
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

    private:
        std::string* previous_;
    };

    // Lines also go to out (not owned) from now on; null: into the accumulated log only.
    static void setOutput(std::ostream* out);
    static std::ostream* output();

    static void message(Severity severity, const std::string& text, const IfcEntity* entity = nullptr);
    // Whole lines, as a capture collected them, into the log (or this thread's capture).
    static void append(const std::string& lines);

    // The product whose GlobalId follows the level of every line this thread logs until it is
    // cleared (null). A product whose GlobalId cannot be read adds nothing to the lines.
    static void setCurrentProduct(const IfcEntity* product);

    static std::string log();
    static void clear();
};

} // namespace IfcParse
