// The search's records and their fields: ohms as the doubles nearest the exact values, the total as the double nearest the exact sum.
#include "python/Results.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <thread>

#include "calc/solver/Decimal.h"
#include "calc/solver/Leg.h"
#include "output/PairWriters.h"

namespace pydividra {

namespace {

std::vector<double> ValueOhms(const calc::ResistorChoice& choice)
{
    std::vector<double> ohms;
    if (calc::HasTwoPartLeg(choice))
        return ohms;
    ohms.reserve(choice.values.size());
    for (const calc::Resistance& value : choice.values)
        ohms.push_back(calc::NearestDouble(value.ohms));
    return ohms;
}

}  // namespace

Results::Results(output::SearchQuery search)
    : m_search(std::move(search)),
      m_twoParts(calc::HasTwoPartLeg(m_search.query.r1) || calc::HasTwoPartLeg(m_search.query.r2)),
      m_fields(output::SearchFields(m_search)), m_r1Ohms(ValueOhms(m_search.query.r1)),
      m_r2Ohms(ValueOhms(m_search.query.r2))
{
    for (const output::PairField field : m_fields) {
        m_withBand = m_withBand || field == output::PairField::VoutSigma;
        m_withYield = m_withYield || field == output::PairField::YieldPercent;
    }
    const auto keep = [this](const calc::Pair& pair) {
        m_records.push_back({pair.r1, pair.r2, pair.vout, pair.voutMin, pair.voutMax, pair.error, pair.current});
        if (m_withBand || m_withYield)
            m_statistics.push_back({pair.band, pair.yieldPercent});
    };
    if (m_search.query.minYieldPercent) {
        // Each candidate's yield is a Monte Carlo run of its own, too dear to count the pairs first.
        output::StreamPairs(m_search, m_search.limit == 0 ? std::numeric_limits<std::size_t>::max() : m_search.limit,
                            keep);
        m_records.shrink_to_fit();
        m_statistics.shrink_to_fit();
        return;
    }
    // The count first (a small share of the search), so that the records are stored once, in
    // memory of their own size: a list grown by doubling copies and touches about three times it.
    const calc::PreparedQuery prepared(m_search.query);
    const std::size_t count = output::RecordCount(m_search, prepared);
    m_records.reserve(count);
    if (m_withBand || m_withYield)
        m_statistics.reserve(count);
    output::StreamPairs(m_search, prepared, count, keep);
}

double Results::Ohms(int resistor, std::uint32_t index) const
{
    const std::vector<double>& table = resistor == 1 ? m_r1Ohms : m_r2Ohms;
    if (!table.empty())
        return table[index];
    return calc::CandidateOhms(resistor == 1 ? m_search.query.r1 : m_search.query.r2, index);
}

double Results::Total(const Record& record) const
{
    const calc::Query& query = m_search.query;
    return calc::CandidateSumOhms(query.r1, record.r1, query.r2, record.r2);
}

std::string Results::Parts(int resistor, std::uint32_t index) const
{
    return calc::CandidatePartsText(resistor == 1 ? m_search.query.r1 : m_search.query.r2, index);
}

PairValues Results::At(std::size_t index) const
{
    const Record& r = m_records[index];
    PairValues values{Ohms(1, r.r1), Ohms(2, r.r2), std::nullopt, std::nullopt, r.vout, r.voutMin, r.voutMax,
                      r.error,       Total(r),      r.current, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    if (m_twoParts) {
        values.r1Parts = Parts(1, r.r1);
        values.r2Parts = Parts(2, r.r2);
    }
    if (m_withBand) {
        values.voutSigma = m_statistics[index].band.sigma;
        values.voutBandMin = m_statistics[index].band.min;
        values.voutBandMax = m_statistics[index].band.max;
    }
    if (m_withYield)
        values.yieldPercent = m_statistics[index].yieldPercent;
    return values;
}

std::size_t Results::MaxPartsLength() const
{
    if (!m_twoParts)
        return 0;
    std::size_t length = 1;
    for (const Record& r : m_records)
        length = std::max({length, Parts(1, r.r1).size(), Parts(2, r.r2).size()});
    return length;
}

void Results::FillRows(char* base, std::size_t rowSize, const std::vector<std::size_t>& offsets,
                       std::size_t partsLength, std::size_t begin, std::size_t end) const
{
    for (std::size_t i = begin; i < end; ++i) {
        const Record& r = m_records[i];
        char* row = base + i * rowSize;
        for (std::size_t f = 0; f < m_fields.size(); ++f) {
            char* at = row + offsets[f];
            const auto put = [at](double value) { std::memcpy(at, &value, sizeof value); };
            switch (m_fields[f]) {
            case output::PairField::R1Ohm: put(Ohms(1, r.r1)); break;
            case output::PairField::R2Ohm: put(Ohms(2, r.r2)); break;
            case output::PairField::R1Parts:
            case output::PairField::R2Parts: {
                const bool first = m_fields[f] == output::PairField::R1Parts;
                const std::string text = Parts(first ? 1 : 2, first ? r.r1 : r.r2);
                for (std::size_t c = 0; c < partsLength; ++c) {
                    // The parts texts are ASCII: digits, '.', '+' and '|'.
                    const char32_t code = c < text.size() ? static_cast<unsigned char>(text[c]) : 0;
                    std::memcpy(at + c * sizeof code, &code, sizeof code);
                }
                break;
            }
            case output::PairField::Vout: put(r.vout); break;
            case output::PairField::VoutMin: put(r.voutMin); break;
            case output::PairField::VoutMax: put(r.voutMax); break;
            case output::PairField::VoutError: put(r.error); break;
            case output::PairField::RTotalOhm: put(Total(r)); break;
            case output::PairField::CurrentA: put(r.current); break;
            case output::PairField::VoutSigma: put(m_statistics[i].band.sigma); break;
            case output::PairField::VoutBandMin: put(m_statistics[i].band.min); break;
            case output::PairField::VoutBandMax: put(m_statistics[i].band.max); break;
            case output::PairField::YieldPercent: put(m_statistics[i].yieldPercent); break;
            }
        }
    }
}

void Results::Fill(char* base, std::size_t rowSize, const std::vector<std::size_t>& offsets, std::size_t partsLength) const
{
    // The rows are written in pieces side by side: most of the time goes to the fresh memory's first touch.
    constexpr std::size_t PieceRows = 1u << 16;
    const std::size_t size = m_records.size();
    const std::size_t threads =
        std::max<std::size_t>(1, std::min<std::size_t>({std::thread::hardware_concurrency(), 4, size / PieceRows}));
    std::vector<std::thread> workers;
    const std::size_t share = (size + threads - 1) / threads;
    for (std::size_t t = 1; t < threads; ++t)
        workers.emplace_back([=, this] {
            FillRows(base, rowSize, offsets, partsLength, std::min(size, t * share), std::min(size, (t + 1) * share));
        });
    FillRows(base, rowSize, offsets, partsLength, 0, std::min(size, share));
    for (std::thread& worker : workers)
        worker.join();
}

}  // namespace pydividra
