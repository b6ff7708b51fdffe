// One search of the solver window on a worker thread: its rows written straight into the table's store, a stop at any time.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "calc/solver/PairRow.h"
#include "cli/Options.h"

// The rows of one search, allocated once at the most the search will hand over (its count,
// or the limit of a search that does not count first): a row that is published never
// moves, so the window reads them while the worker writes more.
// A query with statistics keeps each row's beside it, in a second array of the same places.
struct RowStore {
    explicit RowStore(std::size_t rows, bool withStatistics = false)
        : data(new calc::PairRow[rows]), statistics(withStatistics ? new calc::RowStatistics[rows] : nullptr),
          capacity(rows)
    {
    }
    std::unique_ptr<calc::PairRow[]> data;
    std::unique_ptr<calc::RowStatistics[]> statistics;
    std::size_t capacity;
};

class SolverRun {
public:
    // Starts at once; the query must stay unchanged while the run lives. `wake` is called on
    // the worker's thread when the first rows are there and when the run ends, so that the
    // taker need not wait for its next turn then.
    // A search that would hand over more than `maxRows` rows ends before its store is
    // allocated, with Refused() its count.
    explicit SolverRun(std::shared_ptr<const output::SearchQuery> search, std::function<void()> wake = {},
                       std::size_t maxRows = DefaultMaxRows());
    // The same for the query of these texts, read on the worker: its files and lists too.
    SolverRun(const cli::SearchTexts& texts, const cli::Reading& reading, std::function<void()> wake,
              std::size_t maxRows = DefaultMaxRows());
    ~SolverRun();  // stops and waits for the thread
    SolverRun(const SolverRun&) = delete;
    SolverRun& operator=(const SolverRun&) = delete;

    // The run ends at its next pair, or inside a pair's yield; every pair found until then is kept.
    void Stop();

    // The query once it is read, else null.
    std::shared_ptr<const output::SearchQuery> Search() const;
    // The option whose text the worker's reading of the query refused, or "": Error() says why.
    std::string BadOption() const;

    // The store once the search has begun handing over its pairs, else null; the rows below
    // Published() are final.
    std::shared_ptr<RowStore> Store() const;
    std::size_t Published() const { return m_published.load(std::memory_order_acquire); }
    // True once no more rows come: every row of the run is published then.
    bool Ended() const { return m_ended.load(std::memory_order_acquire); }

    // The share done, 0 to 1: of the R1 values in the window's order, of the pairs to hand
    // out in a sorted one; below 0 before the search has begun handing them over. An ended run
    // is at 1, a stopped one where it stopped.
    double Progress() const;
    bool Stopped() const { return m_stop.load(std::memory_order_relaxed); }
    // The arithmetic or input error that ended the run, or "".
    std::string Error() const;
    // The rows of a search refused for the table's room, or 0.
    std::size_t Refused() const { return m_refused.load(std::memory_order_acquire); }

    // The most rows a table takes: what the view can index, and at most half the machine's
    // memory.
    static std::size_t DefaultMaxRows();

private:
    void Work();
    // Calls `wake`; a wake that cannot be posted for want of memory is left to the taker's poll.
    void Wake() noexcept;

    std::optional<cli::SearchTexts> m_texts;  // the query still to read, with m_reading
    cli::Reading m_reading;
    std::shared_ptr<const output::SearchQuery> m_search;  // set once, under m_mutex when read on the worker
    std::function<void()> m_wake;
    bool m_ranked = false;  // sorted by a key, not in the window's order
    std::atomic<bool> m_stop{false};
    std::atomic<std::size_t> m_done{0};   // R1 index reached, or pairs handed out when sorted
    std::atomic<std::size_t> m_total{0};  // what m_done counts up to; 0 while unknown
    std::atomic<std::size_t> m_published{0};
    std::atomic<bool> m_ended{false};
    std::size_t m_maxRows;
    std::atomic<std::size_t> m_refused{0};

    mutable std::mutex m_mutex;  // the store's pointer and the error
    std::shared_ptr<RowStore> m_store;
    std::string m_error;
    std::string m_badOption;

    std::thread m_thread;
};
