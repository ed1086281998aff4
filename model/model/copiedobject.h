#pragma once

#include <QString>

namespace model {

// The identifier of the object an element was copied from; empty for an original.
class CopiedObject
{
public:
    virtual ~CopiedObject() = default;

    const QString& getSourceID() const { return m_sourceId; }
    void setSourceID(const QString& id) { m_sourceId = id; }

private:
    QString m_sourceId;
};

} // namespace model
