// Running the built dividra-cli as a child process and collecting its exit code, stdout and stderr; the check of a refusal.
#pragma once

#include <string>
#include <vector>

namespace cli_test {

struct Run {
    int exitCode = -1;  // the status of a normal exit; -1 after a signal
    std::string out;
    std::string err;
};

// Runs the program with these arguments (not through a shell); `program` for a copy of it elsewhere.
Run RunCli(const std::vector<std::string>& arguments, const std::string& program = DIVIDRA_CLI_PROGRAM);

// Where the program reads and writes, when not the defaults (/dev/null, memory files).
struct Streams {
    std::string input;       // standard input's content
    std::string outputPath;  // a file standard output is opened on, e.g. /dev/full; out stays empty
    std::string program = DIVIDRA_CLI_PROGRAM;
};
Run RunCliWith(const std::vector<std::string>& arguments, const Streams& streams);

// Expects the program to refuse the arguments as bad input: exit code 2, nothing on stdout and
// one line on stderr, "dividra-cli: " and `message`.
void ExpectRefused(const std::vector<std::string>& arguments, const std::string& message);

// The lines of a text, each without its LF; a last line without LF counts too.
std::vector<std::string> Lines(const std::string& text);

// A file in a fresh temporary directory, removed with the object.
class TempFile {
public:
    TempFile(const std::string& name, const std::string& content);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_dir;
    std::string m_path;
};

}  // namespace cli_test
