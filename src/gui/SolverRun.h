// One search of the solver window on a worker thread: its rows handed over in batches, a stop at any time.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "calc/solver/PairRow.h"
#include "cli/Options.h"

class SolverRun {
public:
    // Starts at once; the query must stay unchanged while the run lives.
    explicit SolverRun(std::shared_ptr<const cli::SearchQuery> search);
    ~SolverRun();  // stops and waits for the thread
    SolverRun(const SolverRun&) = delete;
    SolverRun& operator=(const SolverRun&) = delete;

    // No pair after the one being handed over is kept; returns at once.
    void Stop();

    // Moves the rows found since the last call to the end of `rows`; true once the run
    // has ended and every row of it has been taken.
    bool TakeRows(std::vector<calc::PairRow>& rows);

    // The share done, 0 to 1: of the R1 values in the window's order, of the pairs to hand
    // out in a sorted one; below 0 before a sorted search has counted them.
    double Progress() const;
    bool Stopped() const { return m_stop.load(std::memory_order_relaxed); }
    // The arithmetic or input error that ended the run, or "".
    std::string Error() const;

private:
    void Work();
    void Hand(const calc::PairRow& row);
    void Flush();

    std::shared_ptr<const cli::SearchQuery> m_search;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_hungry{true};  // the taker has everything: hand over the next row at once
    std::atomic<std::size_t> m_done{0};   // R1 index reached, or pairs handed out when sorted
    std::atomic<std::size_t> m_total{0};  // what m_done counts up to; 0 while unknown
    bool m_ranked = false;                // sorted by a key, not in the window's order

    std::vector<calc::PairRow> m_local;  // the worker's own batch

    mutable std::mutex m_mutex;
    std::vector<calc::PairRow> m_pending;
    bool m_ended = false;
    std::string m_error;

    std::thread m_thread;
};
