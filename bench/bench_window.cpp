// SPDX-License-Identifier: GPL-3.0-or-later

// The window's start to its first frame, and its peak resident memory, against
// the same widgets without the program (widgets_start), started the same way;
// a bare Qt window and one with a single word on it are further columns. All
// programs are spawned in turn on the X server that DISPLAY names, and each is
// timed from its spawn to the line it prints at its first frame (see
// firstframe.h).
#include "firstframeline.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Against the same widgets without the program.
constexpr double kTargetTime = 1.05;
constexpr double kTargetMemory = 1.05;
// Far beyond any start; a program that shows nothing by then has failed.
constexpr int kTimeoutMs = 20000;

using Clock = std::chrono::steady_clock;

struct Start
{
    double ms = 0;
    long peakKb = 0;
};

struct Program
{
    const char *name;
    const char *path;
    std::vector<Start> starts;
};

int msLeft(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return int(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Spawns the program with its output on a pipe, and reads until it ends. The
// time is taken when the first-frame line is complete; whatever else the
// program printed (Qt's warnings) is kept in output for a failure's report.
std::optional<Start> startOnce(const char *path, std::string *output)
{
    output->clear();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *output = std::strerror(errno);
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    char *argv[] = {const_cast<char *>(path), nullptr};

    pid_t pid = 0;
    const Clock::time_point spawned = Clock::now();
    const int spawnError = posix_spawn(&pid, path, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawnError != 0) {
        close(fds[0]);
        *output = std::string("cannot start: ") + std::strerror(spawnError);
        return std::nullopt;
    }

    const std::string marker = std::string(Vellicor::kFirstFrameLine) + ' ';
    std::optional<Start> start;
    const Clock::time_point deadline = spawned + std::chrono::milliseconds(kTimeoutMs);
    bool timedOut = false;
    for (;;) {
        pollfd pfd{fds[0], POLLIN, 0};
        const int ready = poll(&pfd, 1, msLeft(deadline));
        if (ready == 0) {
            timedOut = true;
            break;
        }
        if (ready < 0 && errno == EINTR)
            continue;
        char buffer[4096];
        const ssize_t got = ready < 0 ? -1 : read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        output->append(buffer, size_t(got));
        if (start)
            continue;
        const size_t at = output->find(marker);
        if (at != std::string::npos && (at == 0 || (*output)[at - 1] == '\n')) {
            const size_t end = output->find('\n', at);
            if (end != std::string::npos) {
                Start s;
                s.ms = std::chrono::duration<double, std::milli>(Clock::now() - spawned).count();
                const std::string rest = output->substr(at + marker.size(), end - at);
                std::sscanf(rest.c_str(), "peak_rss_kb=%ld", &s.peakKb);
                start = s;
            }
        }
    }
    close(fds[0]);
    if (timedOut)
        kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (timedOut) {
        output->append("no first frame within the time limit\n");
        return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        output->append(WIFEXITED(status)
                           ? "exited with " + std::to_string(WEXITSTATUS(status)) + '\n'
                           : "killed by signal " + std::to_string(WTERMSIG(status)) + '\n');
        return std::nullopt;
    }
    if (!start || start->peakKb <= 0) {
        output->append("ended without a first-frame line\n");
        return std::nullopt;
    }
    return start;
}

template <typename T> double median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? double(values[n / 2]) : (double(values[n / 2 - 1]) + double(values[n / 2])) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times the window's start to its first frame against its widgets alone."));
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"),
                                        QStringLiteral("Measured starts of each program."),
                                        QStringLiteral("n"), QStringLiteral("30"));
    const QCommandLineOption warmupOption(
        QStringLiteral("warmup"),
        QStringLiteral("Starts of each program before the measured ones."), QStringLiteral("n"),
        QStringLiteral("3"));
    parser.addOption(runsOption);
    parser.addOption(warmupOption);
    parser.process(app);
    bool runsOk = false;
    bool warmupOk = false;
    const int runs = parser.value(runsOption).toInt(&runsOk);
    const int warmup = parser.value(warmupOption).toInt(&warmupOk);
    if (!runsOk || runs < 1 || !warmupOk || warmup < 0) {
        std::fprintf(stderr, "--runs wants a whole number from 1 up, --warmup from 0 up\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "no DISPLAY: run it on a virtual X server, e.g. xvfb-run -a %s\n",
                     argv[0]);
        return 2;
    }
    // The real X11 platform, for both programs alike.
    qputenv("QT_QPA_PLATFORM", "xcb");

    // The reference first; the bare and text windows are for comparison.
    Program programs[] = {{"window", VELLICOR_WINDOW_START, {}},
                          {"widgets", VELLICOR_WIDGETS_START, {}},
                          {"bare", VELLICOR_BARE_START, {}},
                          {"text", VELLICOR_TEXT_START, {}}};
    constexpr int kPrograms = int(std::size(programs));
    std::string output;
    // Each round starts with the next program, so that none always follows
    // the same one into the caches.
    for (int round = 0; round < warmup + runs; ++round) {
        for (int k = 0; k < kPrograms; ++k) {
            Program &program = programs[(round + k) % kPrograms];
            const std::optional<Start> start = startOnce(program.path, &output);
            if (!start) {
                std::fprintf(stderr, "%s start failed (%s):\n%s", program.name, program.path,
                             output.c_str());
                return 1;
            }
            if (round >= warmup)
                program.starts.push_back(*start);
        }
    }

    double medianMs[kPrograms];
    double medianKb[kPrograms];
    for (int i = 0; i < kPrograms; ++i) {
        std::vector<double> ms;
        std::vector<long> kb;
        for (const Start &start : programs[i].starts) {
            ms.push_back(start.ms);
            kb.push_back(start.peakKb);
        }
        medianMs[i] = median(ms);
        medianKb[i] = median(kb);
        std::printf(
            "%-7s first frame in %.1f to %.1f ms, peak %ld to %ld KiB\n", programs[i].name,
            *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()),
            *std::min_element(kb.begin(), kb.end()), *std::max_element(kb.begin(), kb.end()));
    }

    const double timeRatio = medianMs[0] / medianMs[1];
    const double memoryRatio = medianKb[0] / medianKb[1];
    const bool timeMet = timeRatio <= kTargetTime;
    const bool memoryMet = memoryRatio <= kTargetMemory;
    std::printf("\nwindow start: medians of %d starts each, DISPLAY=%s, QT_QPA_PLATFORM=xcb\n",
                runs, qgetenv("DISPLAY").constData());
    std::printf("%-16s %8s %8s %7s %8s  %8s %7s  %8s %7s\n", "measure", "window", "widgets",
                "ratio", "target", "bare", "ratio", "text", "ratio");
    std::printf("%-16s %8.1f %8.1f %7.2f %8s  %8.1f %7.2f  %8.1f %7.2f\n", "first_frame_ms",
                medianMs[0], medianMs[1], timeRatio, timeMet ? "<= 1.05" : "MISSED", medianMs[2],
                medianMs[0] / medianMs[2], medianMs[3], medianMs[3] / medianMs[2]);
    std::printf("%-16s %8.0f %8.0f %7.2f %8s  %8.0f %7.2f  %8.0f %7.2f\n", "peak_rss_kib",
                medianKb[0], medianKb[1], memoryRatio, memoryMet ? "<= 1.05" : "MISSED",
                medianKb[2], medianKb[0] / medianKb[2], medianKb[3], medianKb[3] / medianKb[2]);
    std::printf("(widgets: the window's widgets without the program, the reference; bare: an "
                "empty window, ratio window / bare; text: the bare window with one word, ratio "
                "text / bare)\n");
    return timeMet && memoryMet ? 0 : 1;
}
