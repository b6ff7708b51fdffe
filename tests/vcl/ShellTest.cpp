// Shell requests open only the two kinds of link that the program sends.
#include "UrlRecorder.h"
#include "vcl/Shell.h"

#include <gtest/gtest.h>

TEST(Shell, OpensEachProgramsOwnSchemeAndRefusesTheRest)
{
    UrlRecorder recorder({"tencent", "https", "http", "file", "ftp", "mailto"});

    struct Case {
        const char* operation;
        const char* program;
        const char* link;
        bool opened;
    };
    const Case cases[] = {
        {"open", "iexplore", "tencent://Message/?menu=yes&exe=&uin=10000", true},
        {"open", "explorer", "https://dividra.example.org/newest", true},
        {"open", "explorer", "tencent://Message/?uin=1", false},
        {"open", "iexplore", "https://example.org/", false},
        {"open", "explorer", "http://example.org/", false},
        {"open", "explorer", "file:///etc/passwd", false},
        {"open", "explorer", "/usr/bin/xterm", false},
        {"open", "explorer", "mailto:someone@example.org", false},
        {"open", "cmd", "https://example.org/", false},
        {"print", "explorer", "https://example.org/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        recorder.opened.clear();
        const bool handed = vcl::ShellExecute(nullptr, c.operation, c.program, c.link, QString(), vcl::SW_SHOWNORMAL);
        EXPECT_EQ(handed, c.opened);
        EXPECT_EQ(recorder.opened.size(), c.opened ? 1 : 0);
    }
}
