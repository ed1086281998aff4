/*
 * Builds log records and appends them at the end, so the list keeps call order.
 */
#include "changerecord.h"

namespace model {

ChangeRecord::ChangeRecord(const QString& text, const QDateTime& time)
    : m_text(text)
    , m_time(time)
{
}

void appendChangeRecord(QList<ChangeRecord>& records, const QString& text)
{
    records.append(ChangeRecord(text, QDateTime::currentDateTime()));
}

} // namespace model
