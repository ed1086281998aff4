#pragma once

namespace basic {

// Gives a class one process-wide instance reached through instance(): the object registers
// itself when it is constructed and unregisters when it is destroyed. The creator owns it.
// A second instance replaces the first as the one reached; destroying the replaced one then
// leaves the registration alone.
template <class T> class Singleton
{
public:
    // The registered instance, or none.
    static T* instance() { return static_cast<T*>(s_instance); }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() { s_instance = this; }
    ~Singleton()
    {
        if (s_instance == this)
            s_instance = nullptr;
    }

private:
    // Kept as the base pointer: the derived object is not yet constructed when it registers.
    static inline Singleton* s_instance = nullptr;
};

} // namespace basic
