// A program for the lifecycle tests: runs one scenario through the real application start-up
// and end, printing what happens; runtime-error boxes are described on stdout and closed.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/runtime.h"
#include "platform/gui/testing.h"
#include "tests/gui/test_window.h"

namespace {

using namespace gui_test;

// The scenario named by the first argument. With no argument it stays empty, which Entry reports
// as an unknown scenario and ends with 2.
const char* scenario = "";

void Print(const std::string& line) {
    // Each line is flushed at once, so it reaches the parent's pipe in the order printed, even
    // when the process later ends without normal stdio cleanup.
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string Escaped(const QString& text) {
    std::string result;
    for (char c : text.toStdString()) {
        // Carriage returns and line feeds become two-character escapes, so a box text stays on one
        // output line. For example "a\r\nb" prints as a\r\nb with literal backslashes; every other
        // byte is copied unchanged.
        result += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return result;
}

// Describes and closes every runtime-error box as soon as it is shown.
void WatchForBoxes() {
    // Parented to qApp, so the timer lives as long as the application. It checks every 20 ms, and
    // only a QMessageBox that is the active modal widget is described.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        Print("box caption=" + Escaped(box->windowTitle()) + " icon=" + std::to_string(box->icon()) +
              " owner=" + (box->parentWidget() ? "yes" : "none") + " text=" + Escaped(box->text()));
        // Pressing Ok dismisses the box, so the runtime-error path can go on to end the process.
        box->button(QMessageBox::Ok)->click();
    });
    timer->start(20);
}

void EndA() { Print("end A"); }
void EndB() { Print("end B"); }
// Handler for the window's destroyed event. Ending with 0 here is what gives the close scenarios
// their exit code.
void DestroyedEndsProgram() {
    Print("destroyed");
    gui::EndProgram(0);
}

gui::WindowDefinition Window() {
    gui::WindowDefinition window = TestWindow();
    // Replaces all of the test window's events with just the destroyed handler.
    window.events = {{kWindow, gui::kWindowDestroyed, gui::PlainHandler{&DestroyedEndsProgram}}};
    return window;
}

void Initialize() {
    const gui::WindowDefinition window = Window();
    gui::InitializeRuntime({&window, 1});
}

// Leaves the process 256 MiB more address space than it holds now: a larger block is refused
// as exhausted memory refuses it, while the box still finds the little it needs.
void LimitAddressSpace() {
    // The first field of statm is the process's total size in pages. If it cannot be read, pages
    // stays 0 and no limit is set.
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    // Example: 50000 pages of 4096 bytes is 204800000 bytes; adding 268435456 gives a limit of
    // 473235456 bytes.
    const rlim_t limit = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{256} << 20);
    // The soft and hard limits are the same, so the process cannot raise the soft one again.
    const rlimit lowered{limit, limit};
    if (pages == 0 || setrlimit(RLIMIT_AS, &lowered) != 0) {
        // The printed line makes the expected output mismatch, instead of letting an unlimited
        // allocation succeed silently.
        Print("address space not limited");
    }
}

void* Allocate(const std::string& form, std::size_t size) {
    constexpr std::align_val_t kAlignment{64};
    if (form == "new") {
        return ::operator new(size);
    }
    if (form == "new[]") {
        return ::operator new[](size);
    }
    if (form == "new-nothrow") {
        return ::operator new(size, std::nothrow);
    }
    if (form == "aligned[]") {
        return ::operator new[](size, kAlignment);
    }
    if (form == "aligned-nothrow") {
        return ::operator new(size, kAlignment, std::nothrow);
    }
    if (form == "vector") {
        // Static, so the block outlives the call and the returned pointer stays valid. A refused
        // resize fails inside the container's own allocation.
        static std::vector<char> kept;
        kept.resize(size);
        return kept.data();
    }
    Print("unknown form");
    return nullptr;
}

void CloseWindowSoon(int milliseconds) {
    // Closing the window is what brings on its destroyed event and DestroyedEndsProgram.
    QTimer::singleShot(milliseconds, [] { gui::testing::FindWindowWidget(kWindow)->close(); });
}

std::int32_t Entry() {
    // Installed before any scenario runs, so boxes raised during initialisation are described too.
    WatchForBoxes();
    // The application must go down properly, whoever ends the program: its shutdown is what
    // hands the clipboard over.
    QObject::connect(qApp, &QObject::destroyed, [] { Print("application gone"); });
    const std::string name = scenario;
    if (name == "end-routines") {
        Initialize();
        gui::RegisterEndRoutine(&EndA);
        gui::RegisterEndRoutine(&EndB);
        // EndA is registered twice; the lifecycle test expects "end A" just once, before "end B".
        gui::RegisterEndRoutine(&EndA);
        gui::EndProgram(7);
    }
    if (name == "entry-returns") {
        Initialize();
        gui::RegisterEndRoutine(&EndA);
        // The returned value becomes the exit code, and the registered routine still runs.
        return 3;
    }
    if (name == "close") {
        Initialize();
        gui::RegisterEndRoutine(&EndA);
        gui::LoadStartupWindow(kWindow);
        CloseWindowSoon(50);
        gui::RunMessageLoop();
        Print("loop returned");
        return 0;
    }
    if (name == "close-during-wait") {
        Initialize();
        gui::RegisterEndRoutine(&EndA);
        gui::LoadStartupWindow(kWindow);
        // The wait starts on the loop's first turn. At 60000 ms it would outlast the parent's
        // 20-second limit, so the close at 100 ms has to end it; "wait ended" is never expected.
        QTimer::singleShot(0, [] {
            Print("waiting");
            gui::DelayWithEvents(60000);
            Print("wait ended");
        });
        CloseWindowSoon(100);
        gui::RunMessageLoop();
        return 0;
    }
    if (name == "unreadable-definition") {
        gui::RegisterEndRoutine(&EndA);
        gui::WindowDefinition window = Window();
        // Gives the second unit the same id as the first; this duplicate is what makes the
        // definition unreadable.
        window.units[1].id = window.units[0].id;
        gui::InitializeRuntime({&window, 1});
        Print("initialised");
        return 0;
    }
    if (name == "missing-window") {
        Initialize();
        gui::RegisterEndRoutine(&EndA);
        gui::LoadStartupWindow(0x52999999);
        Print("loaded");
        return 0;
    }
    if (name.starts_with("refuse ")) {
        Initialize();
        gui::RegisterEndRoutine(&EndA);
        // substr(7) skips "refuse ". For example "refuse new[] 1000000002" yields form "new[]" and
        // size 1000000002.
        std::istringstream words(name.substr(7));
        std::string form;
        std::size_t size = 0;
        words >> form >> size;
        // The limit is lowered only after initialisation, so start-up allocations are not refused.
        // Sizes around 10^9 exceed the 256 MiB left.
        LimitAddressSpace();
        Print(Allocate(form, size) ? "allocated" : "no block");
        return 0;
    }
    if (name == "thread-refuses") {
        Initialize();
        gui::RegisterEndRoutine(&EndA);
        LimitAddressSpace();
        // The refused allocation happens on a thread other than the GUI thread.
        std::thread([] { Allocate("new", 1000000007); }).join();
        Print("joined");
        return 0;
    }
    Print("unknown scenario");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        scenario = argv[1];
    }
    gui::StartApplication(argc, argv, &Entry);
}
