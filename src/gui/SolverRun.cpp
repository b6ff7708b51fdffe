// The worker of a search: the solver streams into a batch of the thread's own, handed over when full or when the window waits.
#include "SolverRun.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace {

// Rows a batch holds before it is handed over even when nobody waits for it.
constexpr std::size_t BatchRows = 1u << 14;

}  // namespace

SolverRun::SolverRun(std::shared_ptr<const cli::SearchQuery> search)
    : m_search(std::move(search)),
      m_ranked(!(m_search->sort == calc::SortKey::Order && m_search->direction == calc::Direction::Ascending
                 && m_search->query.wanted))
{
    m_local.reserve(BatchRows);
    m_thread = std::thread([this] { Work(); });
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

void SolverRun::Work()
{
    std::string error;
    try {
        const calc::Query& query = m_search->query;
        std::size_t left = m_search->limit;
        std::size_t handed = 0;
        const auto keep = [&](const calc::Pair& pair) {
            if (m_stop.load(std::memory_order_relaxed))
                return false;
            if (m_ranked)
                m_done.store(++handed, std::memory_order_relaxed);
            else
                m_done.store(pair.r1, std::memory_order_relaxed);
            Hand(calc::CompactRow(pair));
            return left == 0 || --left > 0;
        };
        if (!m_ranked) {
            m_total.store(query.r1.values.size(), std::memory_order_relaxed);
            calc::SolveInOrderWhile(query, keep);
        } else {
            // A sorted stream tells its progress by the pairs it has to hand out.
            const std::size_t fitting = calc::CountFitting(query);
            m_total.store(m_search->limit == 0 ? fitting : std::min(fitting, m_search->limit), std::memory_order_relaxed);
            calc::SolveSortedWhile(query, m_search->sort, m_search->direction, keep);
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    std::lock_guard lock(m_mutex);
    m_pending.insert(m_pending.end(), m_local.begin(), m_local.end());
    m_local.clear();
    m_error = std::move(error);
    m_ended = true;
}

void SolverRun::Hand(const calc::PairRow& row)
{
    m_local.push_back(row);
    if (m_local.size() >= BatchRows || m_hungry.load(std::memory_order_relaxed))
        Flush();
}

void SolverRun::Flush()
{
    std::lock_guard lock(m_mutex);
    if (m_pending.empty())
        m_pending.swap(m_local);
    else
        m_pending.insert(m_pending.end(), m_local.begin(), m_local.end());
    m_local.clear();
    m_local.reserve(BatchRows);
    m_hungry.store(false, std::memory_order_relaxed);
}

bool SolverRun::TakeRows(std::vector<calc::PairRow>& rows)
{
    std::lock_guard lock(m_mutex);
    if (rows.empty())
        rows.swap(m_pending);
    else
        rows.insert(rows.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
    m_hungry.store(true, std::memory_order_relaxed);
    return m_ended;
}

double SolverRun::Progress() const
{
    {
        std::lock_guard lock(m_mutex);
        if (m_ended)
            return 1;
    }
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
