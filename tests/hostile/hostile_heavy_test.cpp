// Presses of "提取" against the service's largest answers: a 200 MB body, read up to the HTTP
// client's body limit, and a million links, every one of them listed in order. Each takes
// seconds and hundreds of MB.
#include <algorithm>
#include <string>

#include "tests/hostile/hostile_window.h"

namespace {

using fixtures::NumberedLink;
using hostile_test::HostileServiceTest;
using hostile_test::Row;

class HostileHeavyTest : public HostileServiceTest {
protected:
    void ExpectListed(const std::string& name, int count) {
        EXPECT_EQ(Label(), name);
        ASSERT_EQ(RowCount(), count);
        EXPECT_EQ(RowAt(1), Row("1", NumberedLink(1)));
        EXPECT_EQ(RowAt(count / 2), Row(std::to_string(count / 2), NumberedLink(static_cast<std::size_t>(count / 2))));
        EXPECT_EQ(RowAt(count), Row(std::to_string(count), NumberedLink(static_cast<std::size_t>(count))));
        EXPECT_EQ(CurrentRow(), 1);
    }
};

// The first bytes of a streamed answer's body, as its producer makes them.
std::string StreamedPrefix(const fixtures::Answer& answer, std::size_t size) {
    const fixtures::BodyProducer produce = answer.streamedBody();
    std::string body;
    body.reserve(size + (std::size_t{1} << 20));
    bool more = true;
    while (more && body.size() < size) {
        std::string piece;
        more = produce(piece);
        body += piece;
    }
    body.resize(std::min(body.size(), size));
    return body;
}

TEST_F(HostileHeavyTest, BodyOf200MegabytesIsKeptUpToTheLimit) {
    const fixtures::Answer huge = fixtures::HostileAnswer("huge", "").value();
    service->SetAnswer(huge);

    const core::ByteArray body = http::HttpReadFile(core::Text(service->BaseAddress() + "/sharelinks?shareurl=a&pass=b"));

    ASSERT_EQ(body.Size(), http::kBodyLimit);
    EXPECT_TRUE(body.View() == StreamedPrefix(huge, http::kBodyLimit)) << "not the body's first bytes";
}

// Its "]}}" lies beyond the limit: read like a cut-off answer, the name came and no link did.
TEST_F(HostileHeavyTest, BodyOf200MegabytesReadsLikeACutOffAnswer) {
    service->SetAnswer(fixtures::HostileAnswer("huge", "").value());
    Press();
    EXPECT_EQ(Label(), "big.zip");
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(CurrentRow(), 0);
    ExpectStillResponsive();
}

TEST_F(HostileHeavyTest, MillionLinksAreAllListed) {
    service->SetAnswer(fixtures::HostileAnswer("million-links", "").value());
    Press();
    ExpectListed("many.zip", 1'000'000);
    ExpectStillResponsive();
}

} // namespace
