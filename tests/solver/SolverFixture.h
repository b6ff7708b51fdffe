// What the solver window's tests share: queries from command-line words, a window on its own settings file, a wait for its run.
#pragma once

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include "QueryForm.h"
#include "ServeUntil.h"
#include "SolverWindow.h"
#include "StartOptions.h"

namespace solver_test {

// The texts that `dividra --solver WORDS...` fills the form with, before they are checked.
inline cli::SearchTexts TextsOf(const std::vector<std::string>& words)
{
    std::vector<const char*> argv{"dividra", "--solver"};
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    StartOptions options;
    if (ParseStartOptions(static_cast<int>(argv.size()), argv.data(), options) != -1)
        ADD_FAILURE() << "the words are no command line";
    return options.texts;
}

// A window whose settings live in a fresh directory of its own.
class WindowTest : public testing::Test {
protected:
    QString SettingsFile() const { return m_dir.filePath(QStringLiteral("solver.ini")); }
    std::unique_ptr<SolverWindow> NewWindow() { return std::make_unique<SolverWindow>(SettingsFile()); }

    // Fills the form, runs the query and serves events until the run has ended.
    static bool RunToEnd(SolverWindow& window, const std::vector<std::string>& words)
    {
        window.Form()->SetTexts(TextsOf(words));
        if (!window.Compute())
            return false;
        return dividra_test::ServeUntil([&] { return !window.Running(); });
    }

    QTemporaryDir m_dir;
};

}  // namespace solver_test
