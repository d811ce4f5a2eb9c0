// HttpReadFile against the test link service on 127.0.0.1: the exact bytes of the request,
// what each kind of answer gives, the redirects it follows and the proxies it takes, and the
// addresses and failures that send or give nothing.
#include "platform/http/http_read_file.h"

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/http/redirect_chain.h"
#include "tests/fixtures/forwarding_proxy.h"
#include "tests/fixtures/link_test_service.h"
#include "tests/support/case_name.h"

namespace {

using namespace std::chrono_literals;
using fixtures::Answer;
using fixtures::LinkTestService;

// Short enough that a stalled service ends a test in about a second.
const http::HttpReadOptions kTestTimeouts{2000ms, 1s};

core::ByteArray Bytes(std::string_view bytes) { return core::ByteArray(bytes.data(), bytes.size()); }

core::ByteArray Expected(const std::optional<std::string>& bytes) {
    return bytes ? Bytes(*bytes) : core::ByteArray();
}

std::string Describe(const core::ByteArray& bytes) {
    return bytes.IsMissing() ? std::string("<missing>") : "\"" + std::string(bytes.View()) + "\"";
}

std::string ExpectedRequest(const std::string& target, std::uint16_t port) {
    return "GET " + target + " HTTP/1.0\r\n" +
           "Host: 127.0.0.1:" + std::to_string(port) + "\r\n" +
           "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n" +
           "Accept: */*\r\n" +
           "\r\n";
}

// ---- The request as it reaches the service -------------------------------------------------

struct RequestCase {
    const char* name;
    std::string shareUrl;
    std::string password;
    std::string target;  // exactly what the service must receive
};

void PrintTo(const RequestCase& c, std::ostream* out) { *out << c.name; }

class RequestBytesTest : public ::testing::TestWithParam<RequestCase> {
protected:
    LinkTestService service;
};

TEST_P(RequestBytesTest, SendsExactlyTheExpectedRequest) {
    const RequestCase& c = GetParam();
    service.SetAnswer(Answer::Body(200, "ok"));
    const std::string address =
        service.BaseAddress() + "/sharelinks?shareurl=" + c.shareUrl + "&pass=" + c.password;

    const core::ByteArray body = http::HttpReadFile(core::Text(address), kTestTimeouts);

    ASSERT_TRUE(service.WaitForRequests(1, 5s));
    const std::vector<std::string> requests = service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], ExpectedRequest(c.target, service.Port()));
    EXPECT_EQ(body, Bytes("ok")) << Describe(body);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, RequestBytesTest,
    ::testing::Values(
        RequestCase{"BothEmpty", "", "", "/sharelinks?shareurl=&pass="},
        RequestCase{"PlainValues", "https://pan.baidu.com/s/1AbC", "x9k2",
                    "/sharelinks?shareurl=https://pan.baidu.com/s/1AbC&pass=x9k2"},
        RequestCase{"ShareAddressWithItsOwnQuery", "https://pan.baidu.com/s/1AbC?pwd=x9k2", "x9k2",
                    "/sharelinks?shareurl=https://pan.baidu.com/s/1AbC?pwd=x9k2&pass=x9k2"},
        RequestCase{"SpacesKeptAndEncoded", "  a b ", " p ", "/sharelinks?shareurl=%20%20a%20b%20&pass=%20p%20"},
        RequestCase{"HashInShareAddressEndsTarget", "a#b", "p", "/sharelinks?shareurl=a"},
        RequestCase{"HashInPasswordEndsTarget", "a", "p#q&r", "/sharelinks?shareurl=a&pass=p"},
        RequestCase{"AmpersandAndEqualsKeepTheirMeaning", "a&x=1", "p=q",
                    "/sharelinks?shareurl=a&x=1&pass=p=q"},
        RequestCase{"PercentEscapesUnchanged", "%41%2f%zz100%", "%25", "/sharelinks?shareurl=%41%2f%zz100%&pass=%25"},
        RequestCase{"CrLfNeverBecomesAHeader", "a\r\nX-Injected: 1\r\n", "p\r\n\r\nGET / HTTP/1.0",
                    "/sharelinks?shareurl=a%0D%0AX-Injected:%201%0D%0A&pass=p%0D%0A%0D%0AGET%20/%20HTTP/1.0"},
        RequestCase{"OtherControlBytesEncoded", "\x01\t\x1f\x7f", "\x0b",
                    "/sharelinks?shareurl=%01%09%1F%7F&pass=%0B"},
        RequestCase{"GbkBytesEncodedAsTheyAre", "\xB0\xD9\xB6\xC8", "\xC3\xDC\xC2\xEB",
                    "/sharelinks?shareurl=%B0%D9%B6%C8&pass=%C3%DC%C2%EB"},
        RequestCase{"GbkTrailByteInAsciiRangeStaysRaw", "\x81\x40\x81\x5C", "p",
                    "/sharelinks?shareurl=%81@%81\\&pass=p"},
        RequestCase{"OtherPrintableBytesRaw", "a\"<>^`{|}'!$()*+,;:@[]~", "p",
                    "/sharelinks?shareurl=a\"<>^`{|}'!$()*+,;:@[]~&pass=p"}),
    test_support::CaseName);

// ---- What each kind of answer gives --------------------------------------------------------

struct AnswerCase {
    const char* name;
    Answer answer;
    std::optional<std::string> result;  // nullopt: a missing ByteArray
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

Answer WithHeader(Answer answer, std::string header) {
    answer.extraHeaders.push_back(std::move(header));
    return answer;
}

const std::string kBinaryBody("{\"links\":\0\xff\xfe\r\n\x80", 15);
const std::string kLargeBody = [] {
    std::string body(1 << 20, '\0');
    for (std::size_t i = 0; i < body.size(); ++i) {
        body[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    }
    return body;
}();

class AnswerTest : public ::testing::TestWithParam<AnswerCase> {
protected:
    LinkTestService service;
};

TEST_P(AnswerTest, GivesTheBodyThatArrived) {
    const AnswerCase& c = GetParam();
    service.SetAnswer(c.answer);

    const core::ByteArray body =
        http::HttpReadFile(core::Text(service.BaseAddress() + "/sharelinks?shareurl=a&pass=b"), kTestTimeouts);

    EXPECT_EQ(body, Expected(c.result)) << Describe(body).substr(0, 200);
    EXPECT_EQ(service.Requests().size(), 1u) << "one request, no retry";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerTest,
    ::testing::Values(
        AnswerCase{"BinaryBodyExactIncludingZeroByte", Answer::Body(200, kBinaryBody), kBinaryBody},
        AnswerCase{"LargeBodyInManyPieces", Answer::Body(200, kLargeBody), kLargeBody},
        AnswerCase{"NotFoundBodyIsTheResult", Answer::Body(404, "<html>404</html>"), "<html>404</html>"},
        AnswerCase{"ServerErrorBodyIsTheResult", Answer::Body(500, "oops"), "oops"},
        // Without a place to go, a redirect status is an answer like any other.
        AnswerCase{"RedirectWithoutLocationIsTheAnswer", Answer::Body(302, "no location"), "no location"},
        AnswerCase{"RedirectWithEmptyLocationIsTheAnswer", WithHeader(Answer::Body(301, "empty"), "Location: "),
                   "empty"},
        AnswerCase{"ContentEncodingNotDecoded", WithHeader(Answer::Body(200, "not gzip"), "Content-Encoding: gzip"),
                   "not gzip"},
        AnswerCase{"BodyWithoutLengthReadToClose", Answer::BodyWithoutLength("read to the close"), "read to the close"},
        AnswerCase{"CutOffGivesThePartThatCame", Answer::CutOff("0123456789", 4), "0123"},
        AnswerCase{"SlowAnswerStillArrives", Answer::Slow(300ms, "late"), "late"},
        AnswerCase{"StallMidBodyGivesThePartThatCame", Answer::StallMidBody("0123456789", 1, 60s), "0"},
        AnswerCase{"EmptyBodyIsMissing", Answer::Body(200, ""), std::nullopt},
        AnswerCase{"EmptyErrorBodyIsMissing", Answer::Body(500, ""), std::nullopt},
        AnswerCase{"CutOffBeforeAnyBodyByteIsMissing", Answer::CutOff("0123", 0), std::nullopt},
        AnswerCase{"CloseWithoutAnswerIsMissing", Answer::CloseWithoutAnswer(), std::nullopt},
        AnswerCase{"NeverAnswersIsMissing", Answer::Slow(60s, "never"), std::nullopt}),
    test_support::CaseName);

// ---- The body limit --------------------------------------------------------------------------

// Low enough to reach with small bodies; not a multiple of the pieces the body arrives in.
constexpr std::size_t kTestBodyLimit = 100'003;

struct BodyLimitCase {
    const char* name;
    Answer answer;
    std::size_t kept;             // how many leading bytes of the answer's body are the result
    bool sizedFromLength = false; // the answer announces its length: the buffer takes just that
};

void PrintTo(const BodyLimitCase& c, std::ostream* out) { *out << c.name; }

// A body that never ends, 64 KiB at a time: only the limit (or the time-out) ends the read.
Answer Endless() {
    return Answer::Streamed([] {
        return [](std::string& piece) {
            piece.assign(std::size_t{1} << 16, 'x');
            return true;
        };
    });
}

class BodyLimitTest : public ::testing::TestWithParam<BodyLimitCase> {
protected:
    LinkTestService service;
};

// malloc may round a block up by less than this (glibc's chunks below its mmap threshold).
constexpr std::size_t kMallocRounding = 32;

// The size of the block that holds the body: the buffer's capacity, as malloc gave it.
std::size_t BlockSize(const core::ByteArray& body) {
    return body.IsMissing() ? 0 : malloc_usable_size(const_cast<std::uint8_t*>(body.Data()));
}

TEST_P(BodyLimitTest, KeepsNoMoreThanTheLimit) {
    const BodyLimitCase& c = GetParam();
    service.SetAnswer(c.answer);
    http::HttpReadOptions options = kTestTimeouts;
    options.bodyLimit = kTestBodyLimit;

    const core::ByteArray body =
        http::HttpReadFile(core::Text(service.BaseAddress() + "/sharelinks?shareurl=a&pass=b"), options);

    const std::string expected = c.answer.streamedBody ? std::string(c.kept, 'x') : c.answer.body.substr(0, c.kept);
    EXPECT_EQ(body, Bytes(expected)) << Describe(body).substr(0, 200);
    EXPECT_EQ(service.Requests().size(), 1u);
    // A buffer only grows, so its last size is the largest it had while reading: never beyond
    // the limit and the one byte that would show it was passed.
    EXPECT_LE(BlockSize(body), kTestBodyLimit + 1 + kMallocRounding);
    if (c.sizedFromLength) {
        EXPECT_LT(BlockSize(body), c.kept + kMallocRounding);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, BodyLimitTest,
    ::testing::Values(
        BodyLimitCase{"WellUnderTheLimitUnchanged", Answer::Body(200, kLargeBody.substr(0, 70'000)), 70'000, true},
        BodyLimitCase{"UnderTheLimitUnchanged", Answer::Body(200, kLargeBody.substr(0, kTestBodyLimit - 1)),
                      kTestBodyLimit - 1, true},
        BodyLimitCase{"AtTheLimitUnchanged", Answer::Body(200, kLargeBody.substr(0, kTestBodyLimit)), kTestBodyLimit,
                      true},
        BodyLimitCase{"BeyondTheLimitCutThere", Answer::Body(200, kLargeBody), kTestBodyLimit, true},
        BodyLimitCase{"UnderTheLimitWithoutLengthUnchanged",
                      Answer::BodyWithoutLength(kLargeBody.substr(0, kTestBodyLimit - 1)), kTestBodyLimit - 1},
        BodyLimitCase{"AtTheLimitWithoutLengthUnchanged",
                      Answer::BodyWithoutLength(kLargeBody.substr(0, kTestBodyLimit)), kTestBodyLimit},
        BodyLimitCase{"BeyondTheLimitWithoutLengthCutThere", Answer::BodyWithoutLength(kLargeBody), kTestBodyLimit},
        BodyLimitCase{"EndlessBodyCutAtTheLimit", Endless(), kTestBodyLimit}),
    test_support::CaseName);

// ---- Addresses that send nothing -----------------------------------------------------------

struct RefusedAddressCase {
    const char* name;
    std::string address;  // "{base}" stands for the service's base address, "{port}" for its port
};

std::string Fill(std::string pattern, const LinkTestService& service) {
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{base}", service.BaseAddress()},
                                     {"{port}", std::to_string(service.Port())}}) {
        for (auto at = pattern.find(key); at != std::string::npos; at = pattern.find(key)) {
            pattern.replace(at, key.size(), value);
        }
    }
    return pattern;
}

void PrintTo(const RefusedAddressCase& c, std::ostream* out) { *out << c.name; }

class RefusedAddressTest : public ::testing::TestWithParam<RefusedAddressCase> {
protected:
    LinkTestService service;
};

TEST_P(RefusedAddressTest, SendsNothingAndGivesMissing) {
    service.SetAnswer(Answer::Body(200, "answer"));

    const core::ByteArray body = http::HttpReadFile(core::Text(Fill(GetParam().address, service)), kTestTimeouts);
    EXPECT_TRUE(body.IsMissing()) << Describe(body);

    // The service takes connections in order, so once a later probe has arrived, any earlier
    // connection would have been counted.
    ASSERT_EQ(http::HttpReadFile(core::Text(service.BaseAddress() + "/probe"), kTestTimeouts), Bytes("answer"));
    EXPECT_EQ(service.ConnectionCount(), 1u);
    const std::vector<std::string> requests = service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(fixtures::RequestTarget(requests[0]), "/probe");
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, RefusedAddressTest,
    ::testing::Values(RefusedAddressCase{"Empty", ""},
                      RefusedAddressCase{"OnlyAFragment", "#{base}/sharelinks?shareurl=&pass="},
                      RefusedAddressCase{"NoScheme", "127.0.0.1:{port}/sharelinks?shareurl=&pass="},
                      RefusedAddressCase{"NotAnAddress", "not an address"},
                      RefusedAddressCase{"OtherScheme", "ftp://127.0.0.1:{port}/sharelinks"},
                      RefusedAddressCase{"FileScheme", "file:///etc/hostname"},
                      RefusedAddressCase{"NoHost", "http:///sharelinks?shareurl=&pass="},
                      RefusedAddressCase{"PortOutOfRange", "http://127.0.0.1:99999/sharelinks"},
                      RefusedAddressCase{"SpaceInHost", "http://127.0.0.1 :{port}/sharelinks"}),
    test_support::CaseName);

TEST(HttpReadFileAddress, MissingAddressGivesMissing) {
    EXPECT_TRUE(http::HttpReadFile(core::Text(), kTestTimeouts).IsMissing());
    EXPECT_TRUE(http::HttpReadFile(core::Text()).IsMissing());
}

// ---- Redirects -------------------------------------------------------------------------------

const std::string kFirstTarget = "/sharelinks?shareurl=a&pass=b";

using AnswersByTarget = std::map<std::string, Answer>;

// kFirstTarget, then `redirects` times a 302 to "/hop/N", then `last`.
AnswersByTarget Chain(int redirects, const Answer& last) {
    AnswersByTarget answers;
    std::string target = kFirstTarget;
    for (int hop = 1; hop <= redirects; ++hop) {
        const std::string next = "/hop/" + std::to_string(hop);
        answers[target] = Answer::Redirect(302, next, "the body of redirect " + std::to_string(hop));
        target = next;
    }
    answers[target] = last;
    return answers;
}

struct RedirectCase {
    const char* name;
    AnswersByTarget answers;           // by request target; "{port}" in a header is the service's
    std::optional<std::string> result; // nullopt: a missing ByteArray
    std::vector<std::string> targets;  // the targets requested, in order
    std::size_t bodyLimit = http::kBodyLimit;
};

void PrintTo(const RedirectCase& c, std::ostream* out) { *out << c.name; }

class RedirectTest : public ::testing::TestWithParam<RedirectCase> {
protected:
    // Answers each target as the row says, and any other with a 404.
    void Serve(AnswersByTarget answers) {
        service.SetAnswerFunction([this, answers = std::move(answers)](const std::string& request) {
            const auto found = answers.find(fixtures::RequestTarget(request));
            if (found == answers.end()) {
                return Answer::Body(404, "no such target");
            }
            Answer answer = found->second;
            for (std::string& header : answer.extraHeaders) {
                header = Fill(header, service);
            }
            return answer;
        });
    }

    LinkTestService service;
};

TEST_P(RedirectTest, FollowsWithTheSameRequestWithinTheRules) {
    const RedirectCase& c = GetParam();
    Serve(c.answers);
    http::HttpReadOptions options = kTestTimeouts;
    options.bodyLimit = c.bodyLimit;

    const core::ByteArray body = http::HttpReadFile(core::Text(service.BaseAddress() + kFirstTarget), options);

    EXPECT_EQ(body, Expected(c.result)) << Describe(body).substr(0, 200);
    // Every request of the chain is the first one's GET, byte for byte but for its target.
    std::vector<std::string> expectedRequests;
    for (const std::string& target : c.targets) {
        expectedRequests.push_back(ExpectedRequest(target, service.Port()));
    }
    EXPECT_EQ(service.Requests(), expectedRequests);
}

INSTANTIATE_TEST_SUITE_P(
    Redirects, RedirectTest,
    ::testing::Values(
        RedirectCase{"FoundToAnotherPath",
                     {{kFirstTarget, Answer::Redirect(302, "/moved?x=1", "the redirect's own body")},
                      {"/moved?x=1", Answer::Body(200, "final")}},
                     "final",
                     {kFirstTarget, "/moved?x=1"}},
        RedirectCase{"EveryRedirectStatusFollowedAsTheSameGet",
                     {{kFirstTarget, Answer::Redirect(301, "/a", "301")},
                      {"/a", Answer::Redirect(303, "/b", "303")},
                      {"/b", Answer::Redirect(307, "/c", "307")},
                      {"/c", Answer::Redirect(308, "/d", "308")},
                      {"/d", Answer::Body(200, "final")}},
                     "final",
                     {kFirstTarget, "/a", "/b", "/c", "/d"}},
        RedirectCase{"AbsoluteLocation",
                     {{kFirstTarget, Answer::Redirect(302, "http://127.0.0.1:{port}/moved", "")},
                      {"/moved", Answer::Body(200, "final")}},
                     "final",
                     {kFirstTarget, "/moved"}},
        RedirectCase{"FiveRedirectsFollowed", Chain(5, Answer::Body(200, "final")), "final",
                     {kFirstTarget, "/hop/1", "/hop/2", "/hop/3", "/hop/4", "/hop/5"}},
        // The sixth redirect is not followed, and its body is not the answer.
        RedirectCase{"SixRedirectsGiveNothing", Chain(6, Answer::Body(200, "final")), std::nullopt,
                     {kFirstTarget, "/hop/1", "/hop/2", "/hop/3", "/hop/4", "/hop/5"}},
        RedirectCase{"LoopGivesNothing",
                     {{kFirstTarget, Answer::Redirect(302, kFirstTarget, "around again")}},
                     std::nullopt,
                     std::vector<std::string>(6, kFirstTarget)},
        RedirectCase{"ToFtpRefused", {{kFirstTarget, Answer::Redirect(302, "ftp://127.0.0.1:{port}/f", "ftp")}},
                     std::nullopt, {kFirstTarget}},
        RedirectCase{"ToFileRefused", {{kFirstTarget, Answer::Redirect(302, "file:///etc/hostname", "file")}},
                     std::nullopt, {kFirstTarget}},
        // A redirect's body is never read, so it counts nothing against the limit; the final
        // answer's body is cut there.
        RedirectCase{"LargeRedirectBodyNotKept",
                     {{kFirstTarget, Answer::Redirect(302, "/moved", kLargeBody)},
                      {"/moved", Answer::Body(200, "final")}},
                     "final",
                     {kFirstTarget, "/moved"},
                     kTestBodyLimit},
        RedirectCase{"FinalBodyCutAtTheLimit",
                     {{kFirstTarget, Answer::Redirect(302, "/moved", "")}, {"/moved", Answer::Body(200, kLargeBody)}},
                     kLargeBody.substr(0, kTestBodyLimit),
                     {kFirstTarget, "/moved"},
                     kTestBodyLimit},
        RedirectCase{"StallInTheFinalAnswerCutsIt",
                     {{kFirstTarget, Answer::Redirect(302, "/moved", "")},
                      {"/moved", Answer::StallMidBody("0123456789", 4, 60s)}},
                     "0123",
                     {kFirstTarget, "/moved"}}),
    test_support::CaseName);

// Each answer comes within the time-out of the whole request, but the chain does not.
TEST(HttpReadFileRedirects, TotalTimeOutCoversTheWholeChain) {
    LinkTestService service;
    service.SetAnswerFunction([](const std::string& request) {
        Answer answer = fixtures::RequestTarget(request) == kFirstTarget ? Answer::Redirect(302, "/moved", "")
                                                                         : Answer::Body(200, "final");
        answer.delayBeforeAnswer = 800ms;
        return answer;
    });
    http::HttpReadOptions options = kTestTimeouts;
    options.totalTimeout = 1200ms;

    const core::ByteArray body = http::HttpReadFile(core::Text(service.BaseAddress() + kFirstTarget), options);

    EXPECT_TRUE(body.IsMissing()) << Describe(body);
    const std::vector<std::string> requests = service.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(fixtures::RequestTarget(requests[1]), "/moved");
}

// The test service has no TLS, so no chain here can reach https: the rule against going back
// to http is checked where it is decided, on the schemes libcurl names for each request.
struct SchemeChainCase {
    const char* name;
    std::vector<std::string> schemes;      // of the chain's requests, in order
    std::optional<std::size_t> refusedAt;  // the request that is not sent, if any
};

void PrintTo(const SchemeChainCase& c, std::ostream* out) { *out << c.name; }

class RedirectChainTest : public ::testing::TestWithParam<SchemeChainCase> {};

TEST_P(RedirectChainTest, NeverGoesBackFromHttpsToHttp) {
    const SchemeChainCase& c = GetParam();
    http::RedirectChain chain;
    std::optional<std::size_t> refusedAt;
    for (std::size_t i = 0; i < c.schemes.size() && !refusedAt; ++i) {
        if (!chain.Admit(c.schemes[i])) {
            refusedAt = i;
        }
    }
    EXPECT_EQ(refusedAt, c.refusedAt);
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, RedirectChainTest,
    ::testing::Values(SchemeChainCase{"HttpThroughout", {"HTTP", "HTTP", "HTTP"}, std::nullopt},
                      SchemeChainCase{"UpToHttps", {"HTTP", "HTTPS", "HTTPS"}, std::nullopt},
                      SchemeChainCase{"HttpsThroughout", {"HTTPS", "HTTPS"}, std::nullopt},
                      SchemeChainCase{"HttpsDownToHttp", {"HTTPS", "HTTP"}, 1},
                      SchemeChainCase{"UpToHttpsAndDownAgain", {"HTTP", "HTTPS", "HTTP"}, 2},
                      SchemeChainCase{"LowerCaseNames", {"http", "https", "http"}, 2},
                      SchemeChainCase{"NoSchemeAfterHttps", {"HTTPS", ""}, 1}),
    test_support::CaseName);

// ---- No connection -------------------------------------------------------------------------

TEST(HttpReadFileConnection, RefusedConnectionGivesMissing) {
    const std::uint16_t port = fixtures::ClosedLoopbackPort();
    const std::string address = "http://127.0.0.1:" + std::to_string(port) + "/sharelinks?shareurl=&pass=";
    EXPECT_TRUE(http::HttpReadFile(core::Text(address), kTestTimeouts).IsMissing());
}

// A connection attempt to a port whose accept queue is full gets no reply to its SYN, as on a
// network that drops it: only the connect time-out ends the wait.
TEST(HttpReadFileConnection, ConnectThatNeverCompletesGivesMissingAtTheConnectTimeout) {
    const fixtures::UniqueFd listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_GE(listener.Get(), 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener.Get(), 0), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::vector<fixtures::UniqueFd> fillers;
    for (int i = 0; i < 4; ++i) {
        fillers.emplace_back(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        connect(fillers.back().Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    const std::string target =
        "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/sharelinks?shareurl=&pass=";

    // The stall limit stays at its default: only the connect time-out can end this in time.
    http::HttpReadOptions options;
    options.connectTimeout = 1000ms;
    EXPECT_TRUE(http::HttpReadFile(core::Text(target), options).IsMissing());
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// ---- Proxies -----------------------------------------------------------------------------------

struct ProxyCase {
    const char* name;
    const char* scheme; // of the address asked
    // Variables set for the request; "{proxy}" is the forwarding proxy's address, "{dead}" one
    // where nothing listens.
    std::vector<std::pair<const char*, std::string>> environment;
    // The request line the proxy receives ("{port}" the service's port); "" when none goes there.
    std::string proxyRequestLine;
};

void PrintTo(const ProxyCase& c, std::ostream* out) { *out << c.name; }

class ProxyTest : public ::testing::TestWithParam<ProxyCase> {
protected:
    LinkTestService service;
    LinkTestService proxy;
};

TEST_P(ProxyTest, TakesTheProxyThatTheEnvironmentNames) {
    const ProxyCase& c = GetParam();
    service.SetAnswer(Answer::Body(200, "from the service"));
    proxy.SetAnswerFunction(fixtures::ForwardedAnswer);
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    for (const auto& [name, value] : c.environment) {
        std::string filled = value;
        for (const auto& [key, address] :
             {std::pair<std::string, std::string>{"{proxy}", proxy.BaseAddress()},
              {"{dead}", "http://127.0.0.1:" + std::to_string(fixtures::ClosedLoopbackPort())}}) {
            if (filled == key) {
                filled = address;
            }
        }
        environment.push_back(std::make_unique<ScopedEnvironment>(name, filled));
    }
    const std::string address =
        std::string(c.scheme) + "://127.0.0.1:" + std::to_string(service.Port()) + "/sharelinks?shareurl=a&pass=b";

    const core::ByteArray body = http::HttpReadFile(core::Text(address), kTestTimeouts);

    const std::vector<std::string> proxied = proxy.Requests();
    if (c.proxyRequestLine.empty()) {
        EXPECT_EQ(proxy.ConnectionCount(), 0u);
    } else {
        ASSERT_EQ(proxied.size(), 1u);
        EXPECT_EQ(proxied[0].substr(0, proxied[0].find("\r\n")), Fill(c.proxyRequestLine, service));
    }
    if (std::string_view(c.scheme) == "https") {
        // Nothing here speaks TLS: all this shows is where the request went.
        EXPECT_TRUE(body.IsMissing()) << Describe(body);
        EXPECT_EQ(service.ConnectionCount(), 0u);
    } else {
        // Straight or through the proxy, the service receives the request of a direct exchange.
        EXPECT_EQ(body, Bytes("from the service")) << Describe(body);
        EXPECT_EQ(service.Requests(),
                  std::vector<std::string>{ExpectedRequest("/sharelinks?shareurl=a&pass=b", service.Port())});
    }
}

const std::string kProxiedGet = "GET http://127.0.0.1:{port}/sharelinks?shareurl=a&pass=b HTTP/1.0";

INSTANTIATE_TEST_SUITE_P(
    Environment, ProxyTest,
    ::testing::Values(
        ProxyCase{"NoneSetGoesStraight", "http", {}, ""},
        ProxyCase{"HttpProxy", "http", {{"http_proxy", "{proxy}"}}, kProxiedGet},
        // libcurl reads http_proxy in lower case only.
        ProxyCase{"UpperCaseHttpProxyIgnored", "http", {{"HTTP_PROXY", "{proxy}"}}, ""},
        ProxyCase{"AllProxy", "http", {{"all_proxy", "{proxy}"}}, kProxiedGet},
        ProxyCase{"UpperCaseAllProxy", "http", {{"ALL_PROXY", "{proxy}"}}, kProxiedGet},
        ProxyCase{"HttpProxyBeforeAllProxy", "http", {{"http_proxy", "{proxy}"}, {"all_proxy", "{dead}"}},
                  kProxiedGet},
        ProxyCase{"HttpsProxyNotForHttp", "http", {{"https_proxy", "{proxy}"}, {"HTTPS_PROXY", "{proxy}"}}, ""},
        ProxyCase{"HttpsProxyForHttps", "https", {{"https_proxy", "{proxy}"}}, "CONNECT 127.0.0.1:{port} HTTP/1.1"},
        ProxyCase{"UpperCaseHttpsProxyForHttps", "https", {{"HTTPS_PROXY", "{proxy}"}},
                  "CONNECT 127.0.0.1:{port} HTTP/1.1"},
        ProxyCase{"NoProxyGoesStraight", "http", {{"http_proxy", "{proxy}"}, {"no_proxy", "127.0.0.1"}}, ""},
        ProxyCase{"UpperCaseNoProxyGoesStraight", "http", {{"http_proxy", "{proxy}"}, {"NO_PROXY", "127.0.0.1"}},
                  ""},
        ProxyCase{"NoProxyForAnotherHost", "http", {{"http_proxy", "{proxy}"}, {"no_proxy", "links.example"}},
                  kProxiedGet}),
    test_support::CaseName);

} // namespace
