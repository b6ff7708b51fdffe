// A search's pairs held in the module: compact records beside the query that their indices point into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "output/PairFields.h"
#include "output/SearchQuery.h"

namespace pydividra {

// One pair as Python sees it; the parts only where a resistor of the search may have two.
struct PairValues {
    double r1Ohm;
    double r2Ohm;
    std::optional<std::string> r1Parts;
    std::optional<std::string> r2Parts;
    double vout;
    double voutMin;
    double voutMax;
    double voutError;
    double rTotalOhm;
    double currentA;
    // With the statistics: the K-sigma band, and the yield where one is counted.
    std::optional<double> voutSigma;
    std::optional<double> voutBandMin;
    std::optional<double> voutBandMax;
    std::optional<double> yieldPercent;
};

class Results {
public:
    // Runs the search; called without the interpreter's lock.
    explicit Results(output::SearchQuery search);

    std::size_t Size() const { return m_records.size(); }
    bool TwoParts() const { return m_twoParts; }
    PairValues At(std::size_t index) const;

    // The fields of a record in the order of the CSV columns.
    const std::vector<output::PairField>& Fields() const { return m_fields; }
    // The longest parts text of any record (0 without parts).
    std::size_t MaxPartsLength() const;

    // Every record into rows of `rowSize` bytes from `base`: the doubles at their offsets,
    // the parts as UCS-4 texts of `partsLength` characters (NumPy's fixed-width str).
    // offsets[i] is the place of Fields()[i] in a row.
    void Fill(char* base, std::size_t rowSize, const std::vector<std::size_t>& offsets, std::size_t partsLength) const;

private:
    struct Record {
        std::uint32_t r1;
        std::uint32_t r2;
        double vout;
        double voutMin;
        double voutMax;
        double error;
        double current;
    };
    double Ohms(int resistor, std::uint32_t index) const;
    double Total(const Record& record) const;
    std::string Parts(int resistor, std::uint32_t index) const;
    void FillRows(char* base, std::size_t rowSize, const std::vector<std::size_t>& offsets, std::size_t partsLength,
                  std::size_t begin, std::size_t end) const;

    output::SearchQuery m_search;
    bool m_twoParts;
    std::vector<output::PairField> m_fields;
    std::vector<double> m_r1Ohms;  // the values' ohms where a pair's index is a value
    std::vector<double> m_r2Ohms;
    std::vector<Record> m_records;
    struct Statistics {
        calc::Band band;
        double yieldPercent;
    };
    bool m_withBand = false;
    bool m_withYield = false;
    std::vector<Statistics> m_statistics;  // beside the records, where the fields hold them
};

}  // namespace pydividra
