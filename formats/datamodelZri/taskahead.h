#pragma once

#include <system_error>
#include <thread>

namespace datamodelZri {

// Runs one task on a thread of its own, waited for at the latest when it goes out of scope. A
// thread the system cannot start leaves the task to the caller, at once.
class TaskAhead
{
public:
    TaskAhead() = default;
    TaskAhead(const TaskAhead&) = delete;
    TaskAhead& operator=(const TaskAhead&) = delete;
    ~TaskAhead() { wait(); }

    template <typename Task> void start(const Task& task)
    {
        wait();
        try {
            m_thread = std::thread(task);
        } catch (const std::system_error&) {
            task();
        }
    }

    void wait()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::thread m_thread;
};

} // namespace datamodelZri
