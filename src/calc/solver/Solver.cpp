// The general divider solver: the fit test of a pair, the runs of fitting R2 values found by binary search, and ranking.
#include "calc/solver/Solver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/solver/InputError.h"
#include "rtl/Extended.h"
#include "rtl/FloatText.h"

namespace calc {

using rtl::Add;
using rtl::Div;
using rtl::Extended;
using rtl::Mul;
using rtl::Store;
using rtl::Sub;

Factors PercentFactors(const Decimal& percent)
{
    const Decimal hundred{1, 2, false};
    if (percent <= Decimal{} || percent >= hundred)
        throw InputError("'" + ToText(percent) + "' is not above 0 and below 100");
    const Decimal one{1, 0, false};
    const Decimal fraction = ScaledByPowerOfTen(percent, -2);
    // The exact decimals first, then their nearest doubles.
    return {rtl::TextToFloat(DifferenceText(one, fraction)), rtl::TextToFloat(SumText(one, fraction))};
}

Range PercentRange(double nominal, const Decimal& percent)
{
    const Factors f = PercentFactors(percent);
    const double lower = Store(Mul(nominal, f.lower));
    const double upper = Store(Mul(nominal, f.upper));
    // Below 0 the upper factor gives the lower end.
    return nominal < 0 ? Range{upper, lower} : Range{lower, upper};
}

namespace {

// Without Ifb and temperature coefficient the test is the window's: the two ratio bounds
// kmin and kmax. With either, the output at the corners of the spreads.
bool UsesRatioTest(const Query& q)
{
    const bool drift = q.temperature && (q.r1.tcrPpm != 0 || q.r2.tcrPpm != 0);
    return q.ifb.min == 0 && q.ifb.max == 0 && !drift;
}

// tcr * 1e-6 * d, kept in extended for the extremes.
Extended DriftFraction(const Query& q, double tcrPpm)
{
    if (!q.temperature || tcrPpm == 0)
        return 0;
    const double d = std::max(std::fabs(Store(Sub(q.temperature->min, 25))),
                              std::fabs(Store(Sub(q.temperature->max, 25))));
    return Div(Mul(tcrPpm, d), 1e6L);
}

// A resistor's lowest and highest value: R f- (1 - drift) and R f+ (1 + drift), each formed
// in extended and rounded once. With no drift these are the window's R * f-, R * f+.
struct Extremes {
    double low;
    double high;
};
Extremes ExtremesOf(double r, const Factors& f, Extended drift)
{
    if (drift == 0)
        return {Store(Mul(r, f.lower)), Store(Mul(r, f.upper))};
    return {Store(Mul(Mul(r, f.lower), Sub(1, drift))), Store(Mul(Mul(r, f.upper), Add(1, drift)))};
}

// The output at one corner, Vref (1 + R1 / R2) + Ifb R1, in extended and rounded once;
// ohmsPerUnit turns R1 into ohms for the Ifb term.
double CornerOutput(double r1, double r2, double vref, double ifb, Extended ohmsPerUnit)
{
    return Store(Add(Mul(vref, Add(1, Div(r1, r2))), Mul(Mul(ifb, r1), ohmsPerUnit)));
}

// The corners are enough. Over the box of R1, R2, Vref and Ifb the output
// Vref (1 + R1/R2) + Ifb R1 is linear in Vref, in Ifb and in R1, and falls with R2 when
// Vref > 0; a function that is monotone in each variable separately takes its lowest and
// highest value over a box at corners. The rounded evaluation keeps that: each step
// (divide, add 1, multiply by a positive Vref, add a term that does not depend on R2 or
// Vref, round) is monotone in its operand. So the lowest output sits at R2's highest,
// Vref's lowest and Ifb's lowest value, the highest at R2's lowest, Vref's highest and Ifb's
// highest, and only R1, along which the output is a straight line whose slope Vref/R2 + Ifb
// may have either sign, takes both ends.
double LowestOutput(double r1Low, double r1High, double r2High, const Query& q, Extended ohmsPerUnit)
{
    return std::min(CornerOutput(r1Low, r2High, q.vrefRange.min, q.ifb.min, ohmsPerUnit),
                    CornerOutput(r1High, r2High, q.vrefRange.min, q.ifb.min, ohmsPerUnit));
}

double HighestOutput(double r1Low, double r1High, double r2Low, const Query& q, Extended ohmsPerUnit)
{
    return std::max(CornerOutput(r1Low, r2Low, q.vrefRange.max, q.ifb.max, ohmsPerUnit),
                    CornerOutput(r1High, r2Low, q.vrefRange.max, q.ifb.max, ohmsPerUnit));
}

Output WorstCase(double r1Low, double r1High, double r2Low, double r2High, const Query& q, Extended ohmsPerUnit)
{
    Output out{};
    out.voutMin = LowestOutput(r1Low, r1High, r2High, q, ohmsPerUnit);
    out.voutMax = HighestOutput(r1Low, r1High, r2Low, q, ohmsPerUnit);
    return out;
}

// The lowest and highest output: the window's ratio bounds (R1 / R2 + 1) Vref, or the
// worst case over the corners. Inlined: it forms every record of a stream, and as a
// call it cost a quarter of the all-fit stream's time.
[[gnu::always_inline]] inline Output OutputRange(double r1Low, double r1High, double r2Low, double r2High, const Query& q, bool ratioTest,
                   Extended ohmsPerUnit)
{
    if (!ratioTest)
        return WorstCase(r1Low, r1High, r2Low, r2High, q, ohmsPerUnit);
    Output out{};
    out.voutMin = Store(Mul(Add(Div(r1Low, r2High), 1), q.vrefRange.min));
    out.voutMax = Store(Mul(Add(Div(r1High, r2Low), 1), q.vrefRange.max));
    return out;
}

double TypicalIfb(const Query& q) { return Store(Div(Add(q.ifb.min, q.ifb.max), 2)); }

// A query made ready for the search: every value's extremes formed once.
class Search {
public:
    explicit Search(const Query& q)
        : m_query(q), m_ratioTest(UsesRatioTest(q)), m_risesWithR1(m_ratioTest || q.ifb.min >= 0),
          m_ifbTypical(TypicalIfb(q))
    {
        if (!m_ratioTest && !(q.vrefRange.min > 0))
            throw InputError("the reference must be above 0");
        if (q.window && m_ratioTest) {
            // kmax first, as the window forms them; an open end (infinite) lets every ratio pass.
            constexpr double open = std::numeric_limits<double>::infinity();
            m_kmax = std::isinf(q.window->max) ? open : Store(Sub(Div(q.window->max, q.vrefRange.max), 1));
            m_kmin = std::isinf(q.window->min) ? -open : Store(Sub(Div(q.window->min, q.vrefRange.min), 1));
        }
        Prepare(q.r1, m_r1);
        Prepare(q.r2, m_r2);
    }

    std::size_t Count1() const { return m_r1.size(); }

    // Where the runs of the previous R1 began and ended, for a search that walks R1 upwards.
    struct Cursor {
        std::size_t lowEnd = 0;     // the first R2 index that failed the low test
        std::size_t highStart = 0;  // the first R2 index that passed the high test
    };

    // The run of R2 indices [first, last) that passes the window, the total and (where it
    // can) the current limits for R1 index i. Both window tests are monotone in R2 (every ratio and every corner
    // output falls as R2 rises), so the low test passes on a prefix and the high test on a
    // suffix; the exact total rises with R2. Each end is a binary search on the very
    // predicate that the pair test uses.
    //
    // When the outputs also rise with R1 (always for the ratio test, and for the corners
    // when Ifb is not negative), a larger R1 passes the low test wherever a smaller one did
    // and fails the high test wherever a smaller one did, so both ends only move up as R1
    // rises: the search then starts from the previous ends and gallops.
    std::pair<std::size_t, std::size_t> Run(std::size_t i, Cursor& cursor) const
    {
        std::size_t first = 0, last = m_r2.size();
        if (m_query.window) {
            const auto low = [&](std::size_t j) { return PassesLow(i, j); };
            const auto notHigh = [&](std::size_t j) { return !PassesHigh(i, j); };
            if (m_risesWithR1) {
                cursor.lowEnd = Gallop(cursor.lowEnd, last, low);
                cursor.highStart = Gallop(cursor.highStart, last, notHigh);
                last = cursor.lowEnd;
                first = cursor.highStart;
            } else {
                last = PartitionPoint(first, last, low);
                first = PartitionPoint(first, last, notHigh);
            }
            first = std::min(first, last);
        }
        if (m_query.total) {
            const Decimal& r1 = m_query.r1.values[i].ohms;
            const Decimal& low = m_query.total->first;
            const Decimal& high = m_query.total->second;
            const auto& r2 = m_query.r2.values;
            first = PartitionPoint(first, last, [&](std::size_t j) { return CompareSum(r1, r2[j].ohms, low) < 0; });
            if (!m_query.totalOpenAbove)
                last = PartitionPoint(first, last, [&](std::size_t j) { return CompareSum(r1, r2[j].ohms, high) <= 0; });
        }
        last = std::max(first, last);
        if (m_query.current && first < last && NominalOutput(i, last - 1) >= 0) {
            // The nominal output falls as R2 rises and stays at or above 0 over the run, and
            // the total rises, so the current falls too: the limits cut the run's two ends.
            const Range& limit = *m_query.current;
            first = PartitionPoint(first, last, [&](std::size_t j) { return Current(i, j) > limit.max; });
            last = PartitionPoint(first, last, [&](std::size_t j) { return Current(i, j) >= limit.min; });
        }
        return {first, last};
    }

    // Whether the pairs of R1 index i inside its run must still be checked one by one
    // against the current limit: only when the output falls below 0 in the run.
    bool FiltersCurrent(std::size_t i, std::size_t last) const
    {
        return m_query.current && last > 0 && NominalOutput(i, last - 1) < 0;
    }

    double Current(std::size_t i, std::size_t j) const
    {
        return Store(Div(NominalOutput(i, j), Add(m_r1[i].ohms, m_r2[j].ohms)));
    }

    // The pair's record; with no wanted window every pair is a candidate.
    Pair Record(std::size_t i, std::size_t j) const
    {
        const Value& a = m_r1[i];
        const Value& b = m_r2[j];
        Pair p{};
        p.r1 = static_cast<std::uint32_t>(i);
        p.r2 = static_cast<std::uint32_t>(j);
        p.vout = NominalOutput(i, j);
        const Output range = OutputRange(a.low, a.high, b.low, b.high, m_query, m_ratioTest, 1000);
        p.voutMin = range.voutMin;
        p.voutMax = range.voutMax;
        p.error = Store(Sub(p.vout, m_query.vout));
        p.current = Store(Div(p.vout, Add(a.ohms, b.ohms)));  // as Current(i, j)
        return p;
    }

    bool PassesCurrent(const Pair& p) const
    {
        return !m_query.current || (p.current >= m_query.current->min && p.current <= m_query.current->max);
    }

    // Nominal reference and typical Ifb; without Ifb in the window's form (R1 / R2 + 1) Vref.
    double NominalOutput(std::size_t i, std::size_t j) const
    {
        const double r1 = m_r1[i].kilohms;
        const double r2 = m_r2[j].kilohms;
        if (m_ifbTypical == 0)
            return Store(Mul(Add(Div(r1, r2), 1), m_query.vref));
        return CornerOutput(r1, r2, m_query.vref, m_ifbTypical, 1000);
    }

private:
    struct Value {
        double kilohms;
        double low;   // lowest value under tolerance and drift, kilohms
        double high;  // highest
        double ohms;  // the double nearest the value in ohms
    };

    void Prepare(const ResistorChoice& choice, std::vector<Value>& out) const
    {
        const Extended drift = DriftFraction(m_query, choice.tcrPpm);
        out.reserve(choice.values.size());
        for (const Resistance& r : choice.values) {
            const Extremes e = ExtremesOf(r.kilohms, choice.tolerance, drift);
            out.push_back({r.kilohms, e.low, e.high, NearestDouble(r.ohms)});
        }
    }

    // The partition point in [first, last), probing first, first + 1, first + 3, ... and
    // then bisecting the last gap: few probes when the point lies near first.
    template <class Predicate>
    static std::size_t Gallop(std::size_t first, std::size_t last, Predicate pred)
    {
        if (first >= last || !pred(first))
            return first;
        std::size_t good = first;
        for (std::size_t step = 1;; step *= 2) {
            const std::size_t probe = good + step;
            if (probe >= last)
                return PartitionPoint(good + 1, last, pred);
            if (!pred(probe))
                return PartitionPoint(good + 1, probe, pred);
            good = probe;
        }
    }

    template <class Predicate>
    static std::size_t PartitionPoint(std::size_t first, std::size_t last, Predicate pred)
    {
        while (first < last) {
            const std::size_t mid = first + (last - first) / 2;
            if (pred(mid))
                first = mid + 1;
            else
                last = mid;
        }
        return first;
    }

    // The pair's lowest output is at or above the wanted minimum.
    bool PassesLow(std::size_t i, std::size_t j) const
    {
        if (m_ratioTest)
            return !(Div(m_r1[i].low, m_r2[j].high) < m_kmin);  // the quotient in extended; equality passes
        return LowestOutput(m_r1[i].low, m_r1[i].high, m_r2[j].high, m_query, 1000) >= m_query.window->min;
    }

    // The pair's highest output is at or below the wanted maximum.
    bool PassesHigh(std::size_t i, std::size_t j) const
    {
        if (m_ratioTest)
            return !(Div(m_r1[i].high, m_r2[j].low) > m_kmax);
        return HighestOutput(m_r1[i].low, m_r1[i].high, m_r2[j].low, m_query, 1000) <= m_query.window->max;
    }

    const Query& m_query;
    bool m_ratioTest;
    bool m_risesWithR1;
    double m_ifbTypical;
    double m_kmin = 0;
    double m_kmax = 0;
    std::vector<Value> m_r1;
    std::vector<Value> m_r2;
};

// Calls visit(pair) for every fitting pair in the window's order while it returns true.
template <class Visit>
std::size_t Enumerate(const Search& search, Visit visit)
{
    std::size_t count = 0;
    Search::Cursor cursor;
    for (std::size_t i = 0; i < search.Count1(); ++i) {
        const auto [first, last] = search.Run(i, cursor);
        for (std::size_t j = first; j < last; ++j) {
            const Pair p = search.Record(i, j);
            if (!search.PassesCurrent(p))
                continue;
            ++count;
            if (!visit(p))
                return count;
        }
    }
    return count;
}

}  // namespace

std::size_t SolveInOrder(const Query& query, const std::function<void(const Pair&)>& sink)
{
    const Search search(query);
    return Enumerate(search, [&](const Pair& p) {
        sink(p);
        return true;
    });
}

std::size_t SolveInOrderWhile(const Query& query, const std::function<bool(const Pair&)>& goOn)
{
    const Search search(query);
    return Enumerate(search, [&](const Pair& p) { return goOn(p); });
}

std::size_t CountFitting(const Query& query)
{
    const Search search(query);
    std::size_t count = 0;
    Search::Cursor cursor;
    for (std::size_t i = 0; i < search.Count1(); ++i) {
        const auto [first, last] = search.Run(i, cursor);
        if (!search.FiltersCurrent(i, last)) {
            count += last - first;
            continue;
        }
        for (std::size_t j = first; j < last; ++j)
            count += search.PassesCurrent(search.Record(i, j));
    }
    return count;
}

namespace {

// The ranking order: the key ascending, ties in the window's order (R1 index, then R2 index).
class Ranking {
public:
    Ranking(const Query& q, SortKey key) : m_query(q), m_key(key) {}

    bool Less(const Pair& a, const Pair& b) const
    {
        const std::strong_ordering byKey = CompareKey(a, b);
        if (byKey != 0)
            return byKey < 0;
        return a.r1 != b.r1 ? a.r1 < b.r1 : a.r2 < b.r2;
    }

    std::strong_ordering CompareKey(const Pair& a, const Pair& b) const
    {
        switch (m_key) {
        case SortKey::Order:
            return std::strong_ordering::equal;
        case SortKey::Error:
            return Order(std::fabs(a.error), std::fabs(b.error));
        case SortKey::Span:
            return Order(Span(a), Span(b));
        case SortKey::Total:
            return CompareSums(m_query.r1.values[a.r1].ohms, m_query.r2.values[a.r2].ohms,
                               m_query.r1.values[b.r1].ohms, m_query.r2.values[b.r2].ohms);
        }
        return std::strong_ordering::equal;
    }

    static double Span(const Pair& p) { return Store(Sub(p.voutMax, p.voutMin)); }

private:
    static std::strong_ordering Order(double a, double b)
    {
        return a < b ? std::strong_ordering::less : a > b ? std::strong_ordering::greater : std::strong_ordering::equal;
    }

    const Query& m_query;
    SortKey m_key;
};

// The best `limit` pairs seen so far, the worst of them on top.
class Best {
public:
    Best(const Ranking& ranking, std::size_t limit) : m_ranking(ranking), m_limit(limit) {}

    bool Full() const { return m_heap.size() >= m_limit; }
    const Pair& Worst() const { return m_heap.front(); }

    void Offer(const Pair& p)
    {
        const auto worse = [this](const Pair& a, const Pair& b) { return m_ranking.Less(a, b); };
        if (!Full()) {
            m_heap.push_back(p);
            std::push_heap(m_heap.begin(), m_heap.end(), worse);
        } else if (m_ranking.Less(p, m_heap.front())) {
            std::pop_heap(m_heap.begin(), m_heap.end(), worse);
            m_heap.back() = p;
            std::push_heap(m_heap.begin(), m_heap.end(), worse);
        }
    }

    std::vector<Pair> Sorted() &&
    {
        std::sort(m_heap.begin(), m_heap.end(), [this](const Pair& a, const Pair& b) { return m_ranking.Less(a, b); });
        return std::move(m_heap);
    }

private:
    const Ranking& m_ranking;
    std::size_t m_limit;
    std::vector<Pair> m_heap;
};

// Walks the candidates j = from, from + step, ... inside [first, last) while the key can
// still enter: the key does not fall along the walk, so once the list is full and the key
// is beyond the worst one, the rest of the walk cannot enter either.
template <class KeyBeyond>
void Walk(const Search& search, Best& best, std::size_t i, std::ptrdiff_t from, std::ptrdiff_t step,
          std::size_t first, std::size_t last, KeyBeyond beyond)
{
    for (std::ptrdiff_t j = from; j >= static_cast<std::ptrdiff_t>(first) && j < static_cast<std::ptrdiff_t>(last);
         j += step) {
        const Pair p = search.Record(i, static_cast<std::size_t>(j));
        if (best.Full() && beyond(p, best.Worst()))
            return;
        if (search.PassesCurrent(p))
            best.Offer(p);
    }
}

}  // namespace

std::vector<Pair> SolveRanked(const Query& query, SortKey key, std::size_t limit)
{
    const Search search(query);
    const Ranking ranking(query, key);
    if (key == SortKey::Order) {
        std::vector<Pair> pairs;
        Enumerate(search, [&](const Pair& p) {
            pairs.push_back(p);
            return limit == 0 || pairs.size() < limit;
        });
        return pairs;
    }
    if (limit == 0) {
        std::vector<Pair> pairs;
        Enumerate(search, [&](const Pair& p) {
            pairs.push_back(p);
            return true;
        });
        std::sort(pairs.begin(), pairs.end(), [&](const Pair& a, const Pair& b) { return ranking.Less(a, b); });
        return pairs;
    }

    Best best(ranking, limit);
    const auto keyBeyond = [&](const Pair& p, const Pair& worst) { return ranking.CompareKey(p, worst) > 0; };
    Search::Cursor cursor;
    for (std::size_t i = 0; i < search.Count1(); ++i) {
        const auto [first, last] = search.Run(i, cursor);
        if (first == last)
            continue;
        switch (key) {
        case SortKey::Error: {
            // The nominal output falls as R2 rises, so the error falls to the wanted
            // output and rises after it: walk out from there in both directions.
            std::size_t lo = first, hi = last;
            while (lo < hi) {
                const std::size_t mid = lo + (hi - lo) / 2;
                if (search.NominalOutput(i, mid) > query.vout)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            const auto split = static_cast<std::ptrdiff_t>(lo);
            Walk(search, best, i, split - 1, -1, first, last, keyBeyond);
            Walk(search, best, i, split, +1, first, last, keyBeyond);
            break;
        }
        case SortKey::Total:
            // The total rises with R2.
            Walk(search, best, i, static_cast<std::ptrdiff_t>(first), +1, first, last, keyBeyond);
            break;
        default:
            for (std::size_t j = first; j < last; ++j) {
                const Pair p = search.Record(i, j);
                if (search.PassesCurrent(p))
                    best.Offer(p);
            }
            break;
        }
    }
    return std::move(best).Sorted();
}

Output ComputeForward(const Query& spreads, const Resistance& r1, const Resistance& r2)
{
    if (!UsesRatioTest(spreads) && !(spreads.vrefRange.min > 0))
        throw InputError("the reference must be above 0");
    const double a = NearestDouble(r1.ohms);
    const double b = NearestDouble(r2.ohms);
    const Extremes e1 = ExtremesOf(a, spreads.r1.tolerance, DriftFraction(spreads, spreads.r1.tcrPpm));
    const Extremes e2 = ExtremesOf(b, spreads.r2.tolerance, DriftFraction(spreads, spreads.r2.tcrPpm));
    Output out{};
    const double ifbTypical = TypicalIfb(spreads);
    // Without Ifb the nominal output is the window's forward form, (R1 + R2) Vref / R2.
    out.vout = ifbTypical == 0 ? Store(Div(Mul(Add(a, b), spreads.vref), b))
                               : CornerOutput(a, b, spreads.vref, ifbTypical, 1);
    const Output range = OutputRange(e1.low, e1.high, e2.low, e2.high, spreads, UsesRatioTest(spreads), 1);
    out.voutMin = range.voutMin;
    out.voutMax = range.voutMax;
    return out;
}

}  // namespace calc
