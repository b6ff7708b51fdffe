// Threads with hand-overs to the UI thread.
//
// A hand-over posts one event to the UI thread, which then keeps serving the
// worker's following hand-overs for a few milliseconds before it returns to
// its event loop. One atomic word says where a hand-over stands; each side
// spins a bounded number of rounds on it while the other side runs on another
// core, and then sleeps on it (a futex), so a stream of small hand-overs costs
// two cache-line transfers each, no lock, no clock read while spinning and no
// thread wake-up, while the window is still served between the bursts.
//
// A sleep ends after a short slice even without a wake and looks at the state
// again: a wake that went missing costs a slice, never the listing. A wake is
// skipped only when no one sleeps, which both sides settle with sequentially
// consistent operations (the sleeper counts itself, then reads the state; the
// waker writes the state, then reads the count).
#include "vcl/Thread.h"

#include "vcl/Application.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <chrono>
#include <climits>
#include <cstdint>
#include <new>

#include <pthread.h>
#include <sched.h>

#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#endif

// Qt's event queue hands a posted event over under its own lock, which a
// ThreadSanitizer build cannot see in the uninstrumented Qt libraries; the
// hand-over of our event is told to it here. Everything else is ordered by
// our own atomics, which it sees.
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
// other events again; the clock is read once every kBurstCheck hand-overs.
constexpr auto kBurst = std::chrono::milliseconds(1);
constexpr int kBurstCheck = 32;
// Rounds that each side spins before it sleeps: a few tens of microseconds,
// several times what the other side takes for one line.
constexpr int kUiSpin = 2000;
constexpr int kWorkerSpin = 4000;
// The longest that one sleep lasts before the sleeper looks at the state again.
constexpr long kSleepSliceNs = 20'000'000;

struct Abandoned {};

// The entry of a side that has not run yet, or whose part has ended.
constexpr int kAway = -1;

int ThisCpu()
{
    const int cpu = sched_getcpu();
    return cpu < 0 ? 0 : cpu;
}

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t)
              && std::atomic<std::uint32_t>::is_always_lock_free);

// Sleeps while the word holds expected, for one slice at most; it may also
// return early. Callers look at the word again.
void SleepOn(const std::atomic<std::uint32_t>& word, std::uint32_t expected)
{
#if defined(__linux__)
    const timespec slice{0, kSleepSliceNs};
    syscall(SYS_futex, reinterpret_cast<const std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected, &slice,
            nullptr, 0);
#else
    if (word.load(std::memory_order_acquire) == expected)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
#endif
}

// Wakes every thread asleep on the word (both sides may sleep on the same one).
void WakeAllOn(std::atomic<std::uint32_t>& word)
{
#if defined(__linux__)
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
#else
    (void)word;
#endif
}

// Where the one hand-over of a mailbox stands.
enum State : std::uint32_t {
    kIdle,      // nothing handed over; the worker may hand over
    kPending,   // handed over; the UI thread carries it out
    kDone,      // carried out; the worker goes on
    kFinished,  // the body has ended
    kAbandoned, // nothing more runs on the UI thread
};

} // namespace

class SyncMailbox {
public:
    // Worker side.
    void Call(void (*call)(void*), void* context);
    void MarkFinished();
    // UI side.
    void Serve();
    void WaitForFinish();
    void Abandon();
    bool Finished() const { return m_finished.load(std::memory_order_seq_cst) != 0; }

private:
    bool RunPending();
    static void Post(QEvent* event);
    QEvent* NewEvent() const;
    // Spins at most rounds times while waiting(state) holds and the other side
    // runs on another core; returns the state.
    template <class Waiting>
    std::uint32_t SpinWhile(Waiting waiting, int rounds, const std::atomic<int>& otherCpu) const;
    // Sleeps until the state is no longer state or a slice has passed; the
    // sleeper's entry of where it runs is brought up to date after the sleep.
    std::uint32_t SleepWhile(std::uint32_t state, std::atomic<int>& ownCpu);
    // After a change of the state: wakes its sleepers, if any.
    void WakeSleepers();
    static void NoteCpu(std::atomic<int>& entry, int cpu);

    // The state and the work share one cache line of their own: the line that
    // tells the UI thread there is work also brings the work.
    alignas(64) std::atomic<std::uint32_t> m_state{kIdle};
    std::atomic<std::uint32_t> m_sleepers{0}; // threads asleep on the state, or about to be
    // Where each side last ran while it took part in the hand-overs, or
    // kAway; written only when it changes.
    std::atomic<int> m_uiCpu{kAway};
    std::atomic<int> m_workerCpu{kAway};
    std::atomic<bool> m_serving{false}; // the UI thread is in Serve and will see new work
    std::atomic<std::uint32_t> m_finished{0};
    bool m_running = false; // the UI thread carries out the pending work (a nested wait must not run it again)
    // Written by the worker before kPending, read by the UI thread after it.
    void (*m_call)(void*) = nullptr;
    void* m_context = nullptr;
    alignas(void*) unsigned char m_room[kSyncMailboxRoom];
    // Written by the UI thread before kDone, read by the worker after it.
    alignas(64) std::exception_ptr m_error;
    std::weak_ptr<SyncMailbox> m_self;
    // The worker's next event, made before its hand-over is published: a
    // failed allocation must not leave work pending whose data is gone.
    QEvent* m_spareEvent = nullptr;
    friend class TThread;

public:
    ~SyncMailbox() { delete m_spareEvent; }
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

QEvent* SyncMailbox::NewEvent() const
{
    return new SyncEvent(m_self);
}

void SyncMailbox::Post(QEvent* event)
{
    VCL_TSAN_RELEASE(event);
    QCoreApplication::postEvent(SyncHub::Instance(), event);
}

// Spinning only pays while the other side can run at the same time: on a
// core of its own. On one shared core the spinner only delays it. A side
// that sleeps keeps its core in the entry: the one who wakes it may still
// find it there in time, and it takes the core again as it wakes.
template <class Waiting>
std::uint32_t SyncMailbox::SpinWhile(Waiting waiting, int rounds, const std::atomic<int>& otherCpu) const
{
    std::uint32_t state = m_state.load(std::memory_order_acquire);
    if (!waiting(state))
        return state;
    const int other = otherCpu.load(std::memory_order_relaxed);
    if (other == kAway || other == ThisCpu())
        return state;
    for (int i = 0; waiting(state) && i < rounds; ++i) {
        VCL_CPU_RELAX();
        state = m_state.load(std::memory_order_acquire);
        // The other side has ended, or moved to this core.
        if (i % 64 == 63 && otherCpu.load(std::memory_order_relaxed) != other)
            break;
    }
    return state;
}

void SyncMailbox::NoteCpu(std::atomic<int>& entry, int cpu)
{
    if (entry.load(std::memory_order_relaxed) != cpu)
        entry.store(cpu, std::memory_order_relaxed);
}

std::uint32_t SyncMailbox::SleepWhile(std::uint32_t state, std::atomic<int>& ownCpu)
{
    m_sleepers.fetch_add(1, std::memory_order_seq_cst);
    if (m_state.load(std::memory_order_seq_cst) == state)
        SleepOn(m_state, state);
    // Relaxed: a waker that still counts this thread only makes one call too many.
    m_sleepers.fetch_sub(1, std::memory_order_relaxed);
    NoteCpu(ownCpu, ThisCpu());
    return m_state.load(std::memory_order_acquire);
}

void SyncMailbox::WakeSleepers()
{
    if (m_sleepers.load(std::memory_order_seq_cst) != 0)
        WakeAllOn(m_state);
}

void SyncMailbox::Call(void (*call)(void*), void* context)
{
    std::uint32_t state = m_state.load(std::memory_order_relaxed);
    if (state == kAbandoned)
        throw Abandoned{};
    if (!m_spareEvent)
        m_spareEvent = NewEvent();
    m_call = call;
    m_context = context;
    NoteCpu(m_workerCpu, ThisCpu());
    // From kIdle or kDone; only the UI thread's abandoning can come between.
    while (!m_state.compare_exchange_weak(state, kPending, std::memory_order_seq_cst))
        if (state == kAbandoned)
            throw Abandoned{};
    // The UI thread may sleep in WaitForFinish; without a sleeper this is one load.
    WakeSleepers();
    // Both sides order their flag and the state the same way (sequentially
    // consistent): either this sees the UI thread leave Serve, or the UI
    // thread sees this hand-over as it leaves. At worst the work is posted twice.
    if (!m_serving.load(std::memory_order_seq_cst))
        Post(std::exchange(m_spareEvent, nullptr));

    state = SpinWhile([](std::uint32_t s) { return s == kPending; }, kWorkerSpin, m_uiCpu);
    while (state == kPending)
        state = SleepWhile(kPending, m_workerCpu);
    if (state != kDone)
        throw Abandoned{};
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
}

void SyncMailbox::MarkFinished()
{
    NoteCpu(m_workerCpu, kAway);
    m_finished.store(1, std::memory_order_seq_cst);
    std::uint32_t state = m_state.load(std::memory_order_relaxed);
    while (state != kAbandoned && !m_state.compare_exchange_weak(state, kFinished, std::memory_order_seq_cst)) {
    }
    WakeSleepers();
    // Once per body: no count of sleepers is kept for this word.
    WakeAllOn(m_finished);
}

bool SyncMailbox::RunPending()
{
    if (m_running || m_state.load(std::memory_order_acquire) != kPending)
        return false;
    // While work is pending only this thread changes the state, so a plain
    // store ends it: the worker waits and nothing else writes the line.
    m_running = true;
    std::exception_ptr error;
    try {
        m_call(m_context);
    } catch (const std::bad_alloc&) {
        // The work ran on the UI thread, with the window's controls: Qt may be half way through a change.
        EndOutOfMemory();
    } catch (...) {
        error = std::current_exception();
    }
    m_running = false;
    if (error)
        m_error = std::move(error);
    // The work itself may have abandoned the mailbox.
    if (m_state.load(std::memory_order_relaxed) == kPending)
        m_state.store(kDone, std::memory_order_seq_cst);
    WakeSleepers();
    return true;
}

void SyncMailbox::Serve()
{
    if (m_serving.load(std::memory_order_relaxed))
        return; // a nested serve from inside a hand-over: the outer one goes on
    m_serving.store(true, std::memory_order_seq_cst);
    NoteCpu(m_uiCpu, ThisCpu());
    const auto burstEnd = Clock::now() + kBurst;
    for (int served = 1;; ++served) {
        if (!RunPending())
            break;
        if (served % kBurstCheck == 0 && Clock::now() >= burstEnd)
            break;
        // Wait a moment for the worker's next hand-over before giving the
        // event loop its turn.
        if (SpinWhile([](std::uint32_t s) { return s == kDone; }, kUiSpin, m_workerCpu) != kPending)
            break;
    }
    m_serving.store(false, std::memory_order_seq_cst);
    // Work that came in after the burst was used up waits for an event of
    // its own, behind whatever else the window has to do.
    if (m_state.load(std::memory_order_seq_cst) == kPending) {
        try {
            Post(NewEvent());
        } catch (const std::bad_alloc&) {
            // The work waits for the next wait on the worker (a compute, the
            // window's close) instead of ending the program.
        }
    }
}

void SyncMailbox::WaitForFinish()
{
    NoteCpu(m_uiCpu, ThisCpu());
    for (;;) {
        while (RunPending()) {
        }
        const std::uint32_t state = m_state.load(std::memory_order_seq_cst);
        if (state == kFinished || state == kAbandoned)
            break;
        if (state != kPending)
            SleepWhile(state, m_uiCpu);
    }
    // An abandoned body ends on its own, without the UI thread.
    while (m_finished.load(std::memory_order_seq_cst) == 0)
        SleepOn(m_finished, 0);
}

void SyncMailbox::Abandon()
{
    // Work still pending is dropped; the worker's next look at the state ends its body.
    m_state.store(kAbandoned, std::memory_order_seq_cst);
    WakeSleepers();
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

void* TThread::MailboxRoom()
{
    return m_mailbox->m_room;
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
