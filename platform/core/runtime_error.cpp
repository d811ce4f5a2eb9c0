// The runtime's fatal-fault path.
#include "platform/core/runtime_error.h"

#include <unistd.h>

#include <cstdio>

namespace core {
namespace {

// Flushes explicitly because RaiseRuntimeError ends the process with _exit, which leaves stdio
// buffers unwritten.
void PresentOnStandardError(std::int32_t code, const std::string& message) {
    const std::string text = RuntimeErrorBoxText(code, message);
    std::fprintf(stderr, "错误\n%s", text.c_str());
    std::fflush(stderr);
}

RuntimeErrorPresenter presenter = &PresentOnStandardError;
RuntimeErrorFinisher finisher = nullptr;

} // namespace

void SetRuntimeErrorPresenter(RuntimeErrorPresenter newPresenter) {
    // A null presenter restores the default, so RaiseRuntimeError can call presenter without a
    // null check.
    presenter = newPresenter ? newPresenter : &PresentOnStandardError;
}

void SetRuntimeErrorFinisher(RuntimeErrorFinisher newFinisher) { finisher = newFinisher; }

// Code 0 and an empty message leave only the heading and its blank line; for example, code 5 adds
// "错误代码：5".
std::string RuntimeErrorBoxText(std::int32_t code, const std::string& message) {
    std::string text = "运行时出错!\r\n\r\n";
    if (code != 0) {
        text += "错误代码：" + std::to_string(code) + "\r\n\r\n";
    }
    if (!message.empty()) {
        text += "错误信息：" + message + "\r\n";
    }
    return text;
}

// The presenter shows the fault before the finisher runs; the finisher is skipped when none is
// set.
void RaiseRuntimeError(std::int32_t code, const std::string& message) {
    presenter(code, message);
    if (finisher) {
        finisher();
    }
    // The end routines must not run, so no exit(): the process ends here with -1.
    _exit(-1 & 0xff);
}

} // namespace core
