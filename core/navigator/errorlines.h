#pragma once

#include <basic/progress.h>

#include <QStringList>

namespace velmarCore {

// Keeps the error lines a piece of work writes while it stands on top of its owner's sinks,
// and passes every report on: to the sink below it while it is on top, else to the owner's
// current sink (a reader that kept it after the work reports on as before). Each report goes
// one sink down the stack the pieces of work pushed, and the stack ends.
class ErrorLines : public basic::IProgress
{
public:
    explicit ErrorLines(const basic::IProgressDelegate& owner)
        : m_owner(owner)
    {
    }

    // Puts it on top of the owner's sinks (through the owner's own setProgress) with no lines.
    void begin(basic::IProgress* below)
    {
        m_below = below;
        m_lines.clear();
    }
    const QStringList& lines() const { return m_lines; }

    // NOLINTNEXTLINE(misc-no-recursion): reports go to the sink below this one, never to itself
    void clear() override
    {
        if (basic::IProgress* target = sink())
            target->clear();
    }
    // NOLINTNEXTLINE(misc-no-recursion): reports go to the sink below this one, never to itself
    void setProgress(double fraction) override
    {
        if (basic::IProgress* target = sink())
            target->setProgress(fraction);
    }
    // NOLINTNEXTLINE(misc-no-recursion): reports go to the sink below this one, never to itself
    void message(const QString& text) override
    {
        if (basic::IProgress* target = sink())
            target->message(text);
    }
    // NOLINTNEXTLINE(misc-no-recursion): reports go to the sink below this one, never to itself
    void error(const QString& text) override
    {
        if (m_owner.progress() == this && !text.trimmed().isEmpty())
            m_lines.append(text);
        if (basic::IProgress* target = sink())
            target->error(text);
    }
    // NOLINTNEXTLINE(misc-no-recursion): reports go to the sink below this one, never to itself
    void status(const QString& text) override
    {
        if (basic::IProgress* target = sink())
            target->status(text);
    }
    // NOLINTNEXTLINE(misc-no-recursion): reports go to the sink below this one, never to itself
    void setPrefix(const QString& prefix) override
    {
        if (basic::IProgress* target = sink())
            target->setPrefix(prefix);
    }
    // NOLINTNEXTLINE(misc-no-recursion): reports go to the sink below this one, never to itself
    QString prefix() const override
    {
        const basic::IProgress* target = sink();
        return target ? target->prefix() : QString();
    }
    // NOLINTNEXTLINE(misc-no-recursion): reports go to the sink below this one, never to itself
    bool isCanceled() const override
    {
        const basic::IProgress* target = sink();
        return target && target->isCanceled();
    }
    // NOLINTNEXTLINE(misc-no-recursion): reports go to the sink below this one, never to itself
    void setBusy(bool busy) override
    {
        if (basic::IProgress* target = sink())
            target->setBusy(busy);
    }

private:
    basic::IProgress* sink() const
    {
        basic::IProgress* top = m_owner.progress();
        return top == this ? m_below : top;
    }

    const basic::IProgressDelegate& m_owner;
    basic::IProgress* m_below = nullptr;
    QStringList m_lines;
};

} // namespace velmarCore
