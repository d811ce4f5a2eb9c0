// The real program on its own X server asks the real test link service: what is typed into the
// two boxes reaches the service when "提取" is clicked, and the links are listed from row 1.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "xvfb_session.h"

namespace {

using namespace std::chrono_literals;

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/// Waits until `path` holds `text`, giving what the file held last.
std::optional<std::string> WaitForText(const std::string& path, const std::string& text,
                                       std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string content;
    do {
        content = ReadFile(path);
        if (content.find(text) != std::string::npos) {
            return content;
        }
        std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

/// link-test-service started in the background on a free port, its output in files; ended on
/// destruction.
class ServiceProcess {
public:
    explicit ServiceProcess(const std::string& folder)
        : out_(folder + "/service.out"), log_(folder + "/service.log") {
        const e2e::CommandResult started = e2e::Run(std::string(SERVICE) + " --port 0 --links 3 >" + out_ +
                                                    " 2>" + log_ + " </dev/null & echo $!");
        if (started.status == 0 && !started.output.empty()) {
            pid_ = std::stoi(started.output);
        }
    }
    ~ServiceProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
        }
    }
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    /// "http://127.0.0.1:PORT" once it listens.
    std::optional<std::string> BaseAddress() const {
        const std::string marker = "listening on ";
        const std::optional<std::string> out = WaitForText(out_, "\n", 10s);
        if (pid_ <= 0 || !out || out->find(marker) == std::string::npos) {
            return std::nullopt;
        }
        const std::size_t start = out->find(marker) + marker.size();
        return out->substr(start, out->find('\n', start) - start);
    }
    /// The request lines it logged once `line` is among them.
    std::optional<std::string> WaitForRequest(const std::string& line) const { return WaitForText(log_, line, 10s); }

private:
    std::string out_;
    std::string log_;
    int pid_ = -1;
};

TEST(ExtractEndToEnd, TypedAddressAndPasswordReachTheServiceAndTheLinksAreListed) {
    e2e::XvfbSession session;
    ASSERT_TRUE(session.Started()) << "no Xvfb";
    const ServiceProcess service(SHOT_DIR);
    const std::optional<std::string> address = service.BaseAddress();
    ASSERT_TRUE(address) << "the service did not start";
    ASSERT_EQ(setenv("LINK_SERVICE_BASE_ADDRESS", address->c_str(), 1), 0);
    e2e::ProgramProcess program(session, PROGRAM);
    ASSERT_GT(program.Pid(), 0);
    const std::optional<unsigned long> window = program.WaitForVisibleWindow(30s);
    ASSERT_TRUE(window) << "no window";
    const std::string id = std::to_string(*window);

    // Without a window manager the window takes keys only once clicked; coordinates are the
    // window's own.
    const auto clickAt = [&](int x, int y) {
        return session
            .RunOnDisplay("xdotool mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y) +
                          " click 1")
            .status;
    };
    ASSERT_EQ(clickAt(220, 64), 0);                          // ShareUrlEdit
    ASSERT_EQ(session.RunOnDisplay("xdotool type --delay 15 ' pan.baidu.com/s/1AbC#x'").status, 0);
    ASSERT_EQ(clickAt(472, 64), 0);                          // PasswordEdit
    ASSERT_EQ(session.RunOnDisplay("xdotool type --delay 15 'x9 k2'").status, 0);
    ASSERT_EQ(clickAt(608, 64), 0);                          // "提取"

    // The space is sent encoded, the "#" ends what is sent; the password goes with a second
    // press of an address without "#".
    EXPECT_TRUE(service.WaitForRequest("GET /sharelinks?shareurl=%20pan.baidu.com/s/1AbC HTTP/1.0"))
        << ReadFile(SHOT_DIR "/service.log");
    ASSERT_EQ(clickAt(220, 64), 0);
    ASSERT_EQ(session.RunOnDisplay("xdotool key End BackSpace BackSpace").status, 0);
    ASSERT_EQ(clickAt(608, 64), 0);
    EXPECT_TRUE(service.WaitForRequest("GET /sharelinks?shareurl=%20pan.baidu.com/s/1AbC&pass=x9%20k2 HTTP/1.0"))
        << ReadFile(SHOT_DIR "/service.log");

    // Row 1 is current after the press: the copy command puts its link on the clipboard.
    ASSERT_EQ(session.RunOnDisplay("xdotool mousemove --window " + id + " 200 140 click 3").status, 0);
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(session.RunOnDisplay("xdotool key Down Return").status, 0);
    const std::string firstLink = *address + "/download/1/a.zip";
    std::string clipboard;
    for (int attempt = 0; attempt < 100 && clipboard != firstLink; ++attempt) {
        std::this_thread::sleep_for(50ms);
        clipboard = session.RunOnDisplay("xclip -selection clipboard -o").output;
    }
    EXPECT_EQ(clipboard, firstLink);
    ASSERT_EQ(session.RunOnDisplay("import -window root " SHOT_DIR "/extract.png").status, 0);
    EXPECT_FALSE(program.WaitForExit(200ms)) << "the program ended";
}

} // namespace
