// dividra-cli timed as whole processes: every E192 pair streamed as CSV (records/s, peak RSS) and a typical query's wall time, each against a floor.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Sample {
    double seconds;
    long peakKiB;  // the child's maximum resident set
    int exitCode;
};

// Starts the command with stdout on `outFd` (or /dev/null when -1) and stderr on /dev/null.
pid_t Start(const std::vector<std::string>& words, int outFd, int closeFd = -1)
{
    std::vector<std::string> copy = words;
    std::vector<char*> argv;
    for (std::string& word : copy)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (closeFd >= 0)
        posix_spawn_file_actions_addclose(&actions, closeFd);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    return pid;
}

Sample RunOnce(const std::vector<std::string>& words)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = Start(words, -1);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
    }
    const auto stop = std::chrono::steady_clock::now();
    return {std::chrono::duration<double>(stop - start).count(), usage.ru_maxrss,
            WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

struct Figures {
    double medianSeconds;
    long peakKiB;
};

Figures Measure(const std::vector<std::string>& words, int runs)
{
    RunOnce(words);  // warm-up: page cache, dynamic loader
    std::vector<double> seconds;
    long peak = 0;
    for (int i = 0; i < runs; ++i) {
        const Sample sample = RunOnce(words);
        if (sample.exitCode != 0) {
            std::fprintf(stderr, "exit code %d from %s\n", sample.exitCode, words[0].c_str());
            std::exit(1);
        }
        seconds.push_back(sample.seconds);
        peak = std::max(peak, sample.peakKiB);
    }
    std::sort(seconds.begin(), seconds.end());
    return {seconds[seconds.size() / 2], peak};
}

// The number of CSV records that one run writes, read through a pipe.
long CountRecords(const std::vector<std::string>& words)
{
    int fds[2];
    if (pipe(fds) != 0)
        std::exit(1);
    const pid_t pid = Start(words, fds[1], fds[0]);
    close(fds[1]);
    long lines = 0;
    static char buffer[1 << 16];
    for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;)
        lines += std::count(buffer, buffer + got, '\n');
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return lines - 1;  // the header
}

}  // namespace

int main()
{
    const std::string cli = DIVIDRA_CLI_PROGRAM;
    // E192 for both resistors over 10 ohm .. 10 Mohm, 1153 values each, and a window that every pair fits.
    const std::vector<std::string> allPairs = {cli, "search", "--vout", "1", "--window", "0..1e9", "--vref", "1",
                                               "--series", "E192", "--range", "10..10M", "--tol", "0.1",
                                               "--format", "csv"};
    std::vector<std::string> onePair = allPairs;
    onePair.insert(onePair.end(), {"--limit", "1"});
    const std::vector<std::string> typical = {cli, "search", "--vout", "3.3", "--vout-tol", "3", "--vref", "0.8",
                                              "--vref-tol", "0.5", "--series", "E96", "--tol", "1"};
    const std::vector<std::string> floor = {"/bin/true"};

    const long records = CountRecords(allPairs);
    const Figures stream = Measure(allPairs, 5);
    const Figures first = Measure(onePair, 5);
    const double writing = stream.medianSeconds - first.medianSeconds;
    std::printf("all %ld E192 pairs as CSV to /dev/null, median of 5 runs:\n", records);
    std::printf("  whole process            %8.1f ms  %6.2f M records/s  peak RSS %5.1f MB\n",
                stream.medianSeconds * 1e3, records / stream.medianSeconds / 1e6, stream.peakKiB / 1024.0);
    std::printf("  floor: the same, --limit 1 %6.1f ms                      peak RSS %5.1f MB\n",
                first.medianSeconds * 1e3, first.peakKiB / 1024.0);
    std::printf("  writing alone            %8.1f ms  %6.2f M records/s\n", writing * 1e3, records / writing / 1e6);

    const Figures query = Measure(typical, 51);
    const Figures empty = Measure(floor, 51);
    std::printf("a typical query (E96, 1%%, 3.3 V +-3%%, 0.8 V +-0.5%%), start to exit, median of 51 runs:\n");
    std::printf("  dividra-cli              %8.2f ms                      peak RSS %5.1f MB\n",
                query.medianSeconds * 1e3, query.peakKiB / 1024.0);
    std::printf("  floor: /bin/true         %8.2f ms                      peak RSS %5.1f MB\n",
                empty.medianSeconds * 1e3, empty.peakKiB / 1024.0);
    return 0;
}
