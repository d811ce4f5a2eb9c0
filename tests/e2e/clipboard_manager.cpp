// A small clipboard manager for the end-to-end tests, as desktops run one: it owns
// CLIPBOARD_MANAGER, and when a program about to end asks it to convert SAVE_TARGETS, it reads
// the text targets of that program's CLIPBOARD, takes the CLIPBOARD over and serves them itself.
// Usage: e2e_clipboard_manager READY-FILE   (DISPLAY names the server)
// It creates READY-FILE once it owns CLIPBOARD_MANAGER, and ends when its X server goes away.
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct XFreeDeleter {
    void operator()(unsigned char* data) const { XFree(data); }
};

struct PropertyValue {
    Atom type = None;
    int format = 8;
    unsigned long count = 0;               // items of `format` bits
    std::vector<unsigned char> items;      // as Xlib holds them: 32-bit items are longs
};

struct KeptTarget {
    Atom target = None;
    PropertyValue value;
};

class Manager {
public:
    explicit Manager(Display* display)
        : display_(display),
          window_(XCreateSimpleWindow(display, XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)),
          clipboard_(Intern("CLIPBOARD")),
          manager_(Intern("CLIPBOARD_MANAGER")),
          saveTargets_(Intern("SAVE_TARGETS")),
          targets_(Intern("TARGETS")),
          atom_(Intern("ATOM")),
          incr_(Intern("INCR")),
          transfer_(Intern("_LINKS_MANAGER_TRANSFER")) {}

    bool OwnManagerSelection() {
        XSetSelectionOwner(display_, manager_, window_, CurrentTime);
        return XGetSelectionOwner(display_, manager_) == window_;
    }

    [[noreturn]] void Run() {
        for (;;) {
            XEvent event{};
            XNextEvent(display_, &event);
            if (event.type == SelectionRequest) {
                Answer(event.xselectionrequest);
            } else if (event.type == SelectionClear && event.xselectionclear.selection == clipboard_) {
                kept_.clear(); // another program copied: its text is the clipboard's now
            }
        }
    }

private:
    Atom Intern(const char* name) const { return XInternAtom(display_, name, False); }

    std::string Name(Atom atom) const {
        const std::unique_ptr<char, decltype(&XFree)> name(XGetAtomName(display_, atom), &XFree);
        return name ? std::string(name.get()) : std::string();
    }

    bool IsText(Atom target) const {
        const std::string name = Name(target);
        return name == "UTF8_STRING" || name == "STRING" || name == "TEXT" || name == "COMPOUND_TEXT" ||
               name.starts_with("text/");
    }

    // A property's value; `remove` deletes it once read, as a transfer's receiver does.
    std::optional<PropertyValue> ReadProperty(Window window, Atom property, bool remove) const {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* raw = nullptr;
        if (XGetWindowProperty(display_, window, property, 0, 1L << 24, remove ? True : False, AnyPropertyType, &type, &format,
                               &count, &after, &raw) != Success) {
            return std::nullopt;
        }
        const std::unique_ptr<unsigned char, XFreeDeleter> data(raw);
        if (type == None || type == incr_ || after != 0) {
            return std::nullopt; // absent, or too large for one property
        }
        const std::size_t itemSize = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
        PropertyValue value{type, format, count, {}};
        if (data) {
            value.items.assign(data.get(), data.get() + count * itemSize);
        }
        return value;
    }

    // Asks the CLIPBOARD's owner for `target` into our own window; its answer, if it gives one.
    std::optional<PropertyValue> Fetch(Atom target) const {
        XConvertSelection(display_, clipboard_, target, transfer_, window_, CurrentTime);
        const auto deadline = std::chrono::steady_clock::now() + 2s;
        XEvent event{};
        while (!XCheckTypedWindowEvent(display_, window_, SelectionNotify, &event)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left <= 0ms) {
                return std::nullopt;
            }
            pollfd connection{XConnectionNumber(display_), POLLIN, 0};
            poll(&connection, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
        }
        if (event.xselection.property == None) {
            return std::nullopt;
        }
        return ReadProperty(window_, event.xselection.property, true);
    }

    static std::vector<Atom> Atoms(const PropertyValue& value) {
        std::vector<Atom> atoms(value.count);
        if (value.format == 32 && value.items.size() == value.count * sizeof(long)) {
            std::memcpy(atoms.data(), value.items.data(), value.items.size());
        } else {
            atoms.clear();
        }
        return atoms;
    }

    // The targets to keep: those the requestor listed, or else all the owner offers.
    bool Save(const XSelectionRequestEvent& request) {
        std::vector<Atom> wanted;
        if (request.property != None) {
            if (const auto listed = ReadProperty(request.requestor, request.property, false)) {
                wanted = Atoms(*listed);
            }
        }
        if (wanted.empty()) {
            if (const auto offered = Fetch(targets_)) {
                wanted = Atoms(*offered);
            }
        }
        std::vector<KeptTarget> kept;
        for (const Atom target : wanted) {
            if (!IsText(target)) {
                continue;
            }
            if (auto value = Fetch(target)) {
                kept.push_back({target, std::move(*value)});
            }
        }
        if (kept.empty()) {
            return false;
        }
        kept_ = std::move(kept);
        XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
        return XGetSelectionOwner(display_, clipboard_) == window_;
    }

    // Writes what is asked for onto the requestor's property; whether it could.
    bool Serve(const XSelectionRequestEvent& request, Atom property) {
        if (request.target == targets_) {
            std::vector<long> atoms{static_cast<long>(targets_)};
            for (const KeptTarget& kept : kept_) {
                atoms.push_back(static_cast<long>(kept.target));
            }
            XChangeProperty(display_, request.requestor, property, atom_, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
            return true;
        }
        const auto found = std::find_if(kept_.begin(), kept_.end(),
                                        [&request](const KeptTarget& kept) { return kept.target == request.target; });
        if (found == kept_.end()) {
            return false;
        }
        XChangeProperty(display_, request.requestor, property, found->value.type, found->value.format,
                        PropModeReplace, found->value.items.data(), static_cast<int>(found->value.count));
        return true;
    }

    void Answer(const XSelectionRequestEvent& request) {
        // A requestor that names no property wants the answer in the target's own.
        const Atom property = request.property != None ? request.property : request.target;
        bool answered = false;
        if (request.selection == manager_ && request.target == saveTargets_) {
            answered = Save(request);
        } else if (request.selection == clipboard_ && !kept_.empty()) {
            answered = Serve(request, property);
        }
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = display_;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.property = answered ? property : None;
        reply.xselection.time = request.time;
        XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
        XFlush(display_);
    }

    Display* display_;
    Window window_;
    Atom clipboard_;
    Atom manager_;
    Atom saveTargets_;
    Atom targets_;
    Atom atom_;
    Atom incr_;
    Atom transfer_;
    std::vector<KeptTarget> kept_;
};

// The server went away: the test that started it has ended, and so does the manager.
int EndWithTheServer(Display*) { _exit(0); }

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s READY-FILE\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    XSetIOErrorHandler(&EndWithTheServer);
    Manager manager(display);
    if (!manager.OwnManagerSelection()) {
        std::fprintf(stderr, "CLIPBOARD_MANAGER has another owner\n");
        return 1;
    }
    if (!std::ofstream(argv[1])) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    manager.Run();
}
