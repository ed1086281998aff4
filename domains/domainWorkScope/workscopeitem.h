#pragma once

#include <domainWorkScope/workscopebaseelement.h>

#include <QStringList>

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
    // The parent when it is a work-scope item, else null.
    WorkScopeItem* getParentItem() const;
    bool acceptsChildType(const QString& type) const override;

    // The ordinal number of the element.
    const QString& getWbs() const { return m_wbs; }
    void setWbs(const QString& wbs) { m_wbs = wbs; }
    // Kept only for categories, items and markup items.
    const QString& getPartNo() const { return m_partNo; }
    void setPartNo(const QString& partNo);
    // Kept only for items and markup items.
    const QString& getIndex() const { return m_index; }
    void setIndex(const QString& index);
    const QString& getComment() const { return m_comment; }
    void setComment(const QString& comment) { m_comment = comment; }
    // The identifier of the object this element was copied from; empty when it was not copied.
    const QString& getSourceId() const { return m_sourceId; }
    void setSourceId(const QString& id) { m_sourceId = id; }
    const QString& getUnit() const { return m_unit; }
    void setUnit(const QString& unit) { m_unit = unit; }
    // The unit price.
    double getUp() const { return m_up; }
    void setUp(double up) { m_up = up; }
    // The quantity of a take-off row.
    double getQuantity() const { return m_quantity; }
    void setQuantity(double quantity) { m_quantity = quantity; }
    const QStringList& getLongText() const { return m_longText; }
    void appendLongTextLine(const QString& line) { m_longText.append(line); }

private:
    Kind m_kind;
    QString m_wbs;
    QString m_partNo;
    QString m_index;
    QString m_comment;
    QString m_sourceId;
    QString m_unit;
    double m_up = 0.0;
    double m_quantity = 0.0;
    QStringList m_longText;
};

} // namespace domainWorkScope
