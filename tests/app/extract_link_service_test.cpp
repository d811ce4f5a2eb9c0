// The link service's base address: the build's default, overridden by the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/link_service.h"
#include "tests/support/case_name.h"

namespace {

struct SettingCase {
    const char* name;
    std::optional<std::string> environment; // nullopt: the variable is not set
    std::string setting;                    // GBK bytes
};

void PrintTo(const SettingCase& c, std::ostream* out) { *out << c.name; }

class LinkServiceSettingTest : public ::testing::TestWithParam<SettingCase> {};

TEST_P(LinkServiceSettingTest, GivesTheAddressWithoutTrailingSlash) {
    const SettingCase& c = GetParam();
    EXPECT_EQ(app::LinkServiceBaseAddressFrom(c.environment ? c.environment->c_str() : nullptr).Bytes(), c.setting);
}

INSTANTIATE_TEST_SUITE_P(
    Values, LinkServiceSettingTest,
    ::testing::Values(
        SettingCase{"UnsetGivesTheBuildsDefault", std::nullopt, LINK_SERVICE_DEFAULT_BASE_ADDRESS},
        SettingCase{"EmptyGivesTheBuildsDefault", "", LINK_SERVICE_DEFAULT_BASE_ADDRESS},
        SettingCase{"HostAndPort", "http://127.0.0.1:9090", "http://127.0.0.1:9090"},
        SettingCase{"HostWithoutPort", "http://links.example", "http://links.example"},
        SettingCase{"TrailingSlashesDropped", "http://links.example:81//", "http://links.example:81"},
        // The environment is UTF-8; the setting is GBK like every text of the system (域名).
        SettingCase{"NonAsciiHostAsGbk", "http://\xe5\x9f\x9f\xe5\x90\x8d.example", "http://\xd3\xf2\xc3\xfb.example"}),
    test_support::CaseName);

TEST(LinkServiceSetting, EnvironmentOverridesTheDefault) {
    ASSERT_EQ(setenv("LINK_SERVICE_BASE_ADDRESS", "http://127.0.0.1:1/", 1), 0);
    EXPECT_EQ(app::LinkServiceBaseAddress().Bytes(), "http://127.0.0.1:1");
    ASSERT_EQ(unsetenv("LINK_SERVICE_BASE_ADDRESS"), 0);
    EXPECT_EQ(app::LinkServiceBaseAddress().Bytes(), LINK_SERVICE_DEFAULT_BASE_ADDRESS);
}

} // namespace
