#include "parallel.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>

namespace basic {

namespace {

// One run of forEachOnThreads as its helpers see it. Once closed, no helper starts on it.
struct Job
{
    void (*take)(void*) = nullptr;
    void* context = nullptr;
    std::mutex mutex;
    std::condition_variable finished;
    int running = 0;
    bool closed = false;
};

// The threads that help the runs, kept for the life of the process. Each offered helper is a
// ticket in the queue; an idle thread takes the next ticket and runs its job unless the job was
// closed meanwhile.
class HelperPool
{
public:
    // Never destroyed: its threads wait for tickets until the process ends.
    static HelperPool& instance()
    {
        static HelperPool* const pool = new HelperPool;
        return *pool;
    }

    void offer(const std::shared_ptr<Job>& job, size_t helpers)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (size_t i = 0; i < helpers; ++i)
            m_tickets.push_back(job);
        while (m_idle < m_tickets.size() && m_threads < maxThreads()) {
            try {
                std::thread(&HelperPool::serve, this).detach();
            } catch (const std::system_error&) {
                break;
            }
            ++m_threads;
            ++m_idle;
        }
        m_wake.notify_all();
    }

    // Takes back the job's tickets that no thread has taken yet.
    void withdraw(const std::shared_ptr<Job>& job)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (auto ticket = m_tickets.begin(); ticket != m_tickets.end();) {
            if (*ticket == job)
                ticket = m_tickets.erase(ticket);
            else
                ++ticket;
        }
    }

private:
    HelperPool() = default;

    // Runs nested in each other can keep threads busy that wait for their own helpers; the pool
    // grows for them up to a bound, beyond which the waiting callers do the work themselves.
    static size_t maxThreads() { return 4 * std::max(4u, std::thread::hardware_concurrency()); }

    static void run(Job& job)
    {
        {
            const std::lock_guard<std::mutex> lock(job.mutex);
            if (job.closed)
                return;
            ++job.running;
        }
        job.take(job.context);
        const std::lock_guard<std::mutex> lock(job.mutex);
        if (--job.running == 0)
            job.finished.notify_all();
    }

    void serve()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_tickets.empty(); });
            const std::shared_ptr<Job> job = std::move(m_tickets.front());
            m_tickets.pop_front();
            --m_idle;
            lock.unlock();
            run(*job);
            lock.lock();
            ++m_idle;
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Job>> m_tickets;
    size_t m_threads = 0;
    size_t m_idle = 0;
};

} // namespace

namespace detail {

void runWithHelpers(size_t helpers, void (*take)(void*), void* context)
{
    const auto job = std::make_shared<Job>();
    job->take = take;
    job->context = context;
    HelperPool& pool = HelperPool::instance();
    pool.offer(job, helpers);
    take(context);
    pool.withdraw(job);
    std::unique_lock<std::mutex> lock(job->mutex);
    job->closed = true;
    job->finished.wait(lock, [&] { return job->running == 0; });
}

} // namespace detail

} // namespace basic
