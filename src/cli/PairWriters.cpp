// Formatting each pair straight into memory; the exact ohm texts of both lists are made once.
#include "cli/PairWriters.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "calc/ValueText.h"
#include "cli/NumberText.h"
#include "cli/QueryJson.h"

namespace cli {

namespace {

// Formats search results as text lines, CSV rows or a JSON document, one record at a time, into
// memory the caller provides. The caller asks MaxLength for a bound, makes that much room, and
// Write returns the position just past the record. CSV and JSON share Fields, which fixes the
// field order and keeps the ohm texts prepared up front; the line format builds each line from the
// query directly. Write changes no member, so several threads can use one format, provided the
// query stays unchanged meanwhile.
std::vector<std::string> OhmsTexts(const std::vector<calc::Resistance>& values)
{
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (const calc::Resistance& value : values)
        texts.push_back(calc::OhmsText(value));
    return texts;
}

// Copies without a terminating zero and without checking for room; the space must already be
// covered by MaxLength.
char* Put(char* out, std::string_view text)
{
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

class LinesFormat final : public PairFormat {
public:
    explicit LinesFormat(const calc::Query& query) : m_query(query) {}
    void Begin(OutputBuffer&, std::size_t) const override {}
    // Five pieces of text, two resistances and three four-decimal voltages of at most 315 characters each.
    std::size_t MaxLength(const calc::Pair&) const override { return 64 + 2 * ShortestMaxLength + 3 * 320; }
    char* Write(char* out, const calc::Pair& pair, bool) const override
    {
        // The line is built from kilohms, whereas the CSV and JSON fields are in ohms.
        const calc::TResistorCombo combo{m_query.r1.values[pair.r1].kilohms, m_query.r2.values[pair.r2].kilohms,
                                         pair.vout, pair.voutMin, pair.voutMax};
        out = Put(out, calc::FormatComboLine(combo));
        *out++ = '\n';
        return out;
    }
    void End(OutputBuffer&, std::size_t) const override {}

private:
    const calc::Query& m_query;
};

// The fields of one pair in CSV order, each after its name (JSON) or a comma (CSV).
class Fields {
public:
    // The texts are indexed like the query's value lists, so pair.r1 and pair.r2 select both a
    // value and its text; the lists must not change afterwards.
    explicit Fields(const calc::Query& query)
        : m_query(query), m_r1(OhmsTexts(query.r1.values)), m_r2(OhmsTexts(query.r2.values))
    {
    }

    char* Write(char* out, const calc::Pair& pair, const char* const* names) const
    {
        int field = 0;
        // Writes what stands before the next field and counts it. With names, each name carries
        // its own punctuation; without them, a comma precedes every field but the first.
        auto next = [&](char* p) {
            if (names)
                p = Put(p, names[field]);
            else if (field > 0)
                *p++ = ',';
            ++field;
            return p;
        };
        out = Put(next(out), m_r1[pair.r1]);
        out = Put(next(out), m_r2[pair.r2]);
        for (double number : {pair.vout, pair.voutMin, pair.voutMax, pair.error})
            out = WriteShortest(next(out), number);
        // The total is made from the two ohm values of the query, not by adding up their texts.
        out = calc::WriteSumText(next(out), m_query.r1.values[pair.r1].ohms, m_query.r2.values[pair.r2].ohms);
        out = WriteShortest(next(out), pair.current);
        return out;
    }

    // The two ohm texts, their sum (WriteSumText: never longer than both together), five numbers, names and
    // separators.
    std::size_t MaxLength(const calc::Pair& pair) const
    {
        // The doubled sizes cover the two ohm texts and their sum. The 160 covers the rest: the
        // JSON names take 94 characters, and the comma, line break and closing brace 3 more, 97 in
        // all.
        return 2 * (m_r1[pair.r1].size() + m_r2[pair.r2].size()) + 5 * ShortestMaxLength + 160;
    }

private:
    const calc::Query& m_query;
    std::vector<std::string> m_r1;
    std::vector<std::string> m_r2;
};

class CsvFormat final : public PairFormat {
public:
    explicit CsvFormat(const calc::Query& query) : m_fields(query) {}
    void Begin(OutputBuffer& out, std::size_t) const override
    {
        out.Append(CsvHeader);
        out.Append('\n');
    }
    std::size_t MaxLength(const calc::Pair& pair) const override { return m_fields.MaxLength(pair); }
    char* Write(char* out, const calc::Pair& pair, bool) const override
    {
        // Null names select the comma-separated form.
        out = m_fields.Write(out, pair, nullptr);
        *out++ = '\n';
        return out;
    }
    void End(OutputBuffer&, std::size_t) const override {}

private:
    Fields m_fields;
};

// One result object a line inside the document's results array.
class JsonFormat final : public PairFormat {
public:
    explicit JsonFormat(const SearchQuery& search) : m_search(search), m_fields(search.query) {}
    void Begin(OutputBuffer& out, std::size_t count) const override
    {
        out.Append("{\"query\":");
        // The query and the count come before the records, so both must be settled before the
        // first one is written.
        out.Append(QueryJson(m_search).dump());
        out.Append(",\"count\":");
        out.Append(std::to_string(count));
        out.Append(",\"results\":[");
    }
    std::size_t MaxLength(const calc::Pair& pair) const override { return m_fields.MaxLength(pair); }
    char* Write(char* out, const calc::Pair& pair, bool first) const override
    {
        // One name for each field in the order Fields::Write emits them; a change there needs the
        // same change here and in CsvHeader.
        static constexpr const char* names[] = {"{\"r1_ohm\":",   ",\"r2_ohm\":",      ",\"vout\":",
                                                ",\"vout_min\":", ",\"vout_max\":",    ",\"vout_error\":",
                                                ",\"r_total_ohm\":", ",\"current_a\":"};
        // The comma goes before a record, not after it, so no record has to know whether it is the
        // last; only the first must be known.
        if (!first)
            *out++ = ',';
        *out++ = '\n';
        out = m_fields.Write(out, pair, names);
        *out++ = '}';
        return out;
    }
    // With records, the closing bracket gets its own line; with none, the array closes at once as
    // "results":[]}.
    void End(OutputBuffer& out, std::size_t count) const override { out.Append(count > 0 ? "\n]}\n" : "]}\n"); }

private:
    const SearchQuery& m_search;
    Fields m_fields;
};

}  // namespace

std::unique_ptr<PairFormat> MakePairFormat(const SearchQuery& search)
{
    switch (search.format) {
    case Format::Csv:
        return std::make_unique<CsvFormat>(search.query);
    case Format::Json:
        return std::make_unique<JsonFormat>(search);
    // Leaves the switch for the return below, which also gives the function a result on every
    // path.
    case Format::Lines:
        break;
    }
    return std::make_unique<LinesFormat>(search.query);
}

}  // namespace cli
