// Plain text onto the system clipboard.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/gui/runtime_state.h"
#include "platform/gui/text_edge.h"

namespace gui {

bool SetClipboardText(const core::Text& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr || detail::State().clipboardRefuses) {
        return false;
    }
    const QString unicode = detail::ToQString(text);
    clipboard->setText(unicode, QClipboard::Clipboard);
    // Under X11 the text is on the clipboard while the program owns it; a platform without an
    // owner (offscreen) keeps it in process, where reading it back is the only test.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        return clipboard->ownsClipboard();
    }
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
    return data != nullptr && data->hasText() && data->text() == unicode;
}

} // namespace gui
