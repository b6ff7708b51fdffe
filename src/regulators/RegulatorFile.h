// Reading a file of regulator presets: our JSON, or a KiCad regulator list (.pcbcalc S-expressions).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "regulators/Regulator.h"

namespace regulators {

// A file that cannot be used: what() is "FILE:LINE: what is wrong" ("FILE: ..." when no line applies).
// It keeps every byte of the texts it quotes, as the file has them.
class FileError : public std::runtime_error {
public:
    FileError(const std::string& file, int line, const std::string& message);
    const std::string& file() const { return m_file; }
    int line() const { return m_line; }

private:
    std::string m_file;
    int m_line;
};

// Larger files are refused rather than read without end (a device, a log).
inline constexpr std::size_t RegulatorFileMaxBytes = 4u << 20;

// The text's first character other than white space tells the format: '{' our JSON, '(' KiCad's list;
// a UTF-8 byte order mark before it is skipped. `file` names the text in errors.
std::vector<Regulator> ParseRegulators(std::string_view text, const std::string& file);

// Our JSON: {"regulators": [{"name", "kind", "vref": {"min", "typ", "max", "condition"},
// "ifb": {"min", "typ", "max", "condition"}, "source"}, ...]}; "ifb", its "typ", the conditions and
// "source" may be left out.
std::vector<Regulator> ParseJsonRegulators(std::string_view text, const std::string& file);

// KiCad's list: every (regulator "NAME" (reg_vref_min V) (reg_vref_typ V) (reg_vref_max V)
// (reg_iadj_typ µA) (reg_iadj_max µA) (reg_type normal|3terminal)) at any depth, or the first
// version's (reg_vref V) (reg_iadj µA); surplus closing parentheses at the end are passed over. The pin
// current is 0..reg_iadj_max with reg_iadj_typ its typical.
std::vector<Regulator> ParsePcbcalcRegulators(std::string_view text, const std::string& file);

// The whole file through ParseRegulators, standard input for "-" (named so in errors); an unreadable
// or too large file is a FileError too.
std::vector<Regulator> ReadRegulatorsFile(const std::string& path);

}  // namespace regulators
