// dividra-cli timed as whole processes (every E192 pair streamed as CSV, in order and sorted: records/s, peak RSS; a small result against a brute-force program; a typical query's wall time, each against a floor) and its CSV stream in the process at each number of formatting threads.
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
#include <utility>
#include <vector>

#include "cli/Options.h"
#include "output/OutputBuffer.h"
#include "output/PairStream.h"
#include "output/PairWriters.h"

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

// The medians of two commands run by turns, so that a change of load falls on both.
std::pair<double, double> MeasureByTurns(const std::vector<std::string>& a, const std::vector<std::string>& b, int runs)
{
    RunOnce(a);
    RunOnce(b);
    std::vector<double> first, second;
    for (int i = 0; i < runs; ++i) {
        for (auto [words, seconds] : {std::pair{&a, &first}, std::pair{&b, &second}}) {
            const Sample sample = RunOnce(*words);
            if (sample.exitCode != 0) {
                std::fprintf(stderr, "exit code %d from %s\n", sample.exitCode, (*words)[0].c_str());
                std::exit(1);
            }
            seconds->push_back(sample.seconds);
        }
    }
    std::sort(first.begin(), first.end());
    std::sort(second.begin(), second.end());
    return {first[first.size() / 2], second[second.size() / 2]};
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

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The same all-pairs CSV stream in this process, written to /dev/null with `threads`
// formatting threads (0: on the search's own thread): the median of five runs.
struct StreamFigures {
    std::size_t records;
    double seconds;     // wall
    double cpuSeconds;  // all threads
};

StreamFigures StreamInProcess(const output::SearchQuery& search, unsigned threads)
{
    const int devNull = open("/dev/null", O_WRONLY);
    std::vector<StreamFigures> runs;
    for (int run = 0; run < 6; ++run) {
        output::OutputBuffer out(devNull);
        const double cpu = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const std::size_t records = output::WriteSearchResults(search, out, [threads](std::size_t) { return threads; });
        out.Flush();
        const auto stop = std::chrono::steady_clock::now();
        if (run > 0)  // the first warms the caches
            runs.push_back({records, std::chrono::duration<double>(stop - start).count(), CpuSeconds() - cpu});
    }
    close(devNull);
    std::sort(runs.begin(), runs.end(), [](const StreamFigures& a, const StreamFigures& b) { return a.seconds < b.seconds; });
    return runs[runs.size() / 2];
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
    // Sorted, the records stream the same way from a merge of the runs: the in-order stream is the floor.
    for (const char* key : {"error", "span", "total"}) {
        std::vector<std::string> sortedPairs = allPairs;
        sortedPairs.insert(sortedPairs.end(), {"--sort", key});
        const Figures sorted = Measure(sortedPairs, 5);
        std::printf("  --sort %-5s             %8.1f ms  %6.2f M records/s  peak RSS %5.1f MB  (%.1fx in order)\n", key,
                    sorted.medianSeconds * 1e3, records / sorted.medianSeconds / 1e6, sorted.peakKiB / 1024.0,
                    sorted.medianSeconds / stream.medianSeconds);
    }

    const Figures query = Measure(typical, 51);
    const Figures empty = Measure(floor, 51);
    std::printf("a typical query (E96, 1%%, 3.3 V +-3%%, 0.8 V +-0.5%%), start to exit, median of 51 runs:\n");
    std::printf("  dividra-cli              %8.2f ms                      peak RSS %5.1f MB\n",
                query.medianSeconds * 1e3, query.peakKiB / 1024.0);
    std::printf("  floor: /bin/true         %8.2f ms                      peak RSS %5.1f MB\n",
                empty.medianSeconds * 1e3, empty.peakKiB / 1024.0);

    // A small result: what it costs against a program that tests every pair, run by turns so that both see
    // the same load.
    const std::vector<std::string> small = {cli, "search", "--vout", "3.3", "--vout-tol", "2", "--vref", "0.8",
                                            "--vref-tol", "0.5", "--series", "E192", "--range", "10..10M",
                                            "--tol", "0.1"};
    const std::vector<std::string> brute = {DIVIDRA_BRUTE_FORCE_PROGRAM};
    const long smallRecords = CountRecords(brute);
    std::printf("a small result (E192 both 10..10M 0.1%%, 3.3 V +-2%%, 0.8 V +-0.5%%, %ld pairs), start to exit, "
                "median of 31 runs, each by turns with the brute-force program:\n",
                smallRecords);
    for (const char* format : {"csv", "json", "lines"}) {
        std::vector<std::string> words = small;
        words.insert(words.end(), {"--format", format});
        std::vector<std::string> one = words;
        one.insert(one.end(), {"--limit", "1"});
        if (std::string(format) == "csv" && CountRecords(words) != smallRecords) {
            std::fprintf(stderr, "dividra-cli and the brute-force program disagree on the pairs\n");
            return 1;
        }
        const auto [own, floor] = MeasureByTurns(words, brute, 31);
        const double limited = Measure(one, 31).medianSeconds;
        const double ratio = own / floor;
        std::printf("  %-5s dividra-cli %6.2f ms, brute force %6.2f ms: %4.2f of it (at most 0.5: %s); "
                    "%4.0f ns a row over --limit 1\n",
                    format, own * 1e3, floor * 1e3, ratio, ratio <= 0.5 ? "met" : "MISSED",
                    (own - limited) / smallRecords * 1e9);
    }

    cli::SearchTexts texts;
    texts.vout = "1";
    texts.window = "0..1e9";
    texts.spreads.vref = "1";
    texts.spreads.shared.series = "E192";
    texts.spreads.shared.range = "10..10M";
    texts.spreads.shared.tol = "0.1";
    texts.format = "csv";
    const output::SearchQuery search = cli::ReadSearchQuery(texts);
    const unsigned chosen = output::PairStream::ThreadsFor(records);
    std::printf("the same CSV stream in this process by formatting threads (%u for this machine), median of 5:\n",
                chosen);
    std::vector<unsigned> counts = {0, 1, 2, 3, 4, 6};
    if (std::find(counts.begin(), counts.end(), chosen) == counts.end())
        counts.push_back(chosen);
    for (const unsigned threads : counts) {
        const StreamFigures f = StreamInProcess(search, threads);
        std::printf("  %u thread%s%-22s %8.1f ms  %6.2f M records/s (floor 5: %s)  CPU %5.1f ns a record\n", threads,
                    threads == 1 ? " " : "s", threads == 0 ? " (search's own)" : threads == chosen ? " (chosen)" : "",
                    f.seconds * 1e3, f.records / f.seconds / 1e6, f.records / f.seconds >= 5e6 ? "met" : "MISSED",
                    f.cpuSeconds / f.records * 1e9);
    }
    return 0;
}
