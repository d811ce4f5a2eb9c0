// Names each row of a parametrised test after the row's `name`, so that a failure says which row.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace test_support {

inline constexpr auto CaseName = [](const auto& info) { return std::string(info.param.name); };

} // namespace test_support
