// The table of system routines that the system calls by name.
#include "platform/routines/system_routines.h"

#include <array>
#include <string>

#include "platform/codepage/codepage.h"
#include "platform/com/com.h"
#include "platform/core/runtime_error.h"

namespace routines {
namespace {

// One row of the lookup table: the library and routine name as a caller spells them, with the
// address of the program's own function that answers for that routine.
struct Entry {
    std::string_view library;
    std::string_view name;
    void* address;
};

// Both strings must match exactly, letter case included, so a call naming "KERNEL32.DLL" finds no
// row here.
const std::array kTable{
    Entry{"kernel32.dll", "MultiByteToWideChar", reinterpret_cast<void*>(&codepage::MultiByteToWideChar)},
    Entry{"kernel32.dll", "WideCharToMultiByte", reinterpret_cast<void*>(&codepage::WideCharToMultiByte)},
    Entry{"ole32.dll", "CoInitialize", reinterpret_cast<void*>(&com::CoInitialize)},
    Entry{"ole32.dll", "CoUninitialize", reinterpret_cast<void*>(&com::CoUninitialize)},
};

} // namespace

// A linear scan in which the first row whose library and name both equal the arguments gives the
// address.
void* FindSystemRoutine(std::string_view library, std::string_view name) {
    for (const Entry& entry : kTable) {
        if (entry.library == library && entry.name == name) {
            return entry.address;
        }
    }
    // With no library given, the message names only the routine.
    if (library.empty()) {
        core::RaiseRuntimeError(0, "无法找到指定DLL库文件中的输出命令“" + std::string(name) + "”");
    }
    core::RaiseRuntimeError(0, "无法找到指定DLL库文件“" + std::string(library) + "”中的输出命令“" +
                                   std::string(name) + "”");
}

} // namespace routines
