// System routines called by name: found on first use, and a name the table lacks ends the program.
#include "platform/routines/system_routines.h"

#include <gtest/gtest.h>

#include "platform/codepage/codepage.h"

namespace {

TEST(SystemRoutines, CodePageRoutinesAreFoundByName) {
    EXPECT_EQ(routines::FindSystemRoutine("kernel32.dll", "MultiByteToWideChar"),
              reinterpret_cast<void*>(&codepage::MultiByteToWideChar));
    EXPECT_EQ(routines::FindSystemRoutine("kernel32.dll", "WideCharToMultiByte"),
              reinterpret_cast<void*>(&codepage::WideCharToMultiByte));

    routines::DllCommand<decltype(codepage::MultiByteToWideChar)> decode{"kernel32.dll", "MultiByteToWideChar"};
    EXPECT_EQ(decode(codepage::kUtf8, 0u, "abc", -1, nullptr, 0), 4);
    EXPECT_EQ(decode(codepage::kUtf8, 0u, "abcdef", -1, nullptr, 0), 7); // the kept lookup, called again
}

TEST(SystemRoutinesDeathTest, UnknownRoutineIsRuntimeError) {
    EXPECT_EXIT(routines::FindSystemRoutine("kernel32.dll", "NoSuchRoutine"), testing::ExitedWithCode(255),
                "错误信息：无法找到指定DLL库文件“kernel32.dll”中的输出命令“NoSuchRoutine”");
    EXPECT_EXIT(routines::FindSystemRoutine("user32.dll", "MultiByteToWideChar"), testing::ExitedWithCode(255),
                "无法找到指定DLL库文件“user32.dll”中的输出命令“MultiByteToWideChar”");
}

} // namespace
