// The standalone link test service, run as its own process beside the program under test.
#pragma once

#include <optional>
#include <string>

namespace e2e {

/// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

/// link-test-service started in the background on a free port with `arguments`, its standard
/// output in `<stem>.out` and its request log in `<stem>.log`; ended on destruction.
class TestServiceProcess {
public:
    TestServiceProcess(const std::string& program, const std::string& arguments, const std::string& stem);
    ~TestServiceProcess();
    TestServiceProcess(const TestServiceProcess&) = delete;
    TestServiceProcess& operator=(const TestServiceProcess&) = delete;

    /// "http://127.0.0.1:PORT" once it listens; none when it has not within 10 s.
    std::optional<std::string> BaseAddress() const;
    /// The request lines it logged once `line` is among them; none after 10 s.
    std::optional<std::string> WaitForRequest(const std::string& line) const;
    /// What it has logged so far, for a failure's message.
    std::string Log() const { return ReadFile(log_); }

private:
    std::string out_;
    std::string log_;
    int pid_ = -1;
};

} // namespace e2e
