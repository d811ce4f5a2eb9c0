// The extract command's regex work over a links text of 10,000 quoted links (about 1 MB of
// GBK): RegexObject::Create with "(.*?)" and SubmatchText for every match, against the same
// work done directly (GBK to UTF-16 with iconv once, one PCRE2 JIT global scan, each group back
// to GBK with iconv). Prints the ratio of the two; the goal is at most 1.3.
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <malloc.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include "regex/regex_object.h"
#include "platform/regex_engine/regex_engine.h"

namespace {

constexpr int kLinks = 10'000;
const char* const kPattern = "\"(.*?)\"";

// Quoted links joined by commas; every link has a Chinese file name (GBK) like the service's.
const std::string& LinksText() {
    static const std::string text = [] {
        std::string joined;
        char number[16];
        for (int i = 0; i < kLinks; ++i) {
            std::snprintf(number, sizeof number, "%05d", i);
            if (i > 0) {
                joined += ',';
            }
            joined += "\"https://d.pcs.baidu.com/file/0123456789abcdef0123456789abcdef?fid=";
            joined += number;
            joined += "&dstime=1700000000&rt=sh&sign=FDtAERV-DCb740ccc5511e5e8fedcff06b081203&fn=";
            joined += "\xCE\xC4\xBC\xFE"; // 文件
            joined += number;
            joined += ".zip\"";
        }
        return joined;
    }();
    return text;
}

void RegexObjectRun(benchmark::State& state) {
    const core::Text links(LinksText());
    const core::Text pattern(kPattern);
    std::size_t bytes = 0;
    for (auto _ : state) {
        regex::RegexObject object;
        object.Create(pattern, links);
        const std::int32_t count = object.MatchCount();
        for (std::int32_t i = 1; i <= count; ++i) {
            bytes += object.SubmatchText(i, 1).Bytes().size();
        }
        if (count != kLinks) {
            state.SkipWithError("wrong number of matches");
        }
    }
    benchmark::DoNotOptimize(bytes);
}

struct IconvClose {
    void operator()(void* handle) const { iconv_close(static_cast<iconv_t>(handle)); }
};
using Iconv = std::unique_ptr<void, IconvClose>;

std::size_t Convert(iconv_t converter, const char* input, std::size_t size, char* output, std::size_t room) {
    char* in = const_cast<char*>(input);
    char* out = output;
    std::size_t outLeft = room;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    iconv(converter, &in, &size, &out, &outLeft);
    return room - outLeft;
}

void DirectRun(benchmark::State& state) {
    const std::string& links = LinksText();
    const Iconv toUtf16(iconv_open("UTF-16LE", "CP936"));
    const Iconv toGbk(iconv_open("CP936", "UTF-16LE"));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::u16string subject(links.size(), u'\0');
        subject.resize(Convert(static_cast<iconv_t>(toUtf16.get()), links.data(), links.size(),
                               reinterpret_cast<char*>(subject.data()), subject.size() * 2) / 2);

        const std::u16string pattern(kPattern, kPattern + 7);
        int error = 0;
        PCRE2_SIZE offset = 0;
        pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR16>(pattern.data()), pattern.size(),
                                         PCRE2_UTF | PCRE2_CASELESS | PCRE2_MULTILINE, &error, &offset, nullptr);
        pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
        pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
        const PCRE2_SIZE* pairs = pcre2_get_ovector_pointer(data);
        std::size_t count = 0;
        PCRE2_SIZE start = 0;
        while (pcre2_jit_match(code, reinterpret_cast<PCRE2_SPTR16>(subject.data()), subject.size(), start, 0, data,
                               nullptr) > 0) {
            const std::size_t units = pairs[3] - pairs[2];
            std::string text(units * 2, '\0');
            text.resize(Convert(static_cast<iconv_t>(toGbk.get()), reinterpret_cast<const char*>(subject.data() + pairs[2]),
                                units * 2, text.data(), text.size()));
            bytes += text.size();
            ++count;
            start = pairs[1];
        }
        pcre2_match_data_free(data);
        pcre2_code_free(code);
        if (count != kLinks) {
            state.SkipWithError("wrong number of matches");
        }
    }
    benchmark::DoNotOptimize(bytes);
}

BENCHMARK(RegexObjectRun)->Unit(benchmark::kMillisecond)->Repetitions(10);
BENCHMARK(DirectRun)->Unit(benchmark::kMillisecond)->Repetitions(10);

// Keeps each benchmark's best time per iteration over its repetitions (the least disturbed by
// other work on the machine) so that the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                const double time = run.GetAdjustedRealTime();
                auto [at, added] = times.emplace(run.run_name.function_name, time);
                if (!added && time < at->second) {
                    at->second = time;
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    // Keep freed memory in the process: otherwise each megabyte-sized block comes fresh from the
    // kernel, and page faults (costly and erratic on virtual machines) swamp both sides.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    regex_engine::RegisterEngineClass();
    // Interleave the repetitions of the two sides so that load from elsewhere hits both alike.
    std::vector<char*> arguments(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave.data());
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.times.count("RegexObjectRun") && reporter.times.count("DirectRun")) {
        std::printf("RegexObject / direct: %.2f (goal: at most 1.30)\n",
                    reporter.times["RegexObjectRun"] / reporter.times["DirectRun"]);
    }
    benchmark::Shutdown();
    return 0;
}
