// Hidden words typed blind into the main window: quit, version, auther and joke, and the bobbing they drive.
#pragma once

#include <string>

// Watches one field for the word quit in any case. Each field keeps its own instance.
class TQuitDetector {
public:
    // Advances the progress by one typed character; true when it completes the word,
    // at which the window closes itself. The character itself is not touched.
    bool Feed(char key);
    // One of "", "q", "qu", "qui" (always lower case).
    const std::string& Progress() const;

private:
    std::string m_progress;
};

// Watches the results memo for version, auther and joke, typed in lower case.
class TWordDetector {
public:
    // Advances the progress by one typed character; a k leaves any progress but "jo" as it is.
    void Feed(char key);
    // A prefix of "version", "auther" or "joke", or "".
    const std::string& Progress() const;

private:
    std::string m_progress;
};

// What the window does after a character fed to the word detector.
struct TWordEffects {
    bool showVersion;  // replace the memo with VersionText (font size 10, 宋体)
    bool showAuthor;   // replace the memo with AuthorText (font size 10, 宋体)
    bool flipTimer;    // start the bobbing timer if stopped, stop it if running
};

// listingIdle: Button1's caption is exactly 计算, i.e. no listing runs and the memo is free.
TWordEffects WordEffects(const std::string& progress, bool listingIdle);

extern const char* const VersionText;  // "version 1.2.2 (2007-11-16)"
extern const char* const AuthorText;   // "auther   tavi"

// The window's Top at one bobbing tick: sin(phase) × 50 + 140, truncated toward zero.
int BobTop(double phase);

// The phase grows by this much (radians) after each tick.
constexpr double BobStep = 0.1;
