// Presses of "提取" against the service's largest answers: a 200 MB body and a million links.
// Each takes seconds and hundreds of MB; the list holds every link, numbered in order.
#include <string>

#include "hostile_window.h"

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

TEST_F(HostileHeavyTest, BodyOf200MegabytesListsItsThousandLinks) {
    service->SetAnswer(fixtures::HostileAnswer("huge", "").value());
    Press();
    ExpectListed("big.zip", 1000);
    ExpectStillResponsive();
}

TEST_F(HostileHeavyTest, MillionLinksAreAllListed) {
    service->SetAnswer(fixtures::HostileAnswer("million-links", "").value());
    Press();
    ExpectListed("many.zip", 1'000'000);
    ExpectStillResponsive();
}

} // namespace
