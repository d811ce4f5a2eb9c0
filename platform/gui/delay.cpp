// The wait that keeps every event handled.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "platform/gui/runtime_state.h"

namespace gui {

void DelayWithEvents(std::int32_t milliseconds) {
    if (milliseconds <= 0) {
        return;
    }
    QElapsedTimer clock;
    clock.start();
    // A nested wait or the application quitting can end an inner loop early; look at the
    // clock again each time. Once the application quits, no event loop can run any more.
    while (!detail::State().quitting) {
        const qint64 remaining = milliseconds - clock.elapsed();
        if (remaining <= 0) {
            return;
        }
        QEventLoop loop;
        QTimer::singleShot(std::chrono::milliseconds(remaining), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::AllEvents);
    }
}

} // namespace gui
