// LinkWindow loaded as the program loads it on the offscreen platform, its service address set to
// a test link service on 127.0.0.1: the ground for the commands that press "提取".
#pragma once

#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/link_window.h"
#include "tests/fixtures/link_test_service.h"
#include "platform/gui/control_kit.h"
#include "platform/gui/runtime.h"
#include "platform/gui/testing.h"
#include "tests/support/list_window.h"
#include "tests/support/loaded_window.h"

namespace app_test {

class LinkCommandTest : public ::testing::Test, protected test_support::ListHelpers<app::kLinkWindow, app::kLinkList> {
protected:
    void SetUp() override {
        service = std::make_unique<fixtures::LinkTestService>();
        ASSERT_EQ(setenv("LINK_SERVICE_BASE_ADDRESS", service->BaseAddress().c_str(), 1), 0);
        ASSERT_NE(test_support::LoadShownWindow(app::LinkWindowDefinition()), nullptr);
        list = UnitWidget<QTreeView>(app::kLinkList);
        ASSERT_NE(list, nullptr);
    }

    void TearDown() override {
        gui::testing::ResetRuntime();
        unsetenv("LINK_SERVICE_BASE_ADDRESS");
    }

    /// Clicks "提取" as a user does; the handler has run when this returns.
    static void Press() {
        auto* button = UnitWidget<QPushButton>(app::kExtractButton);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    /// What LinksKeyLabel shows (GBK bytes).
    static std::string Label() { return UnitText(app::kLinksKeyLabel); }

    std::unique_ptr<fixtures::LinkTestService> service;
    QTreeView* list = nullptr;
};

} // namespace app_test
