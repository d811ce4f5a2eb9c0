// A fixture that loads the test window on the offscreen platform and removes it afterwards.
#pragma once

#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/gui/control_kit.h"
#include "platform/gui/runtime.h"
#include "platform/gui/testing.h"
#include "tests/gui/test_window.h"

namespace gui_test {

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log().clear();
        allowClose = true;
        const gui::WindowDefinition definition = TestWindow();
        gui::InitializeRuntime({&definition, 1});
        gui::LoadStartupWindow(kWindow);
        window = gui::testing::FindWindowWidget(kWindow);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void TearDown() override { gui::testing::ResetRuntime(); }

    template <typename Widget>
    Widget* UnitWidget(gui::UnitId unit) {
        return qobject_cast<Widget*>(gui::testing::FindUnitWidget(kWindow, unit));
    }

    QWidget* window = nullptr;
};

} // namespace gui_test
