// The real program on its own X server copies links through the list's pop-up menu: a link
// with Chinese characters reaches the clipboard intact as UTF-8, the pop-up opens past the
// pointer and belongs to the window, and the row last pressed with the left button is copied,
// not the row right-clicked; a clipboard manager keeps the link once the program has ended.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include "tests/e2e/test_service_process.h"
#include "tests/e2e/xvfb_session.h"

namespace {

using namespace std::chrono_literals;

/// The first two numbers that `pattern` captures in `text`.
std::optional<std::pair<int, int>> TwoNumbers(const std::string& text, const std::string& pattern) {
    std::smatch match;
    if (!std::regex_search(text, match, std::regex(pattern))) {
        return std::nullopt;
    }
    return std::make_pair(std::stoi(match[1]), std::stoi(match[2]));
}

class CopyEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session.Started()) << "no Xvfb";
        // 名.zip holds a link with Chinese characters, then a plain one.
        std::ofstream(SHOT_DIR "/copy-body.json", std::ios::binary)
            << "{\"links\":{\"名.zip\":[\"http://d/中文链接\",\"http://d/2\"]}}";
        // It answers every request with that file.
        service.emplace(SERVICE, "--body-file " SHOT_DIR "/copy-body.json", SHOT_DIR "/copy-service");
        const std::optional<std::string> address = service->BaseAddress();
        ASSERT_TRUE(address) << "the service did not start";
        ASSERT_EQ(setenv("LINK_SERVICE_BASE_ADDRESS", address->c_str(), 1), 0);
        program.emplace(session, PROGRAM);
        ASSERT_GT(program->Pid(), 0);
        const std::optional<unsigned long> found = program->WaitForVisibleWindow(30s);
        ASSERT_TRUE(found) << "no window";
        window = *found;
    }

    int ClickAt(int x, int y, int button) const { return session.ClickAt(window, x, y, button); }

    std::optional<unsigned long> OpenPopupAt(int x, int y) const { return program->OpenPopupAt(window, x, y); }

    /// Chooses the pop-up's one item and waits until the clipboard holds `expected`; gives
    /// what it held last.
    std::string ChooseAndReadClipboard(const std::string& expected) const {
        EXPECT_EQ(session.RunOnDisplay("xdotool key Down Return").status, 0);
        return session.WaitForClipboard(expected);
    }

    e2e::XvfbSession session;
    std::optional<e2e::TestServiceProcess> service;
    std::optional<e2e::ProgramProcess> program;
    unsigned long window = 0;
};

// Rows of the list, in the window's coordinates: each is one line of the list's font high.
constexpr int kRowX = 200;
constexpr int kRow1Y = 127;
constexpr int kRow2Y = 139;

TEST_F(CopyEndToEnd, ChineseLinkArrivesAsUtf8AndTheLeftPressedRowIsCopied) {
    ASSERT_EQ(ClickAt(608, 64, 1), 0); // "提取"
    ASSERT_TRUE(service->WaitForRequest("GET /sharelinks")) << service->Log();

    // Row 1 is current after the press.
    const std::optional<unsigned long> popup = OpenPopupAt(kRowX, kRow2Y);
    ASSERT_TRUE(popup) << "no pop-up";
    const std::string popupId = std::to_string(*popup);
    const auto pointer = TwoNumbers(session.RunOnDisplay("xdotool getmouselocation").output, R"(x:(\d+) y:(\d+))");
    const auto corner =
        TwoNumbers(session.RunOnDisplay("xdotool getwindowgeometry " + popupId).output, R"(Position: (\d+),(\d+))");
    ASSERT_TRUE(pointer && corner);
    EXPECT_EQ(corner->first, pointer->first + 3);
    EXPECT_EQ(corner->second, pointer->second + 3);
    std::ostringstream windowHex;
    windowHex << "window id # 0x" << std::hex << window;
    const std::string owner = session.RunOnDisplay("xprop -id " + popupId + " WM_TRANSIENT_FOR").output;
    EXPECT_NE(owner.find(windowHex.str()), std::string::npos) << owner;

    EXPECT_EQ(ChooseAndReadClipboard("http://d/中文链接"), "http://d/中文链接");
    // "复制成功！" stands beside the list's top right corner now; a person looks at this once.
    ASSERT_EQ(session.RunOnDisplay("import -window root " SHOT_DIR "/copy.png").status, 0);

    // Inside that copy's wait: a left press on row 2, then a right-click on row 1.
    ASSERT_EQ(ClickAt(kRowX, kRow2Y, 1), 0);
    ASSERT_TRUE(OpenPopupAt(kRowX, kRow1Y)) << "no pop-up";
    EXPECT_EQ(ChooseAndReadClipboard("http://d/2"), "http://d/2");
    EXPECT_FALSE(program->WaitForExit(200ms)) << "the program ended";
}

// With a clipboard manager on the display, as on every desktop, the window closed inside the
// notice's wait hands the copied link over while the program ends: it is there afterwards.
TEST_F(CopyEndToEnd, LinkOutlivesTheProgramWhenAClipboardManagerRuns) {
    ASSERT_TRUE(session.StartClipboardManager(CLIPBOARD_MANAGER)) << "no clipboard manager";
    ASSERT_EQ(ClickAt(608, 64, 1), 0); // "提取"
    ASSERT_TRUE(service->WaitForRequest("GET /sharelinks")) << service->Log();
    ASSERT_TRUE(OpenPopupAt(kRowX, kRow1Y)) << "no pop-up";
    ASSERT_EQ(ChooseAndReadClipboard("http://d/中文链接"), "http://d/中文链接");

    ASSERT_EQ(session.RunOnDisplay(CLOSE_WINDOW " " + std::to_string(window)).status, 0);
    ASSERT_EQ(program->WaitForExit(15s), std::optional<int>(0));
    EXPECT_EQ(session.WaitForClipboard("http://d/中文链接"), "http://d/中文链接");
}

} // namespace
