// Xvfb and program processes for the end-to-end tests.
#include "tests/e2e/xvfb_session.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// The test process's own environment, which Spawn copies into each child it starts.
extern char** environ;

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Starts `arguments[0]` by path, since posix_spawn does not search PATH, and gives its pid or -1.
// The pointers in argv and envp point into strings that live until posix_spawn has returned.
int Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        const std::string name = variable.substr(0, variable.find('='));
        if (name == "ASAN_OPTIONS") {
            // libxkbcommon-x11 strndup()s buffers that end without a zero byte, exactly as
            // long as it asks for; strict string checks call that a read past their end.
            environment.push_back(variable + ":strict_string_checks=0");
        } else if (name != "DISPLAY" && name != "XDG_RUNTIME_DIR" && name != "QT_QPA_PLATFORM") {
            // DISPLAY, XDG_RUNTIME_DIR and QT_QPA_PLATFORM are dropped, so a child sees only the
            // session's values that `extraEnvironment` adds after the copies, with no duplicate
            // entries.
            environment.push_back(variable);
        }
    }
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<char*> envp;
    for (const std::string& variable : environment) {
        envp.push_back(const_cast<char*>(variable.c_str()));
    }
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
        return -1;
    }
    return pid;
}

// The pid an X server wrote into its lock file; 0 while there is none to read.
int LockOwner(const std::string& lock) {
    // A missing or still empty lock file leaves the extraction failed and the result 0, which
    // never equals a real pid.
    std::ifstream file(lock);
    int pid = 0;
    file >> pid;
    return pid;
}

} // namespace

// " 2>/dev/null" is appended, so only standard output is captured. When popen fails, the result
// keeps status -1 and empty output; a command ended by a signal also gives -1.
CommandResult Run(const std::string& command) {
    CommandResult result;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.output.append(buffer, read);
    }
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

XvfbSession::XvfbSession() {
    char runtimeTemplate[] = "/tmp/links-e2e-XXXXXX";
    // On failure no server is started and Started() stays false.
    if (mkdtemp(runtimeTemplate) == nullptr) {
        return;
    }
    runtimeDir_ = runtimeTemplate;
    // A runtime directory for XDG_RUNTIME_DIR must be private to its user, mode 0700.
    chmod(runtimeDir_.c_str(), 0700);
    // A display whose lock file and socket are both free; Xvfb itself refuses one in use. Two
    // sessions can pick the same free display at once: the one whose server wrote the lock
    // file has it, and the other, whose server is refused, must not take the winner's socket
    // for its own.
    for (int display = 90 + static_cast<int>(getpid() % 400); display < 1000 && serverPid_ < 0; ++display) {
        // The search starts at 90 plus the pid modulo 400, which spreads parallel test processes
        // apart; pid 12345 starts at display 435.
        const std::string lock = "/tmp/.X" + std::to_string(display) + "-lock";
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
        if (std::filesystem::exists(lock) || std::filesystem::exists(socket)) {
            continue;
        }
        const int pid = Spawn({"/usr/bin/Xvfb", ":" + std::to_string(display), "-screen", "0", "1366x768x24",
                               "-nolisten", "tcp"},
                              {});
        // Up to 100 polls 50 ms apart, about 5 s, for the server to claim the display.
        for (int attempt = 0; attempt < 100 && pid > 0; ++attempt) {
            // The socket alone could belong to a rival server; only a lock file holding this
            // child's pid proves the display is ours.
            if (std::filesystem::exists(socket) && LockOwner(lock) == pid) {
                display_ = display;
                serverPid_ = pid;
                break;
            }
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                break; // lost the display to another server
            }
            std::this_thread::sleep_for(50ms);
        }
        // A server that neither won nor ended within the polls is stopped and reaped; serverPid_
        // still below zero moves the search to the next display.
        if (serverPid_ < 0 && pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
}

XvfbSession::~XvfbSession() {
    if (serverPid_ > 0) {
        // The server goes first, since the clipboard manager ends by itself once its display is
        // gone.
        kill(serverPid_, SIGTERM);
        waitpid(serverPid_, nullptr, 0);
    }
    if (managerPid_ > 0) {
        // It ends by itself once the server has gone; only one that hangs is killed.
        bool ended = false;
        // Up to 100 checks 50 ms apart, about 5 s, before the manager counts as hanging.
        for (int attempt = 0; attempt < 100 && !ended; ++attempt) {
            ended = waitpid(managerPid_, nullptr, WNOHANG) == managerPid_;
            if (!ended) {
                std::this_thread::sleep_for(50ms);
            }
        }
        if (!ended) {
            kill(managerPid_, SIGKILL);
            waitpid(managerPid_, nullptr, 0);
        }
    }
    if (!runtimeDir_.empty()) {
        std::error_code ignored;
        // The error_code overload is used so a failed removal cannot throw out of the destructor.
        std::filesystem::remove_all(runtimeDir_, ignored);
    }
}

std::vector<std::string> XvfbSession::Environment() const {
    return {"DISPLAY=:" + std::to_string(display_), "XDG_RUNTIME_DIR=" + runtimeDir_};
}

CommandResult XvfbSession::RunOnDisplay(const std::string& command) const {
    // QT_QPA_PLATFORM is removed and the session's DISPLAY and XDG_RUNTIME_DIR are set for this
    // command alone. The command goes to the shell as it is, so its quoting is up to the caller.
    std::string line = "env -u QT_QPA_PLATFORM";
    for (const std::string& variable : Environment()) {
        line += " " + variable;
    }
    return Run(line + " " + command);
}

int XvfbSession::ClickAt(unsigned long window, int x, int y, int button) const {
    return RunOnDisplay("xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " +
                        std::to_string(y) + " click " + std::to_string(button))
        .status;
}

std::string XvfbSession::WaitForClipboard(const std::string& expected) const {
    std::string clipboard;
    // The first read comes after 50 ms; after 100 reads, about 5 s, the last text read is returned
    // even when it differs.
    for (int attempt = 0; attempt < 100 && clipboard != expected; ++attempt) {
        std::this_thread::sleep_for(50ms);
        clipboard = RunOnDisplay("xclip -selection clipboard -o").output;
    }
    return clipboard;
}

bool XvfbSession::StartClipboardManager(const std::string& path) {
    // A second manager is refused, and so is one without a server.
    if (managerPid_ > 0 || !Started()) {
        return false;
    }
    const std::string ready = runtimeDir_ + "/clipboard-manager-ready";
    // The manager is handed the path of a file in the runtime directory, and its existence is
    // taken as the sign that it is ready. A failed spawn leaves managerPid_ at -1, so the loop is
    // skipped and false is returned.
    managerPid_ = Spawn({path, ready}, Environment());
    for (int attempt = 0; attempt < 100 && managerPid_ > 0; ++attempt) {
        if (std::filesystem::exists(ready)) {
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// Only a reference is kept, so the session must outlive this object.
ProgramProcess::ProgramProcess(const XvfbSession& session, const std::string& path) : session_(session) {
    pid_ = Spawn({path}, session.Environment());
}

ProgramProcess::~ProgramProcess() {
    // A program whose exit WaitForExit already saw is not signalled again.
    if (pid_ > 0 && !exitCode_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

std::optional<unsigned long> ProgramProcess::WaitForVisibleWindow(std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        // "--name ." matches any window whose name has at least one character; stoul reads the
        // first id of the newline-separated list.
        const CommandResult found =
            session_.RunOnDisplay("xdotool search --all --onlyvisible --pid " + std::to_string(pid_) + " --name .");
        if (found.status == 0 && !found.output.empty()) {
            return std::stoul(found.output);
        }
        std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
}

std::optional<unsigned long> ProgramProcess::OpenPopupAt(unsigned long window, int x, int y) const {
    // Up to ten right-clicks, each followed by ten looks 50 ms apart. Any visible window of this
    // pid other than `window` counts as the pop-up.
    for (int click = 0; click < 10; ++click) {
        if (session_.ClickAt(window, x, y, 3) != 0) {
            return std::nullopt;
        }
        for (int look = 0; look < 10; ++look) {
            std::istringstream shown(
                session_.RunOnDisplay("xdotool search --all --onlyvisible --pid " + std::to_string(pid_) + " --class .")
                    .output);
            unsigned long id = 0;
            while (shown >> id) {
                if (id != window) {
                    return id;
                }
            }
            std::this_thread::sleep_for(50ms);
        }
    }
    return std::nullopt;
}

std::optional<int> ProgramProcess::WaitForExit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!exitCode_ && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // An end by a signal is reported as 128 plus its number, as shells do: SIGKILL, 9,
            // gives 137.
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        std::this_thread::sleep_for(20ms);
    }
    // Once set, exitCode_ is returned at once by later calls, without another waitpid.
    return exitCode_;
}

} // namespace e2e
