// Utf8ToGbk against one direct glibc iconv UTF-8 -> CP936 pass over the same 10 MB answer, and
// TextBetween over a 10 MB text whose markers stand at its end.
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/text.h"
#include "text/code_page_conversion.h"
#include "text/text_between.h"

namespace {

constexpr std::size_t kAnswerSize = 10 * 1024 * 1024;

// A link service answer of about 10 MB: one key, then links of ASCII addresses with Chinese
// file names in them.
std::string MakeUtf8Answer() {
    const std::string name = "\xE6\x96\x87\xE4\xBB\xB6"; // 文件
    const std::string words[] = {
        "\xE8\xA7\x86\xE9\xA2\x91\xE5\x90\x88\xE9\x9B\x86",             // 视频合集
        "\xE5\xAD\xA6\xE4\xB9\xA0\xE8\xB5\x84\xE6\x96\x99",             // 学习资料
        "\xE9\x9F\xB3\xE4\xB9\x90",                                     // 音乐
        "\xE7\x85\xA7\xE7\x89\x87\xE5\xA4\x87\xE4\xBB\xBD\xE4\xB8\x80", // 照片备份一
    };
    std::string answer = "{\"links\":{\"" + name + "\":[";
    for (int i = 0; answer.size() < kAnswerSize - 200; ++i) {
        answer += "\"http://d.pcs.example.com/file/" + std::to_string(i * 7919) + "?fid=" +
                  std::to_string(i) + "&name=" + words[i % 4] + "_" + std::to_string(i) + ".zip\",";
    }
    answer += "\"http://d.pcs.example.com/last\"]}}";
    return answer;
}

// One direct pass of glibc iconv; the output room is made once, outside the timing.
std::size_t IconvUtf8ToCp936(const std::string& input, std::string& output) {
    iconv_t converter = iconv_open("CP936", "UTF-8");
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    return output.size() - outLeft;
}

void Utf8ToGbkAgainstIconv(benchmark::State& state) {
    const core::Text answer(MakeUtf8Answer());
    const std::string answerBytes(answer.Bytes());
    std::string iconvOutput(answerBytes.size() * 2, '\0');
    double iconvSeconds = 0;
    double ownSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::size_t written = IconvUtf8ToCp936(answerBytes, iconvOutput);
        const auto middle = std::chrono::steady_clock::now();
        const core::Text gbk = text::Utf8ToGbk(answer);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(written);
        benchmark::DoNotOptimize(gbk.CStr());
        const double own = std::chrono::duration<double>(end - middle).count();
        iconvSeconds += std::chrono::duration<double>(middle - start).count();
        ownSeconds += own;
        state.SetIterationTime(own);
        if (static_cast<std::size_t>(gbk.Length()) != written ||
            std::memcmp(gbk.CStr(), iconvOutput.data(), written) != 0) {
            state.SkipWithError("Utf8ToGbk and iconv disagree");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * answerBytes.size()));
    state.counters["iconv_MBps"] = answerBytes.size() * static_cast<double>(state.iterations()) / iconvSeconds / 1e6;
    state.counters["ratio_to_iconv"] = ownSeconds / iconvSeconds; // goal: at most 2.0
}
BENCHMARK(Utf8ToGbkAgainstIconv)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void TextBetweenMarkersAtEnd(benchmark::State& state) {
    const core::Text answer = text::Utf8ToGbk(core::Text(MakeUtf8Answer()));
    // Everything but the end: the key's markers and the links' markers appear only at the end.
    const std::string body(answer.Bytes().substr(20, answer.Bytes().size() - 60));
    std::string gbk;
    for (const char byte : body) {
        if (byte != '[' && byte != ']') {
            gbk.push_back(byte);
        }
    }
    gbk += "{\"links\":{\"K\":[\"L1\",\"L2\"]}}";
    const core::Text text(gbk);
    const core::Text left("\":[");
    const core::Text right("]}}");
    for (auto _ : state) {
        const core::Text piece = text::TextBetween(text, left, right);
        if (piece.Bytes() != "\"L1\",\"L2\"") {
            state.SkipWithError("wrong piece");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * gbk.size())); // goal: 1 GB/s
}
BENCHMARK(TextBetweenMarkersAtEnd)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // On the project's virtual machines the first touch of a fresh page costs about 3 ms per MB,
    // more than the conversion itself; blocks this large would come fresh from mmap each time.
    // Keeping freed blocks in the heap measures both sides on reused memory.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
