// The real LinkWindow on the offscreen platform against the test link service in its hostile
// modes: a press of "提取", what the window then shows, and whether it still answers.
#pragma once

#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/link_window.h"
#include "tests/fixtures/link_test_service.h"
#include "platform/gui/control_kit.h"
#include "platform/gui/runtime.h"
#include "platform/gui/testing.h"
#include "platform/http/http_read_file.h"
#include "tests/support/link_command_fixture.h"
#include "tests/support/list_window.h"

namespace hostile_test {

using test_support::NumberedRows;
using test_support::Row;

class HostileServiceTest : public app_test::LinkCommandTest {
protected:
    void TearDown() override {
        http::SetDefaultHttpReadOptions(http::HttpReadOptions{});
        LinkCommandTest::TearDown();
    }

    /// The window still answers after a press: a zero timer fires, and a press against a good
    /// answer replaces whatever the hostile one left with its own two rows.
    void ExpectStillResponsive() {
        bool fired = false;
        QTimer::singleShot(0, list, [&fired] { fired = true; });
        EXPECT_TRUE(QTest::qWaitFor([&fired] { return fired; }, 5000));

        service->SetAnswer(fixtures::Answer::Body(200, R"({"links":{"ok.zip":["http://h/ok1","http://h/ok2"]}})"));
        Press();
        EXPECT_EQ(Label(), "ok.zip");
        EXPECT_THAT(Rows(), ::testing::ElementsAre(Row("1", "http://h/ok1"), Row("2", "http://h/ok2")));
        EXPECT_EQ(CurrentRow(), 1);
    }
};

} // namespace hostile_test
