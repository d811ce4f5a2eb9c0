// The program's lifecycle: start-up, loading the definitions and the start-up window, the
// message loop, the end of the program, and the runtime-error box.
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <thread>

#include "platform/core/runtime_error.h"
#include "platform/gui/form_window.h"
#include "platform/gui/runtime_state.h"
#include "platform/regex_engine/regex_engine.h"

namespace gui {
namespace detail {

RuntimeState& State() {
    static RuntimeState state;
    return state;
}

const WindowDefinition* FindDefinition(WindowId window) {
    const auto& definitions = State().definitions;
    const auto found = std::find_if(definitions.begin(), definitions.end(),
                                    [window](const WindowDefinition& definition) { return definition.id == window; });
    return found == definitions.end() ? nullptr : &*found;
}

FormWindow* FindWindow(WindowId window) {
    const auto& windows = State().windows;
    const auto found = windows.find(window);
    return found == windows.end() ? nullptr : found->second.get();
}

Unit* FindUnit(WindowId window, UnitId unit) {
    FormWindow* form = FindWindow(window);
    return form ? form->FindUnit(unit) : nullptr;
}

bool RaiseEvent(WindowId window, UnitId unit, std::int32_t event, std::int32_t first, std::int32_t second) {
    const WindowDefinition* definition = FindDefinition(window);
    if (definition == nullptr) {
        return true;
    }
    for (const EventBinding& binding : definition->events) {
        if (binding.unit != unit || binding.event != event) {
            continue;
        }
        if (const auto* plain = std::get_if<PlainHandler>(&binding.handler)) {
            (*plain)();
        } else if (const auto* row = std::get_if<RowHandler>(&binding.handler)) {
            (*row)(first, second);
        } else if (const auto* query = std::get_if<CloseQueryHandler>(&binding.handler)) {
            return (*query)();
        }
        return true;
    }
    return true;
}

void WindowClosed(WindowId window) {
    RaiseEvent(window, window, kWindowDestroyed);
    // The widget is still inside its own close handling: it goes once that has returned.
    QMetaObject::invokeMethod(
        qApp,
        [window] {
            auto& state = State();
            state.windows.erase(window);
            if (state.windows.empty() && state.messageLoopRunning && !state.ending) {
                state.quitting = true;
                QCoreApplication::quit();
            }
        },
        Qt::QueuedConnection);
}

} // namespace detail

namespace {

using detail::State;

// A definition that contradicts itself cannot be loaded: every id names one thing, every
// binding names something of its window, every size is positive, sub-items follow a top item.
bool IsReadable(const WindowDefinition& window) {
    if (window.id == 0 || window.width <= 0 || window.height <= 0) {
        return false;
    }
    std::set<std::uint32_t> ids{window.id};
    for (const UnitDefinition& unit : window.units) {
        if (unit.id == 0 || unit.width < 0 || unit.height < 0 || !ids.insert(unit.id).second) {
            return false;
        }
    }
    bool topItemSeen = false;
    for (const MenuItemDefinition& item : window.menu) {
        if (item.id == 0 || item.level < 0 || item.level > 1 || (item.level == 1 && !topItemSeen) ||
            !ids.insert(item.id).second) {
            return false;
        }
        topItemSeen = true;
    }
    return std::all_of(window.events.begin(), window.events.end(), [&ids](const EventBinding& binding) {
        const bool bound = std::visit([](auto handler) { return handler != nullptr; }, binding.handler);
        return bound && ids.contains(binding.unit);
    });
}

// The thread that initialised the runtime: only it may show the box and take the application
// down. A fault on any other thread (one of Qt's own) is told on standard error, and the
// process ends there at once.
std::atomic<std::thread::id> guiThread;

bool OnGuiThread() { return guiThread.load() == std::this_thread::get_id(); }

void PresentRuntimeError(std::int32_t code, const std::string& message) {
    const std::string text = core::RuntimeErrorBoxText(code, message);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr || !OnGuiThread()) {
        std::fprintf(stderr, "错误\n%s", text.c_str());
        return;
    }
    QMessageBox box(QMessageBox::Critical, QStringLiteral("错误"), QString::fromUtf8(text), QMessageBox::Ok);
    box.exec();
}

void FinishAfterRuntimeError() {
    if (!OnGuiThread()) {
        return;
    }
    State().endRoutines.clear();
    EndProgram(-1);
}

} // namespace

void StartApplication(int argc, char** argv, EntryRoutine entry) {
    // QApplication keeps a reference to the count for its whole life.
    static int argumentCount = argc;
    State().application = std::make_unique<QApplication>(argumentCount, argv);
    const std::int32_t result = entry();
    EndProgram(result);
}

void InitializeRuntime(std::span<const WindowDefinition> windows) {
    guiThread = std::this_thread::get_id();
    core::SetRuntimeErrorPresenter(&PresentRuntimeError);
    core::SetRuntimeErrorFinisher(&FinishAfterRuntimeError);

    std::set<WindowId> windowIds;
    for (const WindowDefinition& window : windows) {
        if (!IsReadable(window) || !windowIds.insert(window.id).second) {
            core::RaiseRuntimeError(0, "载入窗口模板数据段出错!");
        }
    }
    auto& state = State();
    state.definitions.assign(windows.begin(), windows.end());
    QGuiApplication::setQuitOnLastWindowClosed(false);
    detail::InstallFontSubstitutions();
    regex_engine::RegisterEngineClass();
    detail::InitializeOleForGuiThread();
}

void RegisterEndRoutine(EndRoutine routine) {
    auto& routines = State().endRoutines;
    if (routine != nullptr && std::find(routines.begin(), routines.end(), routine) == routines.end()) {
        routines.push_back(routine);
    }
}

void LoadStartupWindow(WindowId window) {
    auto& state = State();
    const WindowDefinition* definition = detail::FindDefinition(window);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (definition == nullptr || screen == nullptr || state.windows.contains(window)) {
        core::RaiseRuntimeError(0, "载入启动窗口失败");
    }
    state.windows.emplace(window, std::make_unique<detail::FormWindow>(*definition));

    detail::RaiseEvent(window, window, kWindowCreated);
    if (detail::FindWindow(window) == nullptr) {
        return;
    }
    detail::RaiseEvent(window, window, kWindowPlaced);
    detail::RaiseEvent(window, window, kWindowSized);
    if (detail::FormWindow* form = detail::FindWindow(window)) {
        const QRect area = screen->geometry();
        form->move(area.x() + (area.width() - definition->width) / 2, area.y() + (area.height() - definition->height) / 2);
        form->show();
    }
}

void RunMessageLoop() {
    auto& state = State();
    if (!state.windows.empty()) {
        state.messageLoopRunning = true;
        QApplication::exec();
        state.messageLoopRunning = false;
    }
}

void EndProgram(std::int32_t exitCode) {
    auto& state = State();
    if (!state.ending) {
        state.ending = true;
        std::vector<EndRoutine> routines;
        routines.swap(state.endRoutines);
        for (EndRoutine routine : routines) {
            routine();
        }
        detail::UninitializeOleForGuiThread();
    }
    // Whatever called us (a handler, a nested wait) is abandoned, never resumed: its frames
    // stay on the stack while the windows and the application go, so that Qt's own shutdown
    // can hand a copied text over to the clipboard manager.
    state.windows.clear();
    state.application.reset();
    std::fflush(stdout);
    std::exit(exitCode);
}

} // namespace gui
