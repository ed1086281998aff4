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
// GUI thread: one parse or geometry pass logs at a time; the calls are nonetheless serialised.
class Logger
{
public:
    enum Severity { Notice, Warning, Error };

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
