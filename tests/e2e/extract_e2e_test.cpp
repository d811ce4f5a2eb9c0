// The real program on its own X server asks the real test link service: what is typed into the
// two boxes reaches the service when "提取" is clicked, and the links are listed from row 1.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/e2e/test_service_process.h"
#include "tests/e2e/xvfb_session.h"

namespace {

using namespace std::chrono_literals;

TEST(ExtractEndToEnd, TypedAddressAndPasswordReachTheServiceAndTheLinksAreListed) {
    e2e::XvfbSession session;
    ASSERT_TRUE(session.Started()) << "no Xvfb";
    const e2e::TestServiceProcess service(SERVICE, "--links 3", SHOT_DIR "/service");
    const std::optional<std::string> address = service.BaseAddress();
    ASSERT_TRUE(address) << "the service did not start";
    ASSERT_EQ(setenv("LINK_SERVICE_BASE_ADDRESS", address->c_str(), 1), 0);
    e2e::ProgramProcess program(session, PROGRAM);
    ASSERT_GT(program.Pid(), 0);
    const std::optional<unsigned long> window = program.WaitForVisibleWindow(30s);
    ASSERT_TRUE(window) << "no window";

    // Without a window manager the window takes keys only once clicked; coordinates are the
    // window's own.
    const auto clickAt = [&](int x, int y) { return session.ClickAt(*window, x, y, 1); };
    ASSERT_EQ(clickAt(220, 64), 0);                          // ShareUrlEdit
    ASSERT_EQ(session.RunOnDisplay("xdotool type --delay 15 ' pan.baidu.com/s/1AbC#x'").status, 0);
    ASSERT_EQ(clickAt(472, 64), 0);                          // PasswordEdit
    ASSERT_EQ(session.RunOnDisplay("xdotool type --delay 15 'x9 k2'").status, 0);
    ASSERT_EQ(clickAt(608, 64), 0);                          // "提取"

    // The space is sent encoded, the "#" ends what is sent; the password goes with a second
    // press of an address without "#".
    EXPECT_TRUE(service.WaitForRequest("GET /sharelinks?shareurl=%20pan.baidu.com/s/1AbC HTTP/1.0"))
        << service.Log();
    ASSERT_EQ(clickAt(220, 64), 0);
    ASSERT_EQ(session.RunOnDisplay("xdotool key End BackSpace BackSpace").status, 0);
    ASSERT_EQ(clickAt(608, 64), 0);
    EXPECT_TRUE(service.WaitForRequest("GET /sharelinks?shareurl=%20pan.baidu.com/s/1AbC&pass=x9%20k2 HTTP/1.0"))
        << service.Log();

    // Row 1 is current after the press. The right-click lands on row 2 (y 140; rows are about
    // 12 px high, row 1 at y 127) and leaves row 1 current: the copy command puts its link on
    // the clipboard.
    ASSERT_TRUE(program.OpenPopupAt(*window, 200, 140)) << "no pop-up";
    ASSERT_EQ(session.RunOnDisplay("xdotool key Down Return").status, 0);
    const std::string firstLink = *address + "/download/1/a.zip";
    EXPECT_EQ(session.WaitForClipboard(firstLink), firstLink);
    ASSERT_EQ(session.RunOnDisplay("import -window root " SHOT_DIR "/extract.png").status, 0);
    EXPECT_FALSE(program.WaitForExit(200ms)) << "the program ended";
}

} // namespace
