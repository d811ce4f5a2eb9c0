// Start-up of lingxi-links against the same window written with plain Qt Widgets, in the same
// run: time from process start to the window's first frame on screen, and peak resident memory.
// Run by hand on an X server of its own, e.g.
//   Xvfb :99 -screen 0 1366x768x24 -nolisten tcp &  DISPLAY=:99 bench_startup [rounds]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    double milliseconds;
    long peakKib;
};

// A point inside the title bar of a 694x483 window centred on the screen, where the picture shows.
struct Probe {
    int x;
    int y;
};

unsigned long PixelAt(Display* display, Probe probe) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), probe.x, probe.y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return 0;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

void AskToClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

std::optional<Sample> Measure(Display* display, const char* program) {
    const Window root = DefaultRootWindow(display);
    const Probe probe{(DisplayWidth(display, 0) - 694) / 2 + 400, (DisplayHeight(display, 0) - 483) / 2 + 12};
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True);
    const unsigned long before = PixelAt(display, probe);

    char* argv[] = {const_cast<char*>(program), nullptr};
    const auto start = Clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        return std::nullopt;
    }
    std::optional<Window> mapped;
    std::optional<double> firstFrame;
    while (!firstFrame && Clock::now() - start < std::chrono::seconds(30)) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect) {
                mapped = event.xmap.window;
            }
        }
        if (mapped && PixelAt(display, probe) != before) {
            firstFrame = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (mapped) {
        AskToClose(display, *mapped);
    } else {
        kill(pid, SIGKILL);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    XSelectInput(display, root, NoEventMask);
    // Let the screen clear before the next program draws at the same place.
    for (int wait = 0; wait < 200 && PixelAt(display, probe) != before; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!firstFrame) {
        return std::nullopt;
    }
    return Sample{*firstFrame, usage.ru_maxrss};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The ratio of each round's two samples, taken next to each other: how far one round strays.
std::pair<double, double> RoundRatioRange(const std::vector<double>& program, const std::vector<double>& plain) {
    std::vector<double> ratios;
    for (std::size_t round = 0; round < program.size(); ++round) {
        ratios.push_back(program[round] / plain[round]);
    }
    const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
    return {*lowest, *highest};
}

constexpr double kTimeGoal = 1.25;
constexpr double kPeakGoal = 1.15;

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display (set DISPLAY)\n");
        return 2;
    }
    std::vector<double> programTimes, plainTimes, programPeaks, plainPeaks;
    for (int round = 0; round < rounds; ++round) {
        // Alternate the order so that neither always runs on a warmer cache.
        const bool plainFirst = round % 2 == 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool plain = (turn == 0) == plainFirst;
            const std::optional<Sample> sample = Measure(display, plain ? PLAIN_WINDOW : PROGRAM);
            if (!sample) {
                std::fprintf(stderr, "%s showed no frame\n", plain ? PLAIN_WINDOW : PROGRAM);
                return 1;
            }
            (plain ? plainTimes : programTimes).push_back(sample->milliseconds);
            (plain ? plainPeaks : programPeaks).push_back(static_cast<double>(sample->peakKib));
        }
    }
    XCloseDisplay(display);

    const double timeRatio = Median(programTimes) / Median(plainTimes);
    const double peakRatio = Median(programPeaks) / Median(plainPeaks);
    const auto [timeLowest, timeHighest] = RoundRatioRange(programTimes, plainTimes);
    const auto [peakLowest, peakHighest] = RoundRatioRange(programPeaks, plainPeaks);
    std::printf("rounds                  %d\n", rounds);
    std::printf("first frame, median     lingxi-links %.1f ms   plain Qt %.1f ms   ratio %.2f (goal <= %.2f)"
                "   rounds %.2f-%.2f\n",
                Median(programTimes), Median(plainTimes), timeRatio, kTimeGoal, timeLowest, timeHighest);
    std::printf("peak RSS, median        lingxi-links %.0f KiB  plain Qt %.0f KiB  ratio %.2f (goal <= %.2f)"
                "   rounds %.2f-%.2f\n",
                Median(programPeaks), Median(plainPeaks), peakRatio, kPeakGoal, peakLowest, peakHighest);
    return timeRatio <= kTimeGoal && peakRatio <= kPeakGoal ? 0 : 1;
}
