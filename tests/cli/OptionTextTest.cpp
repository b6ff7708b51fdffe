// What a message shows of a text: printable as it is, everything a terminal would act on escaped.
#include "cli/OptionText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

TEST(Printable, EscapesWhatATerminalWouldActOn)
{
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"4k7", "4k7"},
        {"caf\xC3\xA9 \xCE\xBC", "caf\xC3\xA9 \xCE\xBC"},            // UTF-8 stays
        {"\x1B[31mred", "\\x1B[31mred"},                            // an escape sequence
        {std::string("a\0b", 3), "a\\x00b"},                        // a NUL does not end the text
        {"tab\there\r\n", "tab\\x09here\\x0D\\x0A"},
        {"back\\slash", "back\\\\slash"},
        {"\x7F", "\\x7F"},
        {"\xFF\xFE.txt", "\\xFF\\xFE.txt"},                        // not UTF-8
        {"\xC3", "\\xC3"},                                         // cut short
        {"\xC0\xAF", "\\xC0\\xAF"},                                // overlong
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                       // a surrogate
        {"\xC2\x9B" "2J", "\\u{009B}2J"},                           // a C1 control
        {"abc\xE2\x80\xAE" "cba", "abc\\u{202E}cba"},               // a bidirectional override
        {"\xF0\x9F\x94\x8B", "\xF0\x9F\x94\x8B"},                  // four bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(cli::Printable(c.text), c.shown) << c.shown;
}

// Whatever the bytes, the result holds no control character and is UTF-8 throughout.
TEST(Printable, AnyBytesComeOutPrintable)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 20000; ++i) {
        std::string text(static_cast<std::size_t>(byte(random) % 12), '\0');
        for (char& c : text)
            c = static_cast<char>(byte(random));
        const std::string shown = cli::Printable(text);
        for (const char c : shown)
            ASSERT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << shown;
        // Printing it again changes nothing but the backslashes.
        std::string twice = cli::Printable(shown);
        std::string undoubled;
        for (std::size_t at = 0; at < twice.size(); ++at) {
            undoubled += twice[at];
            if (twice[at] == '\\')
                ++at;
        }
        ASSERT_EQ(undoubled, shown);
    }
}

}  // namespace
