// Hidden words typed blind into the main window, and the bobbing tick.
#include "input/TypedWords.h"

#include <cmath>

#include "dividra/Version.h"

const char* const VersionText = "version " DIVIDRA_VERSION " (2007-11-16)";
const char* const AuthorText = "auther   tavi";

bool TQuitDetector::Feed(char key)
{
    switch (key) {
    case 'q': case 'Q':
        // A q always starts afresh, so q,q,u,i,t still counts.
        m_progress = "q";
        return false;
    case 'u': case 'U':
        m_progress = m_progress == "q" ? "qu" : "";
        return false;
    case 'i': case 'I':
        m_progress = m_progress == "qu" ? "qui" : "";
        return false;
    case 't': case 'T':
        if (m_progress == "qui")
            return true;  // progress stays "qui"; the window is going away anyway
        m_progress.clear();
        return false;
    default:
        m_progress.clear();
        return false;
    }
}

const std::string& TQuitDetector::Progress() const
{
    return m_progress;
}

void TWordDetector::Feed(char key)
{
    // Advances to `next` when the progress is `from`, else breaks the word off.
    auto step = [this](const char* from, const char* next) {
        if (m_progress == from)
            m_progress = next;
        else
            m_progress.clear();
    };

    switch (key) {
    case 'v': m_progress = "v"; break;
    case 'a': m_progress = "a"; break;
    case 'j': m_progress = "j"; break;
    case 'e':
        if (m_progress == "v")
            m_progress = "ve";
        else if (m_progress == "auth")
            m_progress = "authe";
        else if (m_progress == "jok")
            m_progress = "joke";
        else
            m_progress.clear();
        break;
    case 'r':
        if (m_progress == "ve")
            m_progress = "ver";
        else if (m_progress == "authe")
            m_progress = "auther";
        else
            m_progress.clear();
        break;
    case 's': step("ver", "vers"); break;
    case 'i': step("vers", "versi"); break;
    case 'o':
        if (m_progress == "versi")
            m_progress = "versio";
        else if (m_progress == "j")
            m_progress = "jo";
        else
            m_progress.clear();
        break;
    case 'n': step("versio", "version"); break;
    case 'u': step("a", "au"); break;
    case 't': step("au", "aut"); break;
    case 'h': step("aut", "auth"); break;
    case 'k':
        // k belongs only to joke; anywhere else it is passed over, so the words survive it.
        if (m_progress == "jo")
            m_progress = "jok";
        break;
    default:
        m_progress.clear();
        break;
    }
}

const std::string& TWordDetector::Progress() const
{
    return m_progress;
}

TWordEffects WordEffects(const std::string& progress, bool listingIdle)
{
    // The memo belongs to the listing while one runs; the timer does not.
    return {
        listingIdle && progress == "version",
        listingIdle && progress == "auther",
        progress == "joke",
    };
}

int BobTop(double phase)
{
    // Carried in extended precision like the rest of the arithmetic, truncated on the way out.
    const long double top = sinl(static_cast<long double>(phase)) * 50 + 140;
    return static_cast<int>(top);
}
