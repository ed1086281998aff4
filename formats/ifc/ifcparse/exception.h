#pragma once

#include <exception>
#include <string>

namespace IfcParse {

// The one exception type of the IFC parsing library. Entity accessors throw it when an
// attribute is missing (a file of an older schema has fewer attributes), not set ($) where a
// value is asked for, of another kind than asked for, or when an instance number names no
// instance. It never leaves the IFC libraries: their callers catch it at the call and turn it
// into a result value, as every library of the project does with exceptions.
class IfcException : public std::exception
{
public:
    explicit IfcException(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

} // namespace IfcParse
