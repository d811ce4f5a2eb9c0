// The real program on its own X server: its window appears centred, looks right, and a polite
// close ends the program with exit code 0.
#include <gtest/gtest.h>

#include <regex>

#include "tests/e2e/xvfb_session.h"

namespace {

using namespace std::chrono_literals;

TEST(WindowEndToEnd, ShowsCentredAndEndsWithZeroWhenClosed) {
    e2e::XvfbSession session;
    ASSERT_TRUE(session.Started()) << "no Xvfb";
    e2e::ProgramProcess program(session, PROGRAM);
    ASSERT_GT(program.Pid(), 0);

    const std::optional<unsigned long> window = program.WaitForVisibleWindow(30s);
    ASSERT_TRUE(window) << "no window";
    const std::string id = std::to_string(*window);

    const e2e::CommandResult geometry = session.RunOnDisplay("xdotool getwindowgeometry " + id);
    EXPECT_NE(geometry.output.find("Position: 336,142"), std::string::npos) << geometry.output;
    EXPECT_NE(geometry.output.find("Geometry: 694x483"), std::string::npos) << geometry.output;

    // The list's empty area is white; the title bar carries the picture's pale top, not the
    // server's background.
    const std::string shot = std::string(SHOT_DIR) + "/window.png";
    ASSERT_EQ(session.RunOnDisplay("import -window root " + shot).status, 0);
    const e2e::CommandResult pixels = e2e::Run("convert " + shot +
                                               " -format '%[pixel:p{636,442}] %[pixel:p{500,150}]' info:");
    EXPECT_EQ(pixels.output.substr(0, pixels.output.find(' ')), "srgb(255,255,255)") << pixels.output;
    EXPECT_NE(pixels.output.substr(pixels.output.find(' ') + 1), "srgb(0,0,0)") << pixels.output;

    ASSERT_EQ(session.RunOnDisplay(std::string(CLOSE_WINDOW) + " " + id).status, 0);
    EXPECT_EQ(program.WaitForExit(20s), std::optional<int>(0));
}

} // namespace
