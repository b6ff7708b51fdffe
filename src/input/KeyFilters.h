// Key filters of the main window's number fields: which typed characters each field lets in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Where a resistance text stands with its kilo suffix.
struct TKSuffix {
    std::uint8_t found;   // 1 when the text holds an upper-case K, else 0
    std::uint8_t length;  // the text's length when found, else 0; 8 bits, so it wraps past 255
};

// True when the text holds a '.' anywhere.
bool HasDot(const std::string& text);

// Looks for the kilo suffix; a lower-case k does not count.
TKSuffix FindKSuffix(const std::string& text);

// Each filter judges the character `key` about to be typed into a field holding `text`
// (before the character), with the selection (or the caret) starting at `caret`.
// It leaves the key, replaces it, or sets it to 0 to drop it. Backspace is 8.
// Bytes of 0x80 and above are never digits.

// R1 and R2: digits, at most one point (not first), and an upper-case K typed last.
void ResistanceKeyFilter(const std::string& text, std::size_t caret, char& key);

// Vsense and its bounds: digits and at most one point (not first).
void VoltageKeyFilter(const std::string& text, std::size_t caret, char& key);

// Vout and its bounds: inputs in the search mode, results (nothing typed) in the forward mode.
void VoutKeyFilter(const std::string& text, std::size_t caret, char& key, bool searchMode);
