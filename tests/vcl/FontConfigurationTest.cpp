// The windows' font configuration keeps every conf.d file but the family alias tables, in fontconfig's order.
#include "vcl/FontConfiguration.h"

#include <gtest/gtest.h>

TEST(FontConfiguration, ReadsAllButTheAliasTables)
{
    struct Case {
        const char* file;
        bool read;
    };
    // A name is read when it starts with a digit and ends in .conf, unless its number lies in the
    // ranges 30 to 49 or 60 to 69 that the table refuses. The pairs 29 and 30, 49 and 50, 69 and
    // 70 pin the edges. A single digit is enough, so 9-one-digit.conf is read, while local.conf
    // has no number and the .bak file has the wrong ending.
    const Case cases[] = {
        {"05-reset-dirs-sample.conf", true}, {"10-hinting-slight.conf", true},   {"10-yes-antialias.conf", true},
        {"11-lcdfilter-default.conf", true}, {"25-arphic-uming-render.conf", true}, {"29-x.conf", true},
        {"30-metric-aliases.conf", false},   {"45-latin.conf", false},           {"49-sansserif.conf", false},
        {"50-user.conf", true},              {"51-local.conf", true},            {"57-dejavu-sans.conf", true},
        {"60-latin.conf", false},            {"65-nonlatin.conf", false},        {"69-unifont.conf", false},
        {"70-no-bitmaps.conf", true},        {"90-synthetic.conf", true},        {"9-one-digit.conf", true},
        {"README", false},                   {"local.conf", false},              {"10-hinting-slight.conf.bak", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vcl::ReadsConfigurationFile(QString::fromLatin1(c.file)), c.read) << c.file;
}

// One include of the folder becomes one include per kept file, put at the same place, so what
// stood before and after it keeps its position. This matters because fontconfig applies its rules
// in the order in which it reads them.
TEST(FontConfiguration, IncludesTheKeptFilesWhereTheFolderWasIncluded)
{
    const QString main = QStringLiteral("<fontconfig><dir>fonts</dir>\n<include ignore_missing=\"yes\">conf.d</include>\n"
                                        "<cachedir>cache</cachedir></fontconfig>");
    // The names come in unsorted on purpose: 90, 50, 60, 10 and README go in, and 10, 50 and 90
    // come out, sorted and joined to the given folder.
    const QString text = vcl::MainConfigurationText(
        main, QStringLiteral("system/conf.d"),
        {QStringLiteral("90-synthetic.conf"), QStringLiteral("50-user.conf"), QStringLiteral("60-latin.conf"),
         QStringLiteral("10-hinting-slight.conf"), QStringLiteral("README")});
    // Each new include ends with its own line break, and the break that followed the old include
    // stays, hence the empty line before cachedir.
    EXPECT_EQ(text.toStdString(),
              "<fontconfig><dir>fonts</dir>\n"
              "<include ignore_missing=\"yes\">system/conf.d/10-hinting-slight.conf</include>\n"
              "<include ignore_missing=\"yes\">system/conf.d/50-user.conf</include>\n"
              "<include ignore_missing=\"yes\">system/conf.d/90-synthetic.conf</include>\n"
              "\n<cachedir>cache</cachedir></fontconfig>");
    // A main file that does not read the folder is not rewritten: the whole system configuration is read.
    EXPECT_TRUE(vcl::MainConfigurationText(QStringLiteral("<fontconfig/>"), QStringLiteral("/x"), {}).isEmpty());
}
