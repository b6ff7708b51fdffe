// Texts as messages echo them: whole up to the limit, else start and end around "...", no character split.
#include <gtest/gtest.h>

#include <string>

#include "rtl/MessageText.h"

namespace {

TEST(MessageText, LongTextsAreCutToTheirStartAndEnd)
{
    const std::string digits = "0123456789";
    std::string text;
    while (text.size() < 100)
        text += digits;
    struct Case {
        std::string text;
        std::size_t whole;
        std::string shown;
    };
    const Case cases[] = {
        {text.substr(0, 48), 48, text.substr(0, 48)},  // at the limit: whole
        {text.substr(0, 49), 48, text.substr(0, 28) + "..." + text.substr(33, 16)},
        {text, 48, text.substr(0, 28) + "..." + text.substr(84)},
        {text, 20, text.substr(0, 10) + "..." + text.substr(94)},
        {"", 48, ""},
        // A two-byte character across either edge of the cut goes whole into it.
        {std::string(27, 'a') + "\xc3\xa9" + std::string(40, 'b'), 48, std::string(27, 'a') + "..." + std::string(16, 'b')},
        {std::string(40, 'a') + "\xc3\xa9" + std::string(15, 'b'), 48, std::string(28, 'a') + "..." + std::string(15, 'b')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rtl::Shown(c.text, c.whole), c.shown) << c.text;
        EXPECT_LE(rtl::Shown(c.text, c.whole).size(), c.whole) << c.text;
    }
    EXPECT_EQ(rtl::Quoted(text), "'" + rtl::Shown(text) + "'");
}

}  // namespace
