// Where the preset files are found, the order they are read in, and the catalogue's replacement by name.
#include <gtest/gtest.h>

#include <string>

#include "TempTree.h"
#include "regulators/Presets.h"
#include "regulators/RegulatorFile.h"

namespace {

using dividra_test::ScopedEnv;
using dividra_test::TempTree;

std::string Preset(const std::string& name, const std::string& typ)
{
    return R"({"name": ")" + name + R"(", "kind": "feedback", "vref": {"min": )" + typ + ", \"typ\": " + typ
           + ", \"max\": " + typ + "}}";
}

std::string PresetFile(const std::string& entries)
{
    return "{\"regulators\": [" + entries + "]}";
}

TEST(Presets, TheShippedFileIsFoundInAnInstallAndInTheBuildTree)
{
    TempTree tree;
    tree.Write("usr/bin/dividra-cli", "");
    const std::string installed = tree.Write("usr/share/dividra/regulators.json", "{}");
    const std::string built = tree.Write("build/share/dividra/regulators.json", "{}");
    EXPECT_EQ(regulators::ShippedFile(tree.root() / "usr/bin/dividra-cli"), installed);
    EXPECT_EQ(regulators::ShippedFile(tree.root() / "build/dividra-cli"), built);
    EXPECT_FALSE(regulators::ShippedFile(tree.root() / "elsewhere/bin/dividra-cli"));
    EXPECT_FALSE(regulators::ShippedFile(""));
}

TEST(Presets, TheUserFileFollowsXdgConfigHomeElseHome)
{
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
        ScopedEnv home("HOME", "/home/u");
        EXPECT_EQ(regulators::UserFile(), "/cfg/dividra/regulators.json");
    }
    for (const std::optional<std::string>& config : {std::optional<std::string>(), std::optional<std::string>(""),
                                                     std::optional<std::string>("relative/cfg")}) {
        ScopedEnv xdg("XDG_CONFIG_HOME", config);
        ScopedEnv home("HOME", "/home/u");
        EXPECT_EQ(regulators::UserFile(), "/home/u/.config/dividra/regulators.json");
    }
    ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv home("HOME", std::nullopt);
    EXPECT_FALSE(regulators::UserFile());
}

TEST(Presets, LaterFilesAddAndReplaceByNameInTheirPlace)
{
    TempTree tree;
    tree.Write("share/dividra/regulators.json", PresetFile(Preset("LM317", "1.25") + "," + Preset("TL431", "2.5")));
    tree.Write("config/dividra/regulators.json", PresetFile(Preset("lm317", "1.24") + "," + Preset("OWN", "0.6")));
    const std::string extra = tree.Write("extra.pcbcalc", "(regulators_list (regulator \"own\" (reg_vref 0.5)))))");
    ScopedEnv config("XDG_CONFIG_HOME", (tree.root() / "config").string());

    const regulators::Catalogue catalogue = regulators::LoadCatalogue(tree.root() / "dividra-cli", {extra});
    const auto& all = catalogue.All();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].name, "lm317");
    EXPECT_EQ(all[0].vrefTyp, 1.24);
    EXPECT_EQ(all[1].name, "TL431");
    EXPECT_EQ(all[2].vrefTyp, 0.5);
    ASSERT_NE(catalogue.Find("Own"), nullptr);
    EXPECT_EQ(catalogue.Find("Own")->name, "own");
    EXPECT_EQ(catalogue.Find("LM31"), nullptr);
}

TEST(Presets, AMissingUserFileIsNoErrorButAMissingNamedFileIs)
{
    TempTree tree;
    ScopedEnv config("XDG_CONFIG_HOME", (tree.root() / "none").string());
    EXPECT_TRUE(regulators::LoadCatalogue(tree.root() / "dividra-cli", {}).All().empty());
    const std::string missing = (tree.root() / "missing.json").string();
    try {
        regulators::LoadCatalogue(tree.root() / "dividra-cli", {missing});
        ADD_FAILURE() << "no error for a missing file";
    } catch (const regulators::FileError& error) {
        EXPECT_EQ(std::string(error.what()), missing + ": cannot read it: No such file or directory");
    }
}

TEST(Presets, CurrentRangesTakeTheUnitOfTheirLargerEnd)
{
    const std::vector<std::tuple<double, double, std::string>> cases = {
        {0, 100e-6, "0 .. 100 uA"}, {-0.22e-6, 0.22e-6, "-220 .. 220 nA"}, {0, 0, "0 .. 0 A"},
        {10e-6, 1.5e-3, "0.01 .. 1.5 mA"}, {0, 3e-12, "0 .. 3 pA"}};
    for (const auto& [min, max, text] : cases)
        EXPECT_EQ(regulators::CurrentRangeText(min, max), text);
}

}  // namespace
