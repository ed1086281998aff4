#pragma once

namespace domainBim {

// The base of the project's tool objects that work across domains.
class ToolsBase
{
public:
    ToolsBase() = default;
    ToolsBase(const ToolsBase&) = delete;
    ToolsBase& operator=(const ToolsBase&) = delete;
    virtual ~ToolsBase();
};

} // namespace domainBim
