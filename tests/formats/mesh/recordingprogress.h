#pragma once

#include <basic/progress.h>

#include <QStringList>

namespace meshTest {

// A progress sink that keeps every line it is told and answers the cancel request the test
// sets (after a number of questions, when cancelAfter is not negative).
class RecordingProgress : public basic::IProgress
{
public:
    void setProgress(double fraction) override { values.append(fraction); }
    void message(const QString& text) override { messages.append(text); }
    void error(const QString& text) override { errors.append(text); }
    void status(const QString& text) override { statuses.append(text); }
    bool isCanceled() const override
    {
        if (cancelAfter < 0)
            return false;
        return ++m_questions > cancelAfter;
    }

    QStringList messages;
    QStringList errors;
    QStringList statuses;
    QList<double> values;
    int cancelAfter = -1;

private:
    mutable int m_questions = 0;
};

} // namespace meshTest
