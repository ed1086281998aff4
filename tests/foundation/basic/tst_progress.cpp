/*
 * Exercises how progress calls pass from a delegate to its current sink, and how the delegate
 * stacks, restores and forgets sinks. The recording sinks turn what reaches them into lines of
 * text, so a test compares one list to check both content and order. Later tests pair pushes with
 * pops or removals and read the current sink after each step. Where a sink is not registered with
 * its delegate, it is declared before it and so outlives it; the teardown tests at the end
 * register delegates and destroy the sink first.
 */
#include <basic/progress.h>

#include <testSupport/testregistry.h>

#include <QtTest>

#include <memory>

namespace {

// Implements only what a sink must; everything else is the base behaviour.
class MessageSink : public basic::IProgress
{
public:
    void setProgress(double fraction) override
    {
        log.append(QStringLiteral("value %1").arg(fraction));
    }
    void message(const QString& text) override { log.append(QStringLiteral("message ") + text); }

    // Shared with RecordingSink, so entries from both classes stay in one sequence in call order.
    QStringList log;
};

// Records every call, keeps a prefix and answers the cancel query.
class RecordingSink : public MessageSink
{
public:
    void clear() override { log.append(QStringLiteral("clear")); }
    // Logged under its own word, so a test can tell a direct error call from one the base class
    // has turned into a message.
    void error(const QString& text) override { log.append(QStringLiteral("error ") + text); }
    void status(const QString& text) override { log.append(QStringLiteral("status ") + text); }
    void setPrefix(const QString& prefix) override { m_prefix = prefix; }
    QString prefix() const override { return m_prefix; }
    bool isCanceled() const override { return canceled; }
    void setBusy(bool busy) override { log.append(QStringLiteral("busy %1").arg(busy)); }

    // Set directly by a test to change the answer of isCanceled() between two queries.
    bool canceled = false;

private:
    QString m_prefix;
};

// Counts the calls that reach the virtual slots.
class CountingDelegate : public basic::IProgressDelegate
{
public:
    using basic::IProgressDelegate::IProgressDelegate;

    // Counts, then hands over to the base with a qualified call; an unqualified one would call
    // this override again without end.
    void removeProgress(basic::IProgress* progress) override
    {
        ++removeCalls;
        basic::IProgressDelegate::removeProgress(progress);
    }
    // Also counts pops that the base removeProgress() makes through the virtual call, which shows
    // whether a removal took the current sink away.
    basic::IProgress* popProgress() override
    {
        ++popCalls;
        return basic::IProgressDelegate::popProgress();
    }

    int removeCalls = 0;
    int popCalls = 0;
};

} // namespace

class TestProgress : public QObject
{
    Q_OBJECT

private slots:
    // With no sink set, each forwarder has to return without using the null pointer, and the two
    // queries fall back to an empty prefix and "not canceled".
    void forwardersWithoutSinkDoNothing()
    {
        basic::IProgressDelegate delegate;
        QCOMPARE(delegate.progress(), nullptr);
        delegate.progressClear();
        delegate.progressValue(0.5);
        delegate.progressMessage(QStringLiteral("line"));
        delegate.progressError(QStringLiteral("failed"));
        delegate.progressStatus(QStringLiteral("state"));
        delegate.progressSetPrefix(QStringLiteral("Model: "));
        delegate.progressSetBusy(true);
        QVERIFY(delegate.progressPrefix().isEmpty());
        QVERIFY(!delegate.progressCanceled());
    }

    void forwardersReachTheCurrentSink()
    {
        RecordingSink sink;
        basic::IProgressDelegate delegate;
        delegate.setProgress(&sink);
        delegate.progressClear();
        delegate.progressValue(0.25);
        delegate.progressMessage(QStringLiteral("line"));
        delegate.progressError(QStringLiteral("failed"));
        delegate.progressStatus(QStringLiteral("state"));
        delegate.progressSetBusy(true);
        // The double 0.25 is written as "0.25" and the bool true as "1", hence "value 0.25" and
        // "busy 1".
        QCOMPARE(sink.log,
            QStringList({QStringLiteral("clear"), QStringLiteral("value 0.25"),
                QStringLiteral("message line"), QStringLiteral("error failed"),
                QStringLiteral("status state"), QStringLiteral("busy 1")}));

        // The usual way to use a prefix for a while: read the old one, set the new one, put the
        // old one back. The sink stores it, so the delegate must read it from there.
        const QString old = delegate.progressPrefix();
        delegate.progressSetPrefix(QStringLiteral("Default Model: "));
        QCOMPARE(delegate.progressPrefix(), QStringLiteral("Default Model: "));
        delegate.progressSetPrefix(old);
        QVERIFY(delegate.progressPrefix().isEmpty());

        QVERIFY(!delegate.progressCanceled());
        sink.canceled = true;
        QVERIFY(delegate.progressCanceled());
    }

    // MessageSink overrides neither error() nor status(), so both arrive through message(). Clear,
    // busy and prefix leave no trace in the log, and the prefix still reads as empty.
    void baseSinkWritesErrorsAndStatusAsMessages()
    {
        MessageSink sink;
        basic::IProgressDelegate delegate(&sink);
        QCOMPARE(delegate.progress(), &sink);
        delegate.progressClear();
        delegate.progressError(QStringLiteral("failed"));
        delegate.progressStatus(QStringLiteral("state"));
        delegate.progressSetPrefix(QStringLiteral("ignored: "));
        delegate.progressSetBusy(true);
        QCOMPARE(sink.log,
            QStringList({QStringLiteral("message failed"), QStringLiteral("message state")}));
        QVERIFY(delegate.progressPrefix().isEmpty());
        QVERIFY(!delegate.progressCanceled());
    }

    // A push stacks the sink that was current, even when it is null or the same sink again. After
    // the three pushes the stack holds none, outer, inner with inner current, so the pops return
    // inner, outer and null: the sink made current, not the one dropped.
    void everyPushIsUndoneByOnePop()
    {
        MessageSink outer;
        MessageSink inner;
        basic::IProgressDelegate delegate;
        delegate.setProgress(&outer);
        delegate.setProgress(&inner);
        delegate.setProgress(&inner);
        QCOMPARE(delegate.progress(), &inner);
        QCOMPARE(delegate.popProgress(), &inner);
        QCOMPARE(delegate.popProgress(), &outer);
        // The first push stacked "no sink".
        QCOMPARE(delegate.popProgress(), nullptr);
        QCOMPARE(delegate.progress(), nullptr);
        QCOMPARE(delegate.popProgress(), nullptr);
    }

    // A sink given to the constructor has nothing stacked beneath it, so a pop leaves the delegate
    // without a sink.
    void popOnEmptyStackDropsTheConstructorSink()
    {
        MessageSink sink;
        basic::IProgressDelegate delegate(&sink);
        QCOMPARE(delegate.popProgress(), nullptr);
        QCOMPARE(delegate.progress(), nullptr);
    }

    void clearingTheStackKeepsTheCurrentSink()
    {
        MessageSink first;
        MessageSink second;
        basic::IProgressDelegate delegate(&first);
        delegate.setProgress(&second);
        // Drops the stacked first sink but not the current one, so the next pop finds nothing to
        // restore and gives null.
        delegate.clearProgressStack();
        QCOMPARE(delegate.progress(), &second);
        QCOMPARE(delegate.popProgress(), nullptr);
        QCOMPARE(delegate.progress(), nullptr);
    }

    // Before the removal the stack is base, p with p current. The stacked p is taken out first,
    // then one pop replaces the current p with base; popping alone would have made p current
    // again.
    void removingATwicePushedSinkRestoresTheEarlierState()
    {
        MessageSink base;
        MessageSink p;
        CountingDelegate delegate(&base);
        delegate.setProgress(&p);
        delegate.setProgress(&p);
        delegate.removeProgress(&p);
        // Checked before the test pops by itself, since those calls are counted as well.
        QCOMPARE(delegate.popCalls, 1);
        QCOMPARE(delegate.progress(), &base);
        QCOMPARE(delegate.popProgress(), nullptr);
    }

    // The stack is base, p, q with p current. Removal leaves base, q and then pops once, so q
    // becomes current with base still beneath it.
    void removingTheCurrentSinkDropsOnlyItsOldestStackEntry()
    {
        MessageSink base;
        MessageSink p;
        MessageSink q;
        CountingDelegate delegate(&base);
        delegate.setProgress(&p);
        delegate.setProgress(&q);
        delegate.setProgress(&p);
        // Only the oldest entry of p goes; the one pushed with q stays.
        delegate.removeProgress(&p);
        QCOMPARE(delegate.popCalls, 1);
        QCOMPARE(delegate.progress(), &q);
        QCOMPARE(delegate.popProgress(), &base);
        QCOMPARE(delegate.popProgress(), nullptr);
    }

    // Here p is only on the stack, so its entry goes without a pop and q stays current. The next
    // pop skips straight to base.
    void removingAStackedSinkBelowAnotherLeavesTheCurrentSink()
    {
        MessageSink base;
        MessageSink p;
        MessageSink q;
        CountingDelegate delegate(&base);
        delegate.setProgress(&p);
        delegate.setProgress(&q);
        delegate.removeProgress(&p);
        QCOMPARE(delegate.popCalls, 0);
        QCOMPARE(delegate.progress(), &q);
        QCOMPARE(delegate.popProgress(), &base);
        QCOMPARE(delegate.popProgress(), nullptr);
    }

    void removingAnUnknownSinkChangesNothing()
    {
        MessageSink base;
        MessageSink current;
        MessageSink stranger;
        CountingDelegate delegate(&base);
        delegate.setProgress(&current);
        delegate.removeProgress(&stranger);
        QCOMPARE(delegate.popCalls, 0);
        QCOMPARE(delegate.progress(), &current);
        QCOMPARE(delegate.popProgress(), &base);
    }

    // The sink calls removeProgress() on the delegates still registered when it is destroyed.
    // First falls back to base, second to the null it had before its push.
    void destroyedSinkTellsEachRegisteredDelegateOnce()
    {
        MessageSink base;
        CountingDelegate first(&base);
        CountingDelegate second;
        CountingDelegate unregistered;
        {
            MessageSink sink;
            first.setProgress(&sink);
            second.setProgress(&sink);
            unregistered.setProgress(&sink);
            sink.addDelegate(&first);
            sink.addDelegate(&second);
            sink.addDelegate(&unregistered);
            sink.removeDelegate(&unregistered);
            // No longer registered, this delegate will not be told of the destruction, so it has
            // to let go of the sink before the scope ends.
            unregistered.popProgress();
        }
        QCOMPARE(first.removeCalls, 1);
        QCOMPARE(second.removeCalls, 1);
        QCOMPARE(unregistered.removeCalls, 0);
        QCOMPARE(first.progress(), &base);
        QCOMPARE(second.progress(), nullptr);
    }

    void delegateDestroyedDuringSinkTeardownIsNotCalled()
    {
        // Two registered delegates; whichever is told first destroys the other, which
        // unregisters itself on the way out. The sink must not call the dead one.
        class PartnerDelegate : public basic::IProgressDelegate
        {
        public:
            PartnerDelegate(basic::IProgress* sink, QSet<PartnerDelegate*>& alive, int& told)
                : m_sink(sink)
                , m_alive(alive)
                , m_told(told)
            {
                m_sink->addDelegate(this);
                m_alive.insert(this);
            }
            ~PartnerDelegate() override
            {
                // Null once this delegate has been told that the sink is going; otherwise the sink
                // must be made to forget it before its memory is freed.
                if (m_sink)
                    m_sink->removeDelegate(this);
                m_alive.remove(this);
            }
            void removeProgress(basic::IProgress* progress) override
            {
                ++m_told;
                // Cleared because this delegate outlives the sink, and its destructor would
                // otherwise call into a destroyed object.
                m_sink = nullptr;
                // The partner's own m_sink is still set, so its destructor unregisters from the
                // sink while the sink is going through its delegates.
                delete partner;
                basic::IProgressDelegate::removeProgress(progress);
            }
            PartnerDelegate* partner = nullptr;

        private:
            basic::IProgress* m_sink;
            QSet<PartnerDelegate*>& m_alive;
            int& m_told;
        };

        // Both are declared outside the sink's scope because the delegates hold references to them
        // until the survivor is deleted. The set also tells which one survived, as the order of
        // the calls is not fixed.
        QSet<PartnerDelegate*> alive;
        int told = 0;
        {
            MessageSink sink;
            auto* first = new PartnerDelegate(&sink, alive, told);
            auto* second = new PartnerDelegate(&sink, alive, told);
            first->partner = second;
            second->partner = first;
        }
        QCOMPARE(told, 1);
        QCOMPARE(alive.size(), 1);
        PartnerDelegate* survivor = *alive.cbegin();
        // The partner was deleted during the teardown, so this pointer no longer refers to a live
        // object.
        survivor->partner = nullptr;
        delete survivor;
    }
};

VELMAR_TEST(TestProgress)
#include "tst_progress.moc"
