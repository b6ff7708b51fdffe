// The threaded record stream writes exactly what the caller's thread alone writes, in each format and for any number of threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Options.h"
#include "output/OutputBuffer.h"
#include "output/PairStream.h"
#include "output/PairWriters.h"

namespace {

// The whole output of the search with `threads` formatting threads, read back from a temporary file.
std::string Output(const cli::SearchQuery& search, unsigned threads, std::size_t& count)
{
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    {
        output::OutputBuffer out(fileno(file));
        count = output::WriteSearchResults(search, out, [threads](std::size_t) { return threads; });
        out.Flush();
    }
    std::string text;
    std::rewind(file);
    char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, got);
    std::fclose(file);
    return text;
}

TEST(PairStream, ThreadsWriteWhatOneThreadWrites)
{
    struct Case {
        const char* format;
        const char* limit;  // none: every pair
    };
    // E96+E24 over the window's two decades, every pair fitting: 51984 records, 25 chunks and a part.
    const Case cases[] = {{"csv", nullptr}, {"json", nullptr}, {"lines", nullptr}, {"csv", "20481"}, {"json", "4096"}};
    for (const Case& c : cases) {
        cli::SearchTexts texts;
        texts.vout = "10";
        texts.window = "0..1000";
        texts.spreads.vref = "1";
        texts.spreads.shared.series = "E96+E24";
        texts.spreads.shared.tol = "1";
        texts.format = c.format;
        if (c.limit)
            texts.limit = c.limit;
        const cli::SearchQuery search = cli::ReadSearchQuery(texts);
        SCOPED_TRACE(std::string(c.format) + (c.limit ? std::string(" --limit ") + c.limit : std::string()));
        std::size_t expectedCount = 0;
        const std::string expected = Output(search, 0, expectedCount);
        EXPECT_EQ(expectedCount, c.limit ? std::stoul(c.limit) : 51984u);
        for (const unsigned threads : {1u, 2u, 3u, 5u}) {
            std::size_t count = 0;
            const std::string got = Output(search, threads, count);
            EXPECT_EQ(count, expectedCount) << threads << " threads";
            ASSERT_EQ(got.size(), expected.size()) << threads << " threads";
            EXPECT_TRUE(got == expected) << threads << " threads: the first difference at byte "
                                         << std::mismatch(got.begin(), got.end(), expected.begin()).first - got.begin();
        }
    }
}

}  // namespace
