// One press per hostile shape, each in a child process of the benchmark program: the child
// presses and prints its figures, the parent reports them as a benchmark of its own. The peak is
// the child's own high-water mark (VmHWM), which counts neither the parent nor the pages a fork
// would have shared with it.
#include "bench/extract/hostile_shapes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "app/link_window.h"
#include "platform/gui/runtime.h"
#include "platform/gui/testing.h"
#include "platform/regex_engine/regex_engine.h"

namespace bench_shapes {
namespace {

struct Shape {
    const char* hostile; // the test service's hostile answer, by its name
    const char* label;   // what LinksKeyLabel must show
    int rows;            // the rows the press must list
};

constexpr int kBound = static_cast<int>(regex_engine::kMostMatches);

// A million short links, a million real-looking ones (one more than is listed) in a body near
// the limit, the densest complete answer the limit lets through, one link of 40 MB, and a
// 200 MB body cut at the limit.
constexpr Shape kShapes[] = {
    {"million-links", "many.zip", 1'000'000},
    {"real-links", "real.zip", kBound},
    {"dense", "dense.zip", kBound},
    {"long-link", "long.zip", 1},
    {"huge", "big.zip", 0},
};

const Shape* FindShape(std::string_view name) {
    for (const Shape& shape : kShapes) {
        if (name == shape.hostile) {
            return &shape;
        }
    }
    return nullptr;
}

// The process's peak resident memory in KiB, as /usr/bin/time reports it for a process that
// nothing forked from a large parent.
long PeakResidentKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// Lets the view hear of the rows and lays them out, then paints the list once for certain.
void SettleAndPaint(QTreeView* list) {
    QApplication::processEvents();
    list->viewport()->repaint();
}

double Seconds(const QElapsedTimer& clock) { return static_cast<double>(clock.nsecsElapsed()) / 1e9; }

void BM_HostileShape(benchmark::State& state, const Shape& shape) {
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromUtf8(kShapeOption) + QString::fromLatin1(shape.hostile)});
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit) {
            state.SkipWithError("the child did not end normally");
            break;
        }
        double press = 0;
        double click = 0;
        long peakKib = 0;
        int rows = -1;
        std::istringstream line(child.readAllStandardOutput().toStdString());
        line >> press >> click >> peakKib >> rows;
        if (child.exitCode() != 0) {
            const std::string why = "rows " + std::to_string(rows) + ", expected " + std::to_string(shape.rows) +
                                    "; exit code " + std::to_string(child.exitCode());
            state.SkipWithError(why.c_str());
            break;
        }
        state.SetIterationTime(press);
        state.counters["click_ms"] = click * 1000;
        state.counters["peak_MiB"] = static_cast<double>(peakKib) / 1024;
        state.counters["rows"] = rows;
    }
}

} // namespace

int PressOneShape(std::string_view name, fixtures::LinkTestService& service, QPushButton* extractButton) {
    const Shape* shape = FindShape(name);
    std::optional<fixtures::Answer> answer = fixtures::HostileAnswer(std::string(name), "");
    auto* list = qobject_cast<QTreeView*>(gui::testing::FindUnitWidget(app::kLinkWindow, app::kLinkList));
    if (shape == nullptr || !answer || extractButton == nullptr || list == nullptr) {
        std::fprintf(stderr, "no shape %.*s, or no window\n", static_cast<int>(name.size()), name.data());
        return 2;
    }
    service.SetAnswer(std::move(*answer));
    QApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(extractButton, Qt::LeftButton);
    SettleAndPaint(list);
    const double press = Seconds(clock);
    const int rows = list->model()->rowCount();
    const bool labelShown =
        gui::ReadUnitText(app::kLinkWindow, app::kLinksKeyLabel, gui::kPropertyText).Bytes() == shape->label;

    // The first click on the list gives it the focus, so the whole list is painted again.
    double click = 0;
    if (rows > 0) {
        const QPoint firstRow = list->visualRect(list->model()->index(0, 1)).center();
        clock.restart();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, firstRow);
        SettleAndPaint(list);
        click = Seconds(clock);
    }

    service.SetAnswer(fixtures::Answer::Body(200, R"({"links":{"ok.zip":["http://h/ok1","http://h/ok2"]}})"));
    QTest::mouseClick(extractButton, Qt::LeftButton);
    SettleAndPaint(list);
    const bool nextListed = list->model()->rowCount() == 2;

    std::printf("%.3f %.3f %ld %d\n", press, click, PeakResidentKib(), rows);
    std::fflush(stdout);
    if (!labelShown || !nextListed) {
        std::fprintf(stderr, "%s: label %s, next press %s\n", shape->hostile, labelShown ? "shown" : "WRONG",
                     nextListed ? "listed" : "DID NOT LIST");
    }
    return rows == shape->rows && labelShown && nextListed ? 0 : 1;
}

void RegisterShapeBenchmarks() {
    for (const Shape& shape : kShapes) {
        benchmark::RegisterBenchmark((std::string("HostileShape/") + shape.hostile).c_str(), BM_HostileShape, shape)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(3) // the median of three: a shared machine has busy moments
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace bench_shapes
