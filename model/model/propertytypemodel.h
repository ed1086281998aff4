#pragma once

#include <model/propertytype.h>

#include <QSet>
#include <QString>

namespace model {

// The property types of a domain project with their active and equal-check marks. The marks
// live in sets of key texts, so they survive every rebuild of the rows: a type seen for the
// first time is active and unmarked.
class PropertyTypeModel : public IPropertyTypeMarks
{
public:
    explicit PropertyTypeModel(int domainMask);
    PropertyTypeModel(const PropertyTypeModel&) = delete;
    PropertyTypeModel& operator=(const PropertyTypeModel&) = delete;
    virtual ~PropertyTypeModel();

    int getDomainMask() const { return m_domainMask; }
    bool isActive(const QString& keyText) const override;
    bool isEqualCheck(const QString& keyText) const override;
    void setActive(const QString& keyText, bool active);
    void setEqualCheck(const QString& keyText, bool marked);

private:
    QSet<QString> m_inactive;
    QSet<QString> m_equalCheck;
    int m_domainMask;
};

} // namespace model
