// Threads with hand-overs to the UI thread.
//
// A hand-over posts one event to the UI thread, which then keeps serving the
// worker's following hand-overs for a few milliseconds before it returns to
// its event loop. Both sides spin briefly before they sleep, so a stream of
// small hand-overs costs about a microsecond each instead of two thread
// wake-ups, while the window is still served between the bursts.
#include "vcl/Thread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <pthread.h>
#include <sched.h>

// Qt's event queue hands a posted event over under its own lock, which a
// ThreadSanitizer build cannot see in the uninstrumented Qt libraries; the
// hand-over of our event is told to it here.
#if defined(__SANITIZE_THREAD__)
#define VCL_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VCL_TSAN 1
#endif
#endif
#if defined(VCL_TSAN)
#include <sanitizer/tsan_interface.h>
#define VCL_TSAN_RELEASE(addr) __tsan_release(addr)
#define VCL_TSAN_ACQUIRE(addr) __tsan_acquire(addr)
#else
#define VCL_TSAN_RELEASE(addr) ((void)(addr))
#define VCL_TSAN_ACQUIRE(addr) ((void)(addr))
#endif

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VCL_CPU_RELAX() _mm_pause()
#else
#define VCL_CPU_RELAX() std::this_thread::yield()
#endif

namespace vcl {

namespace {

using Clock = std::chrono::steady_clock;

// How long the UI thread keeps serving one worker before it looks at its
// other events again, and how long each side spins before it sleeps.
constexpr auto kBurst = std::chrono::milliseconds(4);
constexpr auto kUiSpin = std::chrono::microseconds(30);
constexpr auto kWorkerSpin = std::chrono::microseconds(60);

struct Abandoned {};

// Spinning only pays when the other side can run at the same time.
bool MaySpin()
{
    static const bool maySpin = [] {
        cpu_set_t cpus;
        CPU_ZERO(&cpus);
        if (sched_getaffinity(0, sizeof cpus, &cpus) != 0)
            return std::thread::hardware_concurrency() > 1;
        return CPU_COUNT(&cpus) > 1;
    }();
    return maySpin;
}

// Spins until done() holds or the time is up; returns at once where spinning
// cannot pay.
template <class Done>
void SpinUntil(Done done, Clock::duration limit)
{
    if (!MaySpin())
        return;
    const auto until = Clock::now() + limit;
    while (!done() && Clock::now() < until)
        VCL_CPU_RELAX();
}

} // namespace

class SyncMailbox {
public:
    // Worker side.
    void Call(void (*call)(void*), void* context);
    // UI side.
    void Serve();
    void WaitForFinish();
    void Abandon();
    void MarkFinished();
    bool Finished() const { return m_finished.load(std::memory_order_acquire); }

private:
    bool RunPending(std::unique_lock<std::mutex>& lock);
    void Post();

    std::mutex m_mutex;
    std::condition_variable m_cv;
    void (*m_call)(void*) = nullptr;
    void* m_context = nullptr;
    std::exception_ptr m_error;
    std::atomic<bool> m_pending{false};
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_finished{false};
    bool m_serving = false; // the UI thread is in Serve and will see new work
    bool m_abandoned = false;
    std::weak_ptr<SyncMailbox> m_self;
    friend class TThread;
};

namespace {

class SyncEvent : public QEvent {
public:
    static QEvent::Type Kind()
    {
        static const int kind = QEvent::registerEventType();
        return QEvent::Type(kind);
    }
    explicit SyncEvent(std::weak_ptr<SyncMailbox> box)
        : QEvent(Kind())
        , mailbox(std::move(box))
    {
    }
    std::weak_ptr<SyncMailbox> mailbox;
};

// Lives on the UI thread and serves the hand-overs that arrive as events.
class SyncHub : public QObject {
public:
    static SyncHub* Instance()
    {
        static SyncHub* hub = [] {
            auto* h = new SyncHub;
            if (QCoreApplication::instance())
                h->moveToThread(QCoreApplication::instance()->thread());
            return h;
        }();
        return hub;
    }
    bool event(QEvent* e) override
    {
        VCL_TSAN_ACQUIRE(e);
        if (e->type() != SyncEvent::Kind())
            return QObject::event(e);
        if (auto box = static_cast<SyncEvent*>(e)->mailbox.lock())
            box->Serve();
        return true;
    }
};

} // namespace

void SyncMailbox::Post()
{
    auto* event = new SyncEvent(m_self);
    VCL_TSAN_RELEASE(event);
    QCoreApplication::postEvent(SyncHub::Instance(), event);
}

void SyncMailbox::Call(void (*call)(void*), void* context)
{
    bool post = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_abandoned)
            throw Abandoned{};
        m_call = call;
        m_context = context;
        m_error = nullptr;
        m_done.store(false, std::memory_order_relaxed);
        m_pending.store(true, std::memory_order_release);
        post = !m_serving;
        // The UI thread may be waiting for this thread in WaitFor.
        m_cv.notify_all();
    }
    if (post)
        Post();

    SpinUntil([this] { return m_done.load(std::memory_order_acquire); }, kWorkerSpin);

    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [this] { return m_done.load(std::memory_order_relaxed) || m_abandoned; });
    if (!m_done.load(std::memory_order_relaxed))
        throw Abandoned{};
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
}

bool SyncMailbox::RunPending(std::unique_lock<std::mutex>& lock)
{
    if (!m_pending.load(std::memory_order_acquire) || m_abandoned)
        return false;
    auto* call = m_call;
    void* context = m_context;
    m_pending.store(false, std::memory_order_relaxed);
    lock.unlock();
    std::exception_ptr error;
    try {
        call(context);
    } catch (...) {
        error = std::current_exception();
    }
    lock.lock();
    m_error = error;
    m_done.store(true, std::memory_order_release);
    m_cv.notify_all();
    return true;
}

void SyncMailbox::Serve()
{
    std::unique_lock lock(m_mutex);
    if (m_serving)
        return; // a nested serve from inside a hand-over: the outer one goes on
    m_serving = true;
    const auto burstEnd = Clock::now() + kBurst;
    for (;;) {
        RunPending(lock);
        if (m_abandoned || Clock::now() >= burstEnd)
            break;
        // Wait a moment for the worker's next hand-over before giving the
        // event loop its turn.
        lock.unlock();
        SpinUntil(
            [this] {
                return m_pending.load(std::memory_order_acquire) || m_finished.load(std::memory_order_acquire);
            },
            kUiSpin);
        lock.lock();
        if (!m_pending.load(std::memory_order_relaxed))
            break;
    }
    m_serving = false;
    // Work that came in after the burst was used up waits for an event of
    // its own, behind whatever else the window has to do.
    if (m_pending.load(std::memory_order_relaxed) && !m_abandoned) {
        lock.unlock();
        Post();
    }
}

void SyncMailbox::WaitForFinish()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        while (RunPending(lock)) {
        }
        if (m_finished.load(std::memory_order_acquire))
            return;
        m_cv.wait(lock, [this] {
            return m_finished.load(std::memory_order_relaxed)
                || (m_pending.load(std::memory_order_relaxed) && !m_abandoned);
        });
    }
}

void SyncMailbox::Abandon()
{
    std::lock_guard lock(m_mutex);
    m_abandoned = true;
    m_pending.store(false, std::memory_order_relaxed);
    m_cv.notify_all();
}

void SyncMailbox::MarkFinished()
{
    std::lock_guard lock(m_mutex);
    m_finished.store(true, std::memory_order_release);
    m_cv.notify_all();
}

TThread::TThread()
    : m_mailbox(std::make_shared<SyncMailbox>())
{
    m_mailbox->m_self = m_mailbox;
    SyncHub::Instance();
}

TThread::~TThread()
{
    if (m_thread.joinable()) {
        if (!m_mailbox->Finished())
            m_mailbox->Abandon();
        m_thread.join();
    }
}

void TThread::Start()
{
    try {
        m_thread = std::thread([this] {
            try {
                Execute();
            } catch (...) {
                // An error ends the body silently: there is no window of the
                // worker's own to show it in.
            }
            m_mailbox->MarkFinished();
        });
    } catch (const std::system_error& e) {
        throw EThread(std::string("Thread creation error: ") + e.what());
    }
}

bool TThread::Finished() const
{
    return m_mailbox->Finished();
}

void TThread::WaitFor()
{
    m_mailbox->WaitForFinish();
}

void TThread::Abandon()
{
    m_mailbox->Abandon();
}

void TThread::SynchronizeRaw(void (*call)(void*), void* context)
{
    m_mailbox->Call(call, context);
}

void TThread::NameThisThread(const char* name)
{
    pthread_setname_np(pthread_self(), name);
}

} // namespace vcl
