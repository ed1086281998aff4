#pragma once

#include <basic/progress.h>

#include <QList>
#include <QStringList>

namespace testSupport {

// A progress sink that keeps every message, status line, error line and progress value it is
// given, and answers the cancel query as told.
class RecordingProgress : public basic::IProgress
{
public:
    void setProgress(double fraction) override { fractions << fraction; }
    void message(const QString& text) override { messages << text; }
    void status(const QString& text) override { statuses << text; }
    void error(const QString& text) override { errors << text; }
    // Cancelled from the query of the index `cancelFromQuery` on, counted from 0; never while
    // it is negative.
    bool isCanceled() const override
    {
        return cancelFromQuery >= 0 && queries++ >= cancelFromQuery;
    }

    QStringList messages;
    QStringList statuses;
    QStringList errors;
    QList<double> fractions;
    int cancelFromQuery = -1;
    mutable int queries = 0;
};

} // namespace testSupport
