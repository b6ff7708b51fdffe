// A small reader of the companion's CSV: a header row and records of plain comma-separated fields, LF line ends.
#pragma once

#include <charconv>
#include <stdexcept>
#include <string>
#include <vector>

#include "CliProcess.h"

namespace cli_test {

struct Csv {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

inline std::vector<std::string> SplitFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma - start));
        if (comma == std::string::npos)
            return fields;
        start = comma + 1;
    }
}

// Every line must end in LF (no CR) and every row must have the header's width.
inline Csv ReadCsv(const std::string& text)
{
    if (text.empty() || text.back() != '\n' || text.find('\r') != std::string::npos)
        throw std::runtime_error("CSV text does not end its lines in LF alone");
    const std::vector<std::string> lines = Lines(text);
    Csv csv;
    csv.header = SplitFields(lines.at(0));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        csv.rows.push_back(SplitFields(lines[i]));
        if (csv.rows.back().size() != csv.header.size())
            throw std::runtime_error("CSV row " + std::to_string(i) + " has the wrong width");
    }
    return csv;
}

// A number field, read back exactly; the whole field must be the number.
inline double Number(const std::string& field)
{
    double value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size())
        throw std::runtime_error("'" + field + "' is not a number");
    return value;
}

}  // namespace cli_test
