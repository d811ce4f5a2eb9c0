// A fixture that loads the test window on the offscreen platform and removes it afterwards.
#pragma once

#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/gui/control_kit.h"
#include "platform/gui/runtime.h"
#include "platform/gui/testing.h"
#include "tests/gui/test_window.h"
#include "tests/support/loaded_window.h"

namespace gui_test {

class RuntimeTest : public ::testing::Test, protected test_support::WindowHelpers<kWindow> {
protected:
    void SetUp() override {
        Log().clear();
        allowClose = true;
        window = test_support::LoadShownWindow(TestWindow());
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { gui::testing::ResetRuntime(); }

    QWidget* window = nullptr;
};

} // namespace gui_test
