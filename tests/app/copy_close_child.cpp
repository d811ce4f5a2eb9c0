// A program for the copy tests: the real program's start-up, a copy of row 1, and the window
// closed one second into the notice's wait. It prints what the end of the program found.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <string>

#include "app/link_window.h"
#include "app/program_entry.h"
#include "platform/gui/control_kit.h"
#include "platform/gui/runtime.h"
#include "platform/gui/testing.h"

namespace {

QElapsedTimer clock;

void Print(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void ReportTheEnd() {
    const auto* status = qobject_cast<QLabel*>(gui::testing::FindUnitWidget(app::kLinkWindow, app::kStatusLabel));
    Print(QStringLiteral("label at the end=") + (status ? status->text() : QStringLiteral("(gone)")));
    Print(QStringLiteral("clipboard at the end=") + QGuiApplication::clipboard()->text());
    Print(QStringLiteral("ended after ms=") + QString::number(clock.elapsed()));
}

void CopyThenClose() {
    for (const char* link : {"http://d/1", "http://d/2"}) {
        const std::int32_t row = gui::exui_jiaruxiangmu_SuperlistboxEx(app::kLinkWindow, app::kLinkList);
        gui::exui_zhiwenben_SuperlistboxEx(app::kLinkWindow, app::kLinkList, row, app::kLinkColumn, core::Text(link));
    }
    gui::exui_zhixuanzhong_SuperlistboxEx(app::kLinkWindow, app::kLinkList, 1, true);
    gui::RegisterEndRoutine(&ReportTheEnd);
    QTimer::singleShot(1000, [] { gui::testing::FindWindowWidget(app::kLinkWindow)->close(); });
    clock.start();
    Print(QStringLiteral("copying"));
    app::OnCopyLinkSelected();
    Print(QStringLiteral("copy returned"));
}

std::int32_t Entry() {
    // Runs from the message loop, once the window is shown.
    QTimer::singleShot(0, &CopyThenClose);
    return app::ProgramEntry();
}

} // namespace

int main(int argc, char** argv) { gui::StartApplication(argc, argv, &Entry); }
