// The program's lifecycle in a child process: end routines, closing the window, and the
// runtime-error path with its box and exit code.
#include <QProcess>

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace {

struct LifecycleCase {
    const char* name;
    const char* scenario;
    int exitCode;
    const char* output;
};

void PrintTo(const LifecycleCase& c, std::ostream* out) { *out << c.scenario; }

class LifecycleTest : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleTest, EndsWithItsCodeAfterWhatItPrints) {
    const LifecycleCase& c = GetParam();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QStringLiteral(LIFECYCLE_CHILD), {QString::fromUtf8(c.scenario)});
    ASSERT_TRUE(child.waitForFinished(20000)) << "the child did not end";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), c.exitCode);
    EXPECT_EQ(child.readAllStandardOutput().toStdString(), c.output)
        << child.readAllStandardError().toStdString();
}

const LifecycleCase kCases[] = {
    {"EndRoutinesRunOnceEachInOrder", "end-routines", 7, "end A\nend B\napplication gone\n"},
    {"ReturnedEntryEndsTheProgramWithItsResult", "entry-returns", 3, "end A\napplication gone\n"},
    {"ClosedWindowEndsTheProgramFromItsDestroyedEvent", "close", 0, "destroyed\nend A\napplication gone\n"},
    {"ClosingDuringAWaitEndsAtOnce", "close-during-wait", 0, "waiting\ndestroyed\nend A\napplication gone\n"},
    {"UnreadableDefinitionIsARuntimeError", "unreadable-definition", 255,
     "box caption=错误 icon=3 owner=none text=运行时出错!\\r\\n\\r\\n错误信息：载入窗口模板数据段出错!\\r\\n\napplication gone\n"},
    {"MissingWindowIsARuntimeError", "missing-window", 255,
     "box caption=错误 icon=3 owner=none text=运行时出错!\\r\\n\\r\\n错误信息：载入启动窗口失败\\r\\n\napplication gone\n"},
#if !defined(__SANITIZE_ADDRESS__)
    // A block larger than the address space left: the box names the bytes asked for, whichever
    // form asked. AddressSanitizer's allocator ends the process itself on a refused allocation.
    {"RefusedNewNamesItsSize", "refuse new 1000000001", 255,
     "box caption=错误 icon=3 owner=none text=运行时出错!\\r\\n\\r\\n错误信息：分配 1000000001 字节内存失败!\\r\\n\napplication gone\n"},
    {"RefusedArrayNewNamesItsSize", "refuse new[] 1000000002", 255,
     "box caption=错误 icon=3 owner=none text=运行时出错!\\r\\n\\r\\n错误信息：分配 1000000002 字节内存失败!\\r\\n\napplication gone\n"},
    {"RefusedNothrowNewIsARuntimeErrorToo", "refuse new-nothrow 1000000003", 255,
     "box caption=错误 icon=3 owner=none text=运行时出错!\\r\\n\\r\\n错误信息：分配 1000000003 字节内存失败!\\r\\n\napplication gone\n"},
    {"RefusedAlignedArrayNewNamesItsSize", "refuse aligned[] 1000000004", 255,
     "box caption=错误 icon=3 owner=none text=运行时出错!\\r\\n\\r\\n错误信息：分配 1000000004 字节内存失败!\\r\\n\napplication gone\n"},
    {"RefusedAlignedNothrowNewIsARuntimeErrorToo", "refuse aligned-nothrow 1000000005", 255,
     "box caption=错误 icon=3 owner=none text=运行时出错!\\r\\n\\r\\n错误信息：分配 1000000005 字节内存失败!\\r\\n\napplication gone\n"},
    {"RefusedContainerNamesTheBytesItAskedFor", "refuse vector 1000000006", 255,
     "box caption=错误 icon=3 owner=none text=运行时出错!\\r\\n\\r\\n错误信息：分配 1000000006 字节内存失败!\\r\\n\napplication gone\n"},
    // Off the GUI thread no box can show: the process ends at once, its application untouched.
    {"RefusedOffTheGuiThreadEndsAtOnce", "thread-refuses", 255, ""},
#endif
};

INSTANTIATE_TEST_SUITE_P(Cases, LifecycleTest, ::testing::ValuesIn(kCases),
                         test_support::CaseName);

} // namespace
