#pragma once

#include <domainWorkScope/workscopebaseelement.h>

namespace domainWorkScope {

// One element of a bill of quantities: a section, an item, a text or a take-off row. Items
// hold further elements in order; the root item of a model stands for the whole bill.
class WorkScopeItem : public WorkScopeBaseElement, public model::IContainer
{
public:
    enum Kind {
        Unknown = 0,
        Category = 1,
        Item = 2,
        MarkupItem = 3,
        Remark = 4,
        PerformanceDescription = 5,
        SubDescription = 6,
        Intern = 7,
        AddText = 8,
        TakeOffSheet = 9,
        TakeOffRow = 10,
        BoQ = 11
    };

    // With a parent, the item joins it as a counted child.
    WorkScopeItem(model::IContainer* parent, const QString& id, const QString& name, Kind kind);
    ~WorkScopeItem() override;

    Kind getKind() const { return m_kind; }
    bool acceptsChildType(const QString& type) const override;

private:
    Kind m_kind;
};

} // namespace domainWorkScope
