#pragma once

#include <basic/progress.h>

#include <QStringList>

// A progress object that keeps the lines it is sent.
class LineProgress : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString& text) override { lines.append(text); }

    QStringList lines;
};
