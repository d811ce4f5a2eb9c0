// A press of "提取" from the click to the rows listed, against the test link service on
// loopback, and the same work done directly with libcurl, iconv, PCRE2 and a plain Qt model;
// then the reading of the answer alone (ReadAnswer) against its direct part. Prints the two
// ratios the extract command is held to at the end, and how the reading alone compares. The
// hostile shapes (hostile_shapes.cpp) each press once in a child process of this program.
#define PCRE2_CODE_UNIT_WIDTH 16

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QAbstractTableModel>
#include <QTest>
#include <QTreeView>

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <iconv.h>
#include <pcre2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/answer_reading.h"
#include "bench/extract/hostile_shapes.h"
#include "app/link_window.h"
#include "tests/fixtures/link_test_service.h"
#include "platform/gui/runtime.h"
#include "platform/gui/testing.h"
#include "regex/regex_object.h"
#include "platform/regex_engine/regex_engine.h"
#include "tests/support/loaded_window.h"

namespace {

constexpr const char* kPressName = "ExtractPress";
constexpr const char* kDirectName = "DirectLibraries";
constexpr const char* kReadName = "ReadAnswer";
constexpr const char* kReadDirectName = "ReadDirectly";

fixtures::LinkTestService& Service() {
    static fixtures::LinkTestService service;
    return service;
}

// Each size's answer is made once; the service hands the same body to every request.
const std::string& BodyWithLinks(std::int64_t count) {
    static std::map<std::int64_t, std::string> bodies;
    auto [place, made] = bodies.try_emplace(count);
    if (made) {
        place->second = fixtures::ShareLinksBody("a.zip", static_cast<int>(count), Service().Port());
    }
    return place->second;
}

void AnswerWithLinks(std::int64_t count) { Service().SetAnswer(fixtures::Answer::Body(200, BodyWithLinks(count))); }

// ---- The press, through the real window ------------------------------------------------------

using LinkWindow = test_support::WindowHelpers<app::kLinkWindow>;

QPushButton* ExtractButton() {
    static QPushButton* button = [] {
        if (test_support::LoadShownWindow(app::LinkWindowDefinition()) == nullptr) {
            std::fputs("the window was not shown\n", stderr);
        }
        return LinkWindow::UnitWidget<QPushButton>(app::kExtractButton);
    }();
    return button;
}

void BM_ExtractPress(benchmark::State& state) {
    AnswerWithLinks(state.range(0));
    QPushButton* button = ExtractButton();
    auto* list = LinkWindow::UnitWidget<QTreeView>(app::kLinkList);
    // The first press of a size grows the memory it reuses later; it is not timed.
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    for (auto _ : state) {
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents(); // the view lays the rows out and paints them
        if (list->model()->rowCount() != state.range(0)) {
            state.SkipWithError("the press did not list every link");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---- The same work, directly -----------------------------------------------------------------

struct CurlCleanup {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
class Iconv {
public:
    Iconv(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Iconv() { iconv_close(handle_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    iconv_t Get() const { return handle_; }

private:
    iconv_t handle_;
};
struct CodeCleanup {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataCleanup {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

std::string Fetch(const std::string& address) {
    std::string body;
    const std::unique_ptr<CURL, CurlCleanup> curl(curl_easy_init());
    curl_easy_setopt(curl.get(), CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_PROXY, "");
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    curl_easy_perform(curl.get());
    return body;
}

std::string Convert(const char* to, const char* from, std::string_view input) {
    const Iconv handle(to, from);
    std::string output(input.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    iconv(handle.Get(), &in, &inLeft, &out, &outLeft);
    output.resize(output.size() - outLeft);
    return output;
}

std::string_view Between(std::string_view text, std::string_view left, std::string_view right) {
    const std::size_t start = text.find(left);
    if (start == std::string_view::npos) {
        return {};
    }
    const std::size_t end = text.find(right, start + left.size());
    return end == std::string_view::npos ? std::string_view() : text.substr(start + left.size(), end - start - left.size());
}

// What a program written straight on Qt would list the links in: a table over a vector.
class LinkTable : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(links_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || role != Qt::DisplayRole) {
            return {};
        }
        return index.column() == 0 ? QVariant(index.row() + 1) : QVariant(links_[static_cast<std::size_t>(index.row())]);
    }
    void Clear() {
        beginResetModel();
        links_.clear();
        endResetModel();
    }
    /// Appends the links in one insertion.
    void Append(std::vector<QString>&& links) {
        const int first = rowCount();
        beginInsertRows({}, first, first + static_cast<int>(links.size()) - 1);
        for (QString& link : links) {
            links_.push_back(std::move(link));
        }
        endInsertRows();
    }

private:
    std::vector<QString> links_;
};

struct DirectWindow {
    LinkTable model;
    QTreeView view;
    QLabel label;
    DirectWindow() {
        view.setModel(&model);
        view.setUniformRowHeights(true);
        view.setRootIsDecorated(false);
        view.resize(696, 376);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view)) {
            std::fputs("the direct view was not shown\n", stderr);
        }
    }
};

// Made on first use and let go of in main, while the QApplication it was made under still
// exists: a static window would be destroyed after it, and crash the program's exit.
std::unique_ptr<DirectWindow>& TheDirectWindow() {
    static std::unique_ptr<DirectWindow> window;
    return window;
}

// The reading done directly: the name and the links as a program written straight on iconv and
// PCRE2 would find them, ready for a Qt model.
struct DirectReading {
    QString name;
    std::vector<QString> links;
};

DirectReading ReadDirectly(std::string_view body) {
    const PCRE2_SPTR16 pattern = reinterpret_cast<PCRE2_SPTR16>(u"\"(.*?)\"");
    // Compiled on every reading, as the press makes a fresh engine each time.
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    const std::unique_ptr<pcre2_code, CodeCleanup> code(pcre2_compile(
        pattern, PCRE2_ZERO_TERMINATED, PCRE2_CASELESS | PCRE2_MULTILINE | PCRE2_UTF, &error, &errorOffset, nullptr));
    pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);
    const std::unique_ptr<pcre2_match_data, MatchDataCleanup> match(
        pcre2_match_data_create_from_pattern(code.get(), nullptr));
    DirectReading reading;
    const std::string gbk = Convert("CP936", "UTF-8", body);
    {
        const std::string wide = Convert("UTF-16LE", "CP936", Between(gbk, "\"links\":{\"", "\":["));
        reading.name = QString::fromStdU16String(
            std::u16string(reinterpret_cast<const char16_t*>(wide.data()), wide.size() / 2));
    }
    const std::string wide = Convert("UTF-16LE", "CP936", Between(gbk, "\":[", "]}}"));
    const auto* subject = reinterpret_cast<PCRE2_SPTR16>(wide.data());
    const PCRE2_SIZE length = wide.size() / 2;
    PCRE2_SIZE offset = 0;
    std::uint32_t options = 0;
    while (offset <= length && pcre2_match(code.get(), subject, length, offset, options, match.get(), nullptr) > 0) {
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match.get());
        reading.links.emplace_back(reinterpret_cast<const QChar*>(subject + ovector[2]),
                                   static_cast<qsizetype>(ovector[3] - ovector[2]));
        offset = ovector[1];
        options = PCRE2_NO_UTF_CHECK;
    }
    return reading;
}

void BM_DirectLibraries(benchmark::State& state) {
    AnswerWithLinks(state.range(0));
    if (!TheDirectWindow()) {
        TheDirectWindow() = std::make_unique<DirectWindow>();
    }
    DirectWindow& window = *TheDirectWindow();
    const std::string address = Service().BaseAddress() + "/sharelinks?shareurl=a&pass=b";

    const auto press = [&] {
        window.model.Clear();
        DirectReading reading = ReadDirectly(Fetch(address));
        window.label.setText(reading.name);
        const auto found = static_cast<std::int64_t>(reading.links.size());
        window.model.Append(std::move(reading.links));
        window.view.setCurrentIndex(window.model.index(0, 0));
        QApplication::processEvents();
        return found;
    };
    press(); // not timed, as for the press through the window
    for (auto _ : state) {
        if (press() != state.range(0)) {
            state.SkipWithError("the direct path did not find every link");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---- The reading alone, from the body's bytes to the name and the links --------------------

void BM_ReadAnswer(benchmark::State& state) {
    regex_engine::RegisterEngineClass(); // also when this runs without the window, which registers it
    const std::string& body = BodyWithLinks(state.range(0));
    for (auto _ : state) {
        state.PauseTiming(); // the body as HttpReadFile hands it over
        core::ByteArray bytes(body.data(), body.size());
        state.ResumeTiming();
        regex::RegexObject regexObject; // the press makes one per press
        const app::AnswerReading reading = app::ReadAnswer(regexObject, std::move(bytes));
        if (static_cast<std::int64_t>(reading.links.size()) != state.range(0)) {
            state.SkipWithError("the reading did not find every link");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ReadDirectly(benchmark::State& state) {
    const std::string& body = BodyWithLinks(state.range(0));
    for (auto _ : state) {
        const DirectReading reading = ReadDirectly(body);
        if (static_cast<std::int64_t>(reading.links.size()) != state.range(0)) {
            state.SkipWithError("the direct reading did not find every link");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ExtractPress)->Name(kPressName)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_DirectLibraries)->Name(kDirectName)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_ReadAnswer)->Name(kReadName)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_ReadDirectly)->Name(kReadDirectName)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);

// Collects the seconds per press and prints the goals against them once every run is in.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
                seconds_[run.run_name.function_name + "/" + run.run_name.args].push_back(
                    run.real_accumulated_time / static_cast<double>(run.iterations));
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        // The median of the repetitions: the machine is shared, and a busy moment hits one of them.
        const auto time = [this](const char* name, int links) {
            const auto found = seconds_.find(std::string(name) + "/" + std::to_string(links));
            if (found == seconds_.end() || found->second.empty()) {
                return 0.0;
            }
            std::vector<double> times = found->second;
            std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
            return times[times.size() / 2];
        };
        const double press1k = time(kPressName, 1000);
        const double direct100k = time(kDirectName, 100000);
        const double press100k = time(kPressName, 100000);
        const double press10k = time(kPressName, 10000);
        const double direct10k = time(kDirectName, 10000);
        if (press1k > 0 && press100k > 0) {
            const double linear = (press100k / 100000) / (press1k / 1000);
            std::printf("time per link, 100,000 against 1,000 links: %.2fx (goal at most 1.30x) %s\n", linear,
                        linear <= 1.3 ? "met" : "MISSED");
        }
        if (press10k > 0 && press100k > 0) {
            std::printf("time per link, 100,000 against 10,000 links: %.2fx\n", (press100k / 100000) / (press10k / 10000));
        }
        if (press100k > 0 && direct100k > 0) {
            std::printf("press against the libraries directly, 100,000 links: %.2fx\n", press100k / direct100k);
        }
        if (press10k > 0 && direct10k > 0) {
            const double overhead = press10k / direct10k;
            std::printf("press against the libraries directly, 10,000 links: %.2fx (goal at most 2.00x) %s\n",
                        overhead, overhead <= 2.0 ? "met" : "MISSED");
        }
        for (const int links : {10000, 100000}) {
            const double read = time(kReadName, links);
            const double readDirect = time(kReadDirectName, links);
            if (read > 0 && readDirect > 0) {
                std::printf("reading alone against its direct part, %d links: %.2fx\n", links, read / readDirect);
            }
        }
    }

private:
    std::map<std::string, std::vector<double>> seconds_;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    setenv("LINK_SERVICE_BASE_ADDRESS", Service().BaseAddress().c_str(), 1);
    // The press honours the user's proxy settings; the test service is reached directly, as
    // the direct side reaches it.
    setenv("no_proxy", "127.0.0.1", 1);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    if (argc > 1 && std::string_view(argv[1]).starts_with(bench_shapes::kShapeOption)) {
        const std::string_view shape = std::string_view(argv[1]).substr(bench_shapes::kShapeOption.size());
        const int code = bench_shapes::PressOneShape(shape, Service(), ExtractButton());
        gui::testing::ResetRuntime();
        curl_global_cleanup();
        return code;
    }
    bench_shapes::RegisterShapeBenchmarks();
    // Repeated and interleaved unless told otherwise, so that the ratios compare like moments.
    std::vector<char*> arguments(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, {repetitions.data(), interleaving.data()});
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    TheDirectWindow().reset();
    gui::testing::ResetRuntime();
    curl_global_cleanup();
    return 0;
}
