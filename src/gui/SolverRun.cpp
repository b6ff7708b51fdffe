// The worker of a search: the pairs counted first, then each one written into the store and published at once.
#include "SolverRun.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <exception>
#include <new>
#include <utility>

#include "cli/OptionText.h"
#include "output/SearchRun.h"

namespace {

// Short enough for the string's own room: setting it allocates nothing, where memory has run out.
constexpr const char* kOutOfMemory = "out of memory";

// Ends a run whose rows the table cannot take, before anything is allocated.
struct TooManyRows {};

}  // namespace

std::size_t SolverRun::DefaultMaxRows()
{
    std::size_t rows = INT_MAX;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        rows = std::min(rows, static_cast<std::size_t>(pages) / 2 / sizeof(calc::PairRow) * static_cast<std::size_t>(pageSize));
    return rows;
}

SolverRun::SolverRun(std::shared_ptr<const output::SearchQuery> search, std::function<void()> wake,
                     std::size_t maxRows)
    : m_search(std::move(search)), m_wake(std::move(wake)), m_maxRows(maxRows)
{
    m_thread = std::thread([this] { Work(); });
}

SolverRun::SolverRun(const cli::SearchTexts& texts, const cli::Reading& reading, std::function<void()> wake,
                     std::size_t maxRows)
    : m_texts(texts), m_reading(reading), m_wake(std::move(wake)), m_maxRows(maxRows)
{
    m_thread = std::thread([this] { Work(); });
}

std::shared_ptr<const output::SearchQuery> SolverRun::Search() const
{
    std::lock_guard lock(m_mutex);
    return m_search;
}

std::string SolverRun::BadOption() const
{
    std::lock_guard lock(m_mutex);
    return m_badOption;
}

SolverRun::~SolverRun()
{
    Stop();
    m_thread.join();
}

void SolverRun::Stop()
{
    m_stop.store(true, std::memory_order_relaxed);
}

std::shared_ptr<RowStore> SolverRun::Store() const
{
    std::lock_guard lock(m_mutex);
    return m_store;
}

void SolverRun::Work()
{
    std::string error;
    std::string badOption;
    try {
        if (m_texts) {
            auto search = std::make_shared<const output::SearchQuery>(cli::ReadSearchQuery(*m_texts, m_reading));
            std::lock_guard lock(m_mutex);
            m_search = std::move(search);
        }
        m_ranked = !output::InWindowOrder(*m_search);
        // Rows are published in steps, and the first one at once: the window takes them once a
        // frame, and a step keeps the stream's own work per row to a store.
        constexpr std::size_t Step = 1024;
        std::size_t count = 0;
        std::size_t expected = 0;
        std::uint32_t r1 = 0;
        calc::PairRow* rows = nullptr;
        calc::RowStatistics* statistics = nullptr;
        const auto publish = [&] {
            m_done.store(m_ranked ? count : r1, std::memory_order_relaxed);
            m_published.store(count, std::memory_order_release);
        };
        output::SearchHandler handler;
        // The store holds the rows that the search will hand over at most: its count, or the
        // limit of a search that is not counted first.
        handler.begin = [&](std::size_t records, bool) {
            // A row's statistics take as much room again: the most rows are counted in plain rows.
            static_assert(sizeof(calc::RowStatistics) == sizeof(calc::PairRow));
            const bool withStatistics = calc::HasRowStatistics(m_search->query);
            const std::size_t rowsRoom = withStatistics ? m_maxRows / 2 : m_maxRows;
            if (records > rowsRoom) {
                m_refused.store(records, std::memory_order_release);
                throw TooManyRows{};
            }
            expected = records;
            auto store = std::make_shared<RowStore>(records, withStatistics);
            rows = store->data.get();
            statistics = store->statistics.get();
            {
                std::lock_guard lock(m_mutex);
                m_store = std::move(store);
            }
            m_total.store(m_ranked ? records : m_search->query.r1.values.size(), std::memory_order_relaxed);
        };
        handler.record = [&](const calc::Pair& pair) {
            if (statistics)
                statistics[count] = calc::StatisticsOfRow(pair);
            rows[count++] = calc::CompactRow(pair);
            r1 = pair.r1;
            if (count % Step == 0 || count == 1 || count == expected) {
                publish();
                if (count == 1)
                    Wake();
            }
            return true;
        };
        handler.stop = &m_stop;
        output::RunSearch(*m_search, handler);
        publish();
    } catch (const cli::UsageError& e) {
        try {
            error = e.Message();
            badOption = e.Option();
        } catch (const std::bad_alloc&) {
            error = kOutOfMemory;
        }
    } catch (const TooManyRows&) {
        // Refused() tells of it.
    } catch (const std::bad_alloc&) {
        error = kOutOfMemory;
    } catch (const std::exception& e) {
        try {
            error = e.what();
        } catch (const std::bad_alloc&) {
            error = kOutOfMemory;
        }
    }
    {
        std::lock_guard lock(m_mutex);
        m_error = std::move(error);
        m_badOption = std::move(badOption);
    }
    m_ended.store(true, std::memory_order_release);
    Wake();
}

void SolverRun::Wake() noexcept
{
    if (!m_wake)
        return;
    try {
        m_wake();
    } catch (const std::bad_alloc&) {
        // The window's own poll finds the rows and the end a frame later.
    }
}

double SolverRun::Progress() const
{
    if (Ended() && !Stopped())
        return 1;
    const std::size_t total = m_total.load(std::memory_order_relaxed);
    if (total == 0)
        return -1;
    return static_cast<double>(m_done.load(std::memory_order_relaxed)) / static_cast<double>(total);
}

std::string SolverRun::Error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}
