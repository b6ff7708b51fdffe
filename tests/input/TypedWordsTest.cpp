// Tests of the typed word commands: the quit and word detectors, their effects and the bobbing.
#include "input/TypedWords.h"

#include "KeyNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char BS = 8;

// ---------------------------------------------------------------------------------------------
// Quit

struct QuitStep {
    std::string before;    // typed first to reach the progress under test
    char key;
    std::string after;
    bool closes;
};

TEST(QuitDetector, Transitions)
{
    const std::vector<QuitStep> steps = {
        {"", 'q', "q", false},
        {"", 'Q', "q", false},
        {"qu", 'q', "q", false},
        {"qui", 'Q', "q", false},
        {"q", 'u', "qu", false},
        {"q", 'U', "qu", false},
        {"", 'u', "", false},
        {"qu", 'u', "", false},
        {"qui", 'u', "", false},
        {"qu", 'i', "qui", false},
        {"qU", 'I', "qui", false},
        {"q", 'i', "", false},
        {"qui", 'i', "", false},
        {"qui", 't', "qui", true},
        {"qui", 'T', "qui", true},
        {"quit", 't', "qui", true},   // completing leaves the progress at "qui"
        {"qu", 't', "", false},
        {"", 't', "", false},
        {"qu", '5', "", false},
        {"qu", BS, "", false},
        {"qui", ' ', "", false},
        {"qui", 'k', "", false},
        {"q", '\xB5', "", false},
        {"qu", '\0', "", false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE("after " + KeysName(s.before) + ", key " + KeyName(s.key));
        TQuitDetector detector;
        for (char key : s.before)
            detector.Feed(key);
        const bool closes = detector.Feed(s.key);
        EXPECT_EQ(detector.Progress(), s.after);
        EXPECT_EQ(closes, s.closes);
    }
}

struct QuitSequence {
    const char* name;
    std::string keys;
    int closesAt;  // index of the key that completes the word, -1 for none
};

TEST(QuitDetector, Sequences)
{
    const std::vector<QuitSequence> sequences = {
        {"upper case", "QUIT", 3},
        {"capitalised", "Quit", 3},
        {"mixed case", "qUiT", 3},
        {"after other keys", "5.xquit", 6},
        {"q restarts after qui", "quiquit", 6},
        {"q restarts after q", "qquit", 4},
        {"q restarts after qu", "ququit", 5},
        {"digit in between", "qu5it", -1},
        {"Backspace in between", std::string("qu") + BS + "it", -1},
        {"blank in between", "qu it", -1},
        {"letters out of order", "qiut", -1},
        {"missing q", "uit", -1},
        {"high byte in between", "qui\xA1t", -1},
    };
    for (const auto& seq : sequences) {
        SCOPED_TRACE(std::string(seq.name) + ": " + KeysName(seq.keys));
        TQuitDetector detector;
        int closedAt = -1;
        for (std::size_t i = 0; i < seq.keys.size(); ++i) {
            if (detector.Feed(seq.keys[i]) && closedAt < 0)
                closedAt = static_cast<int>(i);
        }
        EXPECT_EQ(closedAt, seq.closesAt) << "expected to close at key " << seq.closesAt
                                          << ", closed at " << closedAt;
    }
}

TEST(QuitDetector, EachFieldKeepsItsOwnProgress)
{
    TQuitDetector edit3, edit5;
    EXPECT_FALSE(edit3.Feed('q'));
    EXPECT_FALSE(edit3.Feed('u'));
    EXPECT_FALSE(edit5.Feed('i'));
    EXPECT_FALSE(edit5.Feed('t'));
    EXPECT_EQ(edit3.Progress(), "qu");
    EXPECT_EQ(edit5.Progress(), "");
    // The first field's progress is still intact.
    EXPECT_FALSE(edit3.Feed('i'));
    EXPECT_TRUE(edit3.Feed('t'));
}

// ---------------------------------------------------------------------------------------------
// version, auther, joke

struct WordStep {
    std::string before;
    char key;
    std::string after;
};

TEST(WordDetector, Transitions)
{
    const std::vector<WordStep> steps = {
        {"", 'v', "v"},
        {"versio", 'v', "v"},
        {"au", 'a', "a"},
        {"jok", 'j', "j"},
        {"version", 'a', "a"},
        {"v", 'e', "ve"},
        {"auth", 'e', "authe"},
        {"jok", 'e', "joke"},
        {"", 'e', ""},
        {"ve", 'e', ""},
        {"joke", 'e', ""},
        {"ve", 'r', "ver"},
        {"authe", 'r', "auther"},
        {"ver", 'r', ""},
        {"ver", 's', "vers"},
        {"vers", 's', ""},
        {"vers", 'i', "versi"},
        {"", 'i', ""},
        {"versi", 'o', "versio"},
        {"j", 'o', "jo"},
        {"jo", 'o', ""},
        {"versio", 'n', "version"},
        {"version", 'n', ""},
        {"a", 'u', "au"},
        {"v", 'u', ""},
        {"au", 't', "aut"},
        {"aut", 't', ""},
        {"aut", 'h', "auth"},
        {"auth", 'h', ""},
        {"jo", 'k', "jok"},
        // Everything outside the rows above breaks the word off.
        {"versio", 'b', ""},
        {"jok", 'z', ""},
        {"auth", 'q', ""},
        {"vers", 'V', ""},
        {"jo", 'K', ""},
        {"version", 'N', ""},
        {"ve", '0', ""},
        {"au", ' ', ""},
        {"aut", BS, ""},
        {"versi", '\xB5', ""},
        {"j", '\0', ""},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE("after " + KeysName(s.before) + ", key " + KeyName(s.key));
        TWordDetector detector;
        for (char key : s.before)
            detector.Feed(key);
        detector.Feed(s.key);
        EXPECT_EQ(detector.Progress(), s.after);
    }
}

TEST(WordDetector, KLeavesEveryProgressButJoAsItIs)
{
    const std::vector<std::string> progresses = {
        "", "v", "ve", "ver", "vers", "versi", "versio", "version",
        "a", "au", "aut", "auth", "authe", "auther", "j", "jok", "joke",
    };
    for (const auto& progress : progresses) {
        SCOPED_TRACE("progress \"" + progress + "\"");
        TWordDetector detector;
        for (char key : progress)
            detector.Feed(key);
        ASSERT_EQ(detector.Progress(), progress);
        detector.Feed('k');
        EXPECT_EQ(detector.Progress(), progress);
    }
}

struct WordSequence {
    const char* name;
    std::string keys;
    std::string progress;
};

TEST(WordDetector, Sequences)
{
    const std::vector<WordSequence> sequences = {
        {"version", "version", "version"},
        {"auther", "auther", "auther"},
        {"joke", "joke", "joke"},
        {"k passed over in version", "vkersion", "version"},
        {"k passed over in auther", "autkkher", "auther"},
        {"upper-case V does nothing", "Version", ""},
        {"upper-case letter inside", "verSion", ""},
        {"j,k,o,k,e", "jkoke", "joke"},
        {"k after a complete word", "versionk", "version"},
        {"ks after joke", "jokekk", "joke"},
        {"start letter restarts", "verjoke", "joke"},
        {"quit leaves nothing", "quit", ""},
        {"author is not auther", "author", ""},
    };
    for (const auto& seq : sequences) {
        SCOPED_TRACE(std::string(seq.name) + ": " + KeysName(seq.keys));
        TWordDetector detector;
        for (char key : seq.keys)
            detector.Feed(key);
        EXPECT_EQ(detector.Progress(), seq.progress);
    }
}

TEST(WordEffects, ByProgressAndListing)
{
    struct Case { std::string progress; bool idle; bool version; bool author; bool flip; };
    const std::vector<Case> cases = {
        {"version", true, true, false, false},
        {"version", false, false, false, false},
        {"auther", true, false, true, false},
        {"auther", false, false, false, false},
        {"joke", true, false, false, true},
        {"joke", false, false, false, true},
        {"", true, false, false, false},
        {"versio", true, false, false, false},
        {"authe", true, false, false, false},
        {"jok", true, false, false, false},
        {"v", false, false, false, false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE("progress \"" + tc.progress + "\", " + (tc.idle ? "idle" : "listing"));
        const TWordEffects got = WordEffects(tc.progress, tc.idle);
        EXPECT_EQ(got.showVersion, tc.version);
        EXPECT_EQ(got.showAuthor, tc.author);
        EXPECT_EQ(got.flipTimer, tc.flip);
    }
}

// The memo's way of using the detector: feed, then act on the effects.
struct Memo {
    TWordDetector words;
    bool timerRunning = false;
    int versionShown = 0;
    int authorShown = 0;

    void Type(const std::string& keys, bool idle)
    {
        for (char key : keys) {
            words.Feed(key);
            const TWordEffects effects = WordEffects(words.Progress(), idle);
            versionShown += effects.showVersion;
            authorShown += effects.showAuthor;
            if (effects.flipTimer)
                timerRunning = !timerRunning;
        }
    }
};

TEST(WordEffects, JokeAndEachFollowingKFlipTheTimer)
{
    Memo memo;
    memo.Type("joke", true);
    EXPECT_TRUE(memo.timerRunning);
    memo.Type("k", true);
    EXPECT_FALSE(memo.timerRunning);
    memo.Type("joke", true);
    EXPECT_TRUE(memo.timerRunning);
    memo.Type("jkoke", false);  // during a listing as well
    EXPECT_FALSE(memo.timerRunning);
}

TEST(WordEffects, VersionDuringListingShowsOnAKAfterIt)
{
    Memo memo;
    memo.Type("version", false);
    EXPECT_EQ(memo.versionShown, 0);
    memo.Type("k", true);
    EXPECT_EQ(memo.versionShown, 1);
    memo.Type("kk", true);
    EXPECT_EQ(memo.versionShown, 3);
    memo.Type("auther", true);
    EXPECT_EQ(memo.authorShown, 1);
    EXPECT_EQ(memo.versionShown, 3);
}

TEST(WordTexts, VersionAndAuthorLines)
{
    EXPECT_STREQ(VersionText, "version 1.2.2 (2007-11-16)");
    EXPECT_STREQ(AuthorText, "auther   tavi");
    EXPECT_EQ(std::strlen(AuthorText), 13u);
}

// ---------------------------------------------------------------------------------------------
// Bobbing

TEST(BobTop, FirstSixTicksFromPhaseZero)
{
    const int expected[] = {140, 144, 149, 154, 159, 163};
    double phase = 0.0;
    for (int tick = 0; tick < 6; ++tick) {
        SCOPED_TRACE("tick " + std::to_string(tick) + ", phase " + std::to_string(phase));
        EXPECT_EQ(BobTop(phase), expected[tick]);
        phase += BobStep;
    }
}

TEST(BobTop, StaysWithin90To190)
{
    double phase = 0.0;
    int lowest = 1000, highest = -1000;
    for (int tick = 0; tick < 2000; ++tick) {
        const int top = BobTop(phase);
        lowest = std::min(lowest, top);
        highest = std::max(highest, top);
        phase += BobStep;
    }
    EXPECT_EQ(lowest, 90);
    EXPECT_GE(highest, 189);
    EXPECT_LE(highest, 190);
}

} // namespace
