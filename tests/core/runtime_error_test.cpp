// The runtime's fatal-fault path: the error box's text, then exit code -1 without end routines.
#include "platform/core/runtime_error.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/case_name.h"

namespace {

// One case: the code and message passed in, and the whole box text expected back.
struct BoxCase {
    const char* name;
    std::int32_t code;
    std::string message;
    std::string text;
};

// Googletest finds this overload by argument lookup, so a failing case is reported by its name
// alone.
void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

class RuntimeErrorBoxTextTest : public testing::TestWithParam<BoxCase> {};

TEST_P(RuntimeErrorBoxTextTest, HasCodeAndMessageLinesOnlyWhenThereAreAny) {
    const BoxCase& c = GetParam();
    EXPECT_EQ(core::RuntimeErrorBoxText(c.code, c.message), c.text);
}

// The cases fix the layout. The heading and a blank line always come first. A code line plus a
// blank line follows for 6 and -1 but not for 0. A message line appears only for a non-empty
// message.
INSTANTIATE_TEST_SUITE_P(
    RuntimeError, RuntimeErrorBoxTextTest,
    testing::Values(
        BoxCase{"CodeAndMessage", 6, "调用DLL命令后发现堆栈错误",
                "运行时出错!\r\n\r\n错误代码：6\r\n\r\n错误信息：调用DLL命令后发现堆栈错误\r\n"},
        BoxCase{"MessageOnly", 0, "无法找到", "运行时出错!\r\n\r\n错误信息：无法找到\r\n"},
        BoxCase{"CodeOnly", 6, "", "运行时出错!\r\n\r\n错误代码：6\r\n\r\n"},
        BoxCase{"NegativeCode", -1, "", "运行时出错!\r\n\r\n错误代码：-1\r\n\r\n"},
        BoxCase{"Neither", 0, "", "运行时出错!\r\n\r\n"}),
    test_support::CaseName);

// In the child the death test makes: the box goes to standard error by default, and the process
// ends with -1 (255) before anything registered with atexit runs.
TEST(RuntimeErrorDeathTest, DefaultBoxOnStandardErrorThenExitCodeMinusOne) {
    // Both regex anchors make any extra output, such as the atexit text, fail the match.
    // ExitedWithCode(255) is exit -1 as seen through the eight-bit wait status.
    EXPECT_EXIT(
        {
            std::atexit([] { std::fputs("end routine ran", stderr); });
            core::RaiseRuntimeError(6, "调用DLL命令后发现堆栈错误");
        },
        testing::ExitedWithCode(255),
        "^错误\n运行时出错!\r\n\r\n错误代码：6\r\n\r\n错误信息：调用DLL命令后发现堆栈错误\r\n$");
}

TEST(RuntimeErrorDeathTest, InstalledPresenterAndFinisherRunInOrderAndEndRoutinesDoNot) {
    EXPECT_EXIT(
        {
            std::atexit([] { std::fputs("end routine ran", stderr); });
            core::SetRuntimeErrorPresenter([](std::int32_t code, const std::string& message) {
                // The presenter receives the raw code and message, not the box text; the
                // finisher's line must follow its line.
                std::fprintf(stderr, "box %d %s\n", code, message.c_str());
            });
            core::SetRuntimeErrorFinisher([] { std::fputs("finished\n", stderr); });
            core::RaiseRuntimeError(0, "out of memory");
        },
        testing::ExitedWithCode(255), "^box 0 out of memory\nfinished\n$");
}

} // namespace
