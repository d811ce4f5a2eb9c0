// An X server of the test's own (Xvfb) and the real program started on it, for end-to-end tests.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

/// The output of a shell command, and its exit status.
struct CommandResult {
    int status = -1;
    std::string output;
};
CommandResult Run(const std::string& command);

/// A private Xvfb on a free display, 1366x768x24, with its own XDG_RUNTIME_DIR; stopped on destruction.
class XvfbSession {
public:
    XvfbSession();
    ~XvfbSession();
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    bool Started() const { return serverPid_ > 0; }
    /// DISPLAY and XDG_RUNTIME_DIR for a program on this display, as NAME=value.
    std::vector<std::string> Environment() const;
    /// Runs a command against this display.
    CommandResult RunOnDisplay(const std::string& command) const;
    /// Clicks `button` at (x, y) of `window`'s own coordinates; xdotool's exit status.
    int ClickAt(unsigned long window, int x, int y, int button) const;
    /// The clipboard's text once it is `expected`; what it held last when it is not within 5 s.
    std::string WaitForClipboard(const std::string& expected) const;
    /// Starts the clipboard manager `path` on this display; whether it owns CLIPBOARD_MANAGER
    /// within 5 s. It ends with the server.
    bool StartClipboardManager(const std::string& path);

private:
    int display_ = -1;
    int serverPid_ = -1;
    int managerPid_ = -1;
    std::string runtimeDir_;
};

/// A program started on the session's display.
class ProgramProcess {
public:
    ProgramProcess(const XvfbSession& session, const std::string& path);
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    int Pid() const { return pid_; }
    /// The id of its first visible window, once one is mapped; none after `limit`.
    std::optional<unsigned long> WaitForVisibleWindow(std::chrono::milliseconds limit) const;
    /// Right-clicks (x, y) of `window` until a pop-up of this program shows (a list may still
    /// be filling); the pop-up's id, none when ten clicks showed none.
    std::optional<unsigned long> OpenPopupAt(unsigned long window, int x, int y) const;
    /// Its exit code once it ended; none when it still runs after `limit`.
    std::optional<int> WaitForExit(std::chrono::milliseconds limit);

private:
    const XvfbSession& session_;
    int pid_ = -1;
    std::optional<int> exitCode_;
};

} // namespace e2e
