// The extract command: a press of "提取" asks the link service and lists the direct links.
#include <cstdint>
#include <utility>

#include "app/link_service.h"
#include "app/link_window.h"
#include "core/text.h"
#include "gui/control_kit.h"
#include "gui/runtime.h"
#include "http/http_read_file.h"
#include "regex/regex_object.h"
#include "text/code_page_conversion.h"
#include "text/text_between.h"

namespace app {
namespace {

// The answer is read with exact byte markers and one pattern; there is no JSON reader.
const core::Text kNameStart(R"("links":{")");
const core::Text kNameEnd(R"(":[)");
const core::Text kLinksStart(R"(":[)");
const core::Text kLinksEnd("]}}");
const core::Text kLinkPattern("\"(.*?)\"");

// A missing result reaches the window as the empty text, so the unit shows nothing.
core::Text PresentOrEmpty(core::Text text) { return text.IsMissing() ? core::Text::Empty() : std::move(text); }

} // namespace

void OnExtractClicked() {
    regex::RegexObject regexObject;
    gui::exui_shanchuquanbu_SuperlistboxEx(kLinkWindow, kLinkList);

    core::Text requestAddress;
    {
        const core::Text shareUrl = gui::ReadUnitText(kLinkWindow, kShareUrlEdit, gui::kPropertyText);
        const core::Text password = gui::ReadUnitText(kLinkWindow, kPasswordEdit, gui::kPropertyText);
        const core::Text baseAddress = LinkServiceBaseAddress();
        requestAddress = core::JoinTexts(
            {baseAddress.Bytes(), "/sharelinks?shareurl=", shareUrl.Bytes(), "&pass=", password.Bytes()});
    }

    core::Text answer;
    {
        const core::ByteArray body = http::HttpReadFile(requestAddress);
        answer = text::Utf8ToGbk(core::ToText(body));
    }

    // Written on every press, before any row, so the label never keeps an earlier answer's name.
    gui::WriteUnitProperty(kLinkWindow, kLinksKeyLabel, gui::kPropertyText,
                           PresentOrEmpty(text::TextBetween(answer, kNameStart, kNameEnd)));

    // The first `":[` of the whole answer opens the links, whether or not the name was found.
    const core::Text linksText = text::TextBetween(answer, kLinksStart, kLinksEnd);
    regexObject.Create(kLinkPattern, linksText);
    const std::int32_t count = regexObject.MatchCount();
    for (std::int32_t i = 1; i <= count; ++i) {
        const std::int32_t row = gui::exui_jiaruxiangmu_SuperlistboxEx(kLinkWindow, kLinkList);
        gui::exui_zhiwenben_SuperlistboxEx(kLinkWindow, kLinkList, row, kNumberColumn,
                                           PresentOrEmpty(core::ToText(row)));
        gui::exui_zhiwenben_SuperlistboxEx(kLinkWindow, kLinkList, row, kLinkColumn,
                                           PresentOrEmpty(regexObject.SubmatchText(i, 1)));
    }
    gui::exui_zhixuanzhong_SuperlistboxEx(kLinkWindow, kLinkList, 1, true);
}

} // namespace app
