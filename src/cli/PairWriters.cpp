// Writing each pair straight into the output buffer; the exact ohm texts of both lists are made once.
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

std::vector<std::string> OhmsTexts(const std::vector<calc::Resistance>& values)
{
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (const calc::Resistance& value : values)
        texts.push_back(calc::OhmsText(value));
    return texts;
}

char* Put(char* out, std::string_view text)
{
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

class LinesWriter final : public PairWriter {
public:
    LinesWriter(const calc::Query& query, OutputBuffer& out) : m_query(query), m_out(out) {}
    void Begin(std::size_t) override {}
    void Write(const calc::Pair& pair) override
    {
        const calc::TResistorCombo combo{m_query.r1.values[pair.r1].kilohms, m_query.r2.values[pair.r2].kilohms,
                                         pair.vout, pair.voutMin, pair.voutMax};
        m_out.Append(calc::FormatComboLine(combo));
        m_out.Append('\n');
    }
    void End() override {}

private:
    const calc::Query& m_query;
    OutputBuffer& m_out;
};

// The fields of one pair in CSV order; `separator` goes between them.
class FieldWriter {
public:
    explicit FieldWriter(const calc::Query& query)
        : m_query(query), m_r1(OhmsTexts(query.r1.values)), m_r2(OhmsTexts(query.r2.values))
    {
    }

    // Names come before each field when `names` is given (JSON), none for CSV.
    char* Write(char* out, const calc::Pair& pair, const char* const* names) const
    {
        const std::string total = calc::SumText(m_query.r1.values[pair.r1].ohms, m_query.r2.values[pair.r2].ohms);
        const std::string_view texts[] = {m_r1[pair.r1], m_r2[pair.r2]};
        const double numbers[] = {pair.vout, pair.voutMin, pair.voutMax, pair.error};
        int field = 0;
        auto name = [&](char* p) {
            if (names)
                p = Put(p, names[field]);
            else if (field > 0)
                *p++ = ',';
            ++field;
            return p;
        };
        for (std::string_view text : texts)
            out = Put(name(out), text);
        for (double number : numbers)
            out = WriteShortest(name(out), number);
        out = Put(name(out), total);
        out = WriteShortest(name(out), pair.current);
        return out;
    }

    // The longest record: the two ohm texts, their sum (never longer than both together),
    // five numbers, the names and separators.
    std::size_t MaxLength(const calc::Pair& pair) const
    {
        return 2 * (m_r1[pair.r1].size() + m_r2[pair.r2].size()) + 5 * ShortestMaxLength + 160;
    }

private:
    const calc::Query& m_query;
    std::vector<std::string> m_r1;
    std::vector<std::string> m_r2;
};

class CsvWriter final : public PairWriter {
public:
    CsvWriter(const calc::Query& query, OutputBuffer& out) : m_fields(query), m_out(out) {}
    void Begin(std::size_t) override
    {
        m_out.Append(CsvHeader);
        m_out.Append('\n');
    }
    void Write(const calc::Pair& pair) override
    {
        char* p = m_out.Reserve(m_fields.MaxLength(pair));
        p = m_fields.Write(p, pair, nullptr);
        *p++ = '\n';
        m_out.Commit(p);
    }
    void End() override {}

private:
    FieldWriter m_fields;
    OutputBuffer& m_out;
};

// One result object a line inside the document's results array.
class JsonWriter final : public PairWriter {
public:
    JsonWriter(const SearchQuery& search, OutputBuffer& out) : m_search(search), m_fields(search.query), m_out(out) {}
    void Begin(std::size_t count) override
    {
        m_out.Append("{\"query\":");
        m_out.Append(QueryJson(m_search).dump());
        m_out.Append(",\"count\":");
        m_out.Append(std::to_string(count));
        m_out.Append(",\"results\":[");
    }
    void Write(const calc::Pair& pair) override
    {
        static constexpr const char* names[] = {"{\"r1_ohm\":",   ",\"r2_ohm\":",      ",\"vout\":",
                                                ",\"vout_min\":", ",\"vout_max\":",    ",\"vout_error\":",
                                                ",\"r_total_ohm\":", ",\"current_a\":"};
        char* p = m_out.Reserve(m_fields.MaxLength(pair));
        if (m_written++ > 0)
            *p++ = ',';
        *p++ = '\n';
        p = m_fields.Write(p, pair, names);
        *p++ = '}';
        m_out.Commit(p);
    }
    void End() override { m_out.Append(m_written > 0 ? "\n]}\n" : "]}\n"); }

private:
    const SearchQuery& m_search;
    FieldWriter m_fields;
    OutputBuffer& m_out;
    std::size_t m_written = 0;
};

}  // namespace

std::unique_ptr<PairWriter> MakePairWriter(const SearchQuery& search, OutputBuffer& out)
{
    switch (search.format) {
    case Format::Csv:
        return std::make_unique<CsvWriter>(search.query, out);
    case Format::Json:
        return std::make_unique<JsonWriter>(search, out);
    case Format::Lines:
        break;
    }
    return std::make_unique<LinesWriter>(search.query, out);
}

}  // namespace cli
