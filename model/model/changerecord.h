#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace model {

// One line of a project's log of changes: what happened ("Model [%1] removed.") and when. A
// plain value.
class ChangeRecord
{
public:
    // An empty text and a null time.
    ChangeRecord() = default;
    ChangeRecord(const QString& text, const QDateTime& time);

    const QString& getText() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    const QDateTime& getTime() const { return m_time; }
    void setTime(const QDateTime& time) { m_time = time; }

private:
    QString m_text;
    QDateTime m_time;
};

// Appends a record of the text at the current local date and time.
void appendChangeRecord(QList<ChangeRecord>& records, const QString& text);

} // namespace model
