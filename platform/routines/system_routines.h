// Calls of system routines by name. Each routine is looked up in the table on its first use
// and kept; a name the table lacks is the runtime error that ends the program.
#pragma once

#include <string_view>

namespace routines {

/// The address of the routine `name` of `library`, found on first use; a routine that cannot
/// be found raises the runtime error "无法找到指定DLL库文件“library”中的输出命令“name”".
void* FindSystemRoutine(std::string_view library, std::string_view name);

/// A system routine called by name: declare one per routine, as a static, and call it like a
/// function. The lookup happens on the first call and is kept for later ones.
///   static routines::DllCommand<decltype(codepage::MultiByteToWideChar)> convert{"kernel32.dll", "MultiByteToWideChar"};
template <typename Function>
class DllCommand {
public:
    constexpr DllCommand(std::string_view library, std::string_view name) : library_(library), name_(name) {}

    template <typename... Args>
    decltype(auto) operator()(Args&&... args) {
        if (routine_ == nullptr) {
            routine_ = reinterpret_cast<Function*>(FindSystemRoutine(library_, name_));
        }
        return routine_(static_cast<Args&&>(args)...);
    }

private:
    std::string_view library_;
    std::string_view name_;
    Function* routine_ = nullptr;
};

} // namespace routines
