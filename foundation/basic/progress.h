#pragma once

#include <QSet>
#include <QString>

#include <vector>

namespace basic {

class IProgressDelegate;

// The sink of every long operation's reports: lines, fractions, status, prefix, busy state
// and the cancel query. Dialogs, panels and the main window implement it.
class IProgress
{
public:
    IProgress() = default;
    IProgress(const IProgress&) = delete;
    IProgress& operator=(const IProgress&) = delete;
    // Tells every registered delegate that this sink is gone.
    virtual ~IProgress();

    virtual void clear();
    virtual void setProgress(double fraction) = 0;
    virtual void message(const QString& text) = 0;
    virtual void error(const QString& text);
    virtual void status(const QString& text);
    virtual void setPrefix(const QString& prefix);
    virtual QString prefix() const;
    virtual bool isCanceled() const;
    virtual void setBusy(bool busy);

    // A delegate that must outlive this sink registers here; the destructor then calls its
    // removeProgress(this).
    void addDelegate(IProgressDelegate* delegate);
    void removeDelegate(IProgressDelegate* delegate);

private:
    QSet<IProgressDelegate*> m_delegates;
};

// The mix-in through which working objects report: the current sink (possibly none) and a
// stack of earlier ones. Every forwarder does nothing when no sink is current.
class IProgressDelegate
{
public:
    IProgressDelegate() = default;
    explicit IProgressDelegate(IProgress* progress);
    virtual ~IProgressDelegate();

    virtual void setProgress(IProgress* progress);
    virtual void removeProgress(IProgress* progress);
    virtual IProgress* popProgress();
    virtual IProgress* progress() const;
    virtual void clearProgressStack();

    void progressClear() const;
    void progressValue(double fraction) const;
    void progressMessage(const QString& text) const;
    void progressError(const QString& text) const;
    void progressStatus(const QString& text) const;
    void progressSetPrefix(const QString& prefix) const;
    QString progressPrefix() const;
    bool progressCanceled() const;
    void progressSetBusy(bool busy) const;

private:
    IProgress* m_progress = nullptr;
    std::vector<IProgress*> m_stack;
};

} // namespace basic
