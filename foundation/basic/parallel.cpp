#include "parallel.h"

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include <dlfcn.h>
#include <pthread.h>

namespace basic {

namespace {

// Gives back what the calling thread's allocator heap keeps of freed memory: mimalloc's
// collection, looked up in the process so that only the programs that link it pay for it.
void releaseThreadMemory()
{
    using Collect = void (*)(bool force);
    static const Collect collect = [] {
        Collect found = nullptr;
        if (void* symbol = dlsym(RTLD_DEFAULT, "mi_collect"))
            std::memcpy(&found, &symbol, sizeof found);
        return found;
    }();
    if (collect)
        collect(true);
}

// Whether the calling thread is one of the pool's helpers.
thread_local bool onHelper = false;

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
        const size_t bound = onHelper ? maxThreads() : coreHelpers();
        while (m_idle < m_tickets.size() && m_threads < bound) {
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

    void releaseIdleMemory()
    {
        const std::lock_guard<std::mutex> turn(m_releasing);
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_releaseTurn;
        m_owing = m_waiting;
        m_wake.notify_all();
        m_released.wait(lock, [this] { return m_owing == 0; });
    }

private:
    // A child forked from the program has none of its helper threads: it starts with an empty
    // pool, and no lock of the pool is held across the fork by a thread the child lacks.
    HelperPool() { pthread_atfork(&beforeFork, &afterForkInParent, &afterForkInChild); }

    static void beforeFork()
    {
        HelperPool& pool = instance();
        pool.m_releasing.lock();
        pool.m_mutex.lock();
    }

    static void afterForkInParent()
    {
        HelperPool& pool = instance();
        pool.m_mutex.unlock();
        pool.m_releasing.unlock();
    }

    static void afterForkInChild()
    {
        HelperPool& pool = instance();
        pool.m_tickets.clear();
        pool.m_threads = 0;
        pool.m_idle = 0;
        pool.m_waiting = 0;
        pool.m_owing = 0;
        // The parent's helpers waited on these; the child starts them anew rather than share
        // their state with threads it does not have.
        new (&pool.m_wake) std::condition_variable;
        new (&pool.m_released) std::condition_variable;
        pool.m_mutex.unlock();
        pool.m_releasing.unlock();
    }

    // Runs nested in each other can keep threads busy that wait for their own helpers; the pool
    // grows for them up to a bound, beyond which the waiting callers do the work themselves.
    static size_t maxThreads() { return 4 * std::max<size_t>(4, coreCount()); }

    // Runs offered by other threads, also several at once (a thread reading ahead while another
    // finishes what was read), share one helper a core besides the caller: more threads would
    // not run sooner, and each would keep an allocator heap of its own.
    static size_t coreHelpers() { return coreCount() - 1; }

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
        onHelper = true;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            const uint64_t turn = m_releaseTurn;
            ++m_waiting;
            m_wake.wait(lock, [this, turn] { return !m_tickets.empty() || m_releaseTurn != turn; });
            --m_waiting;
            if (m_releaseTurn != turn) {
                lock.unlock();
                releaseThreadMemory();
                lock.lock();
                if (--m_owing == 0)
                    m_released.notify_all();
                continue;
            }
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
    // Threads in m_wake's wait; each of them counted in m_owing gives its memory back once.
    size_t m_waiting = 0;
    uint64_t m_releaseTurn = 0;
    size_t m_owing = 0;
    std::condition_variable m_released;
    std::mutex m_releasing;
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

size_t coreCount()
{
    static const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return cores;
}

void releaseHelperMemory()
{
    HelperPool::instance().releaseIdleMemory();
    releaseThreadMemory();
}

} // namespace basic
