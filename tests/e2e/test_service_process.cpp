// The link test service as a background process for the end-to-end tests.
#include "tests/e2e/test_service_process.h"

#include <signal.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/e2e/xvfb_session.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Shared by BaseAddress and WaitForRequest, which both poll every 50 ms, so each reads its file
// about 200 times before giving up.
constexpr auto kWait = 10s;

} // namespace

// A file that cannot be opened gives an empty string, because the iterator over a failed stream
// already equals the end one.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TestServiceProcess::TestServiceProcess(const std::string& program, const std::string& arguments,
                                       const std::string& stem)
    : out_(stem + ".out"), log_(stem + ".log") {
    // The service's own output goes to the two files, so the only text the shell prints is `echo
    // $!`, the pid of the backgrounded service; BaseAddress later reads the port it listens on
    // from the .out file.
    const CommandResult started =
        Run(program + " --port 0 " + arguments + " >" + out_ + " 2>" + log_ + " </dev/null & echo $!");
    // When the shell fails or prints nothing, pid_ stays -1: BaseAddress then returns none without
    // waiting and the destructor sends no signal.
    if (started.status == 0 && !started.output.empty()) {
        pid_ = std::stoi(started.output);
    }
}

TestServiceProcess::~TestServiceProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
    }
}

std::optional<std::string> TestServiceProcess::BaseAddress() const {
    const std::string marker = "listening on ";
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
        const std::string out = ReadFile(out_);
        const std::size_t start = out.find(marker);
        const std::size_t end = start == std::string::npos ? start : out.find('\n', start);
        if (end != std::string::npos) {
            return out.substr(start + marker.size(), end - start - marker.size());
        }
        std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
}

std::optional<std::string> TestServiceProcess::WaitForRequest(const std::string& line) const {
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    // The do-while reads the log at least once, and a match returns the whole log, not only the
    // matching line.
    do {
        const std::string log = ReadFile(log_);
        if (log.find(line) != std::string::npos) {
            return log;
        }
        std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

} // namespace e2e
