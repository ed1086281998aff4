#pragma once

#include <basic/progress.h>

#include <QStringList>

namespace testSupport {

// A progress sink that keeps every message, status line and error line it is given.
class RecordingProgress : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString& text) override { messages << text; }
    void status(const QString& text) override { statuses << text; }
    void error(const QString& text) override { errors << text; }

    QStringList messages;
    QStringList statuses;
    QStringList errors;
};

} // namespace testSupport
