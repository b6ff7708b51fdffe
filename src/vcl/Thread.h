// Thread base class whose body hands work to the UI thread and waits for it.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

namespace vcl {

// No thread could be created; the message carries the system's reason.
class EThread : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SyncMailbox;

// Room in a thread's mailbox for a copy of one small piece of work.
inline constexpr std::size_t kSyncMailboxRoom = 40;

class TThread {
public:
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;
    // Waits for the body to end; work still waiting for the UI thread is
    // dropped, not run.
    virtual ~TThread();

    // Creates a thread object whose body starts running at once.
    template <class T, class... Args>
    static std::unique_ptr<T> CreateRunning(Args&&... args)
    {
        std::unique_ptr<T> thread(new T(std::forward<Args>(args)...));
        thread->Start();
        return thread;
    }

    // Only marks the thread as asked to stop; the body decides what to do.
    void Terminate() { m_terminated.store(true); }
    bool Terminated() const { return m_terminated.load(); }
    bool Finished() const;

    // On the UI thread: waits until the body has ended, carrying out its
    // hand-overs meanwhile, so the wait cannot deadlock.
    void WaitFor();

    // From now on no work of this thread runs on the UI thread: a pending
    // hand-over is dropped and every later one ends the body. For a window
    // that is going away.
    void Abandon();

    // Names the calling thread for debuggers and the process table.
    static void NameThisThread(const char* name);

protected:
    TThread();
    virtual void Execute() = 0;

    // Runs work on the UI thread and returns once it has run there. What the
    // work raises is raised here again.
    template <class Work>
    void Synchronize(Work&& work)
    {
        using W = std::remove_cvref_t<Work>;
        if constexpr (kFitsInMailbox<W>) {
            // A small piece of work travels inside the mailbox itself, so the UI
            // thread finds it in the cache line that tells it there is work.
            void* copy = ::new (MailboxRoom()) W(work);
            SynchronizeRaw([](void* w) { (*static_cast<W*>(w))(); }, copy);
        } else {
            SynchronizeRaw([](void* w) { (*static_cast<W*>(w))(); },
                           const_cast<void*>(static_cast<const void*>(&work)));
        }
    }

private:
    template <class W>
    static constexpr bool kFitsInMailbox = sizeof(W) <= kSyncMailboxRoom && alignof(W) <= alignof(void*)
        && std::is_nothrow_copy_constructible_v<W> && std::is_trivially_destructible_v<W>;

    void Start();
    void* MailboxRoom();
    void SynchronizeRaw(void (*call)(void*), void* context);

    std::shared_ptr<SyncMailbox> m_mailbox;
    std::atomic<bool> m_terminated{false};
    std::thread m_thread;
};

} // namespace vcl
