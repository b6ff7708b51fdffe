// Shell requests open only the two kinds of link that the program sends, and hand over the link's very text.
#include "LinkRecorder.h"
#include "vcl/Shell.h"

#include <gtest/gtest.h>

TEST(Shell, OpensEachProgramsOwnSchemeAndRefusesTheRest)
{
    struct Case {
        const char* operation;
        const char* program;
        const char* link;
        bool opened;
    };
    const Case cases[] = {
        // Handed over as written: the host keeps its capital, nothing is re-encoded.
        {"open", "iexplore", "tencent://Message/?menu=yes&exe=&uin=10000", true},
        {"open", "explorer", "https://dividra.example.org/newest", true},
        {"open", "explorer", "https://Dividra.Example.org/a%20b?x=1&y=%7e#top", true},
        {"open", "explorer", "tencent://Message/?uin=1", false},
        {"open", "iexplore", "https://example.org/", false},
        {"open", "explorer", "http://example.org/", false},
        {"open", "explorer", "file:///etc/passwd", false},
        {"open", "explorer", "/usr/bin/xterm", false},
        {"open", "explorer", "--help https://example.org/", false},
        {"open", "explorer", " https://example.org/", false},
        {"open", "explorer", "https://example.org/\nfile:///etc/passwd", false},
        {"open", "explorer", "mailto:someone@example.org", false},
        {"open", "cmd", "https://example.org/", false},
        {"print", "explorer", "https://example.org/", false},
    };
    LinkRecorder launcher;
    QList<QStringList> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const bool handed = vcl::ShellExecute(nullptr, c.operation, c.program, c.link, QString(), vcl::SW_SHOWNORMAL);
        EXPECT_EQ(handed, c.opened);
        if (c.opened)
            expected.append(QStringList{QString::fromUtf8(c.link)});
    }
    // One start per link that was handed over, in order, its one argument the very text.
    const QList<QStringList> launched = launcher.Launched(int(expected.size()));
    EXPECT_EQ(launched, expected);
}

TEST(Shell, TheLauncherIsTheDesktopsUnlessSet)
{
    EXPECT_EQ(vcl::LinkLauncher(), QStringLiteral("xdg-open"));
}
