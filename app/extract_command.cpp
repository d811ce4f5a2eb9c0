// The extract command: a press of "提取" asks the link service and lists the direct links.
#include <cstdint>
#include <optional>
#include <utility>

#include "app/answer_reading.h"
#include "app/link_service.h"
#include "app/link_window.h"
#include "platform/core/text.h"
#include "platform/gui/control_kit.h"
#include "platform/gui/runtime.h"
#include "platform/http/http_read_file.h"
#include "regex/regex_object.h"

namespace app {
namespace {

// A missing result reaches the window as the empty text, so the unit shows nothing.
core::Text PresentOrEmpty(core::Text text) { return text.IsMissing() ? core::Text::Empty() : std::move(text); }

} // namespace

void OnExtractClicked() {
    std::optional<regex::RegexObject> regexObject(std::in_place);
    gui::exui_shanchuquanbu_SuperlistboxEx(kLinkWindow, kLinkList);

    core::Text requestAddress;
    {
        const core::Text shareUrl = gui::ReadUnitText(kLinkWindow, kShareUrlEdit, gui::kPropertyText);
        const core::Text password = gui::ReadUnitText(kLinkWindow, kPasswordEdit, gui::kPropertyText);
        const core::Text baseAddress = LinkServiceBaseAddress();
        requestAddress = core::JoinTexts(
            {baseAddress.Bytes(), "/sharelinks?shareurl=", shareUrl.Bytes(), "&pass=", password.Bytes()});
    }

    AnswerReading reading = ReadAnswer(*regexObject, http::HttpReadFile(requestAddress));
    // The engine's copy of the links text and its matches go before the first row is made, so
    // that they never stand beside the rows.
    regexObject.reset();

    // Written on every press, before any row, so the label never keeps an earlier answer's name.
    gui::WriteUnitProperty(kLinkWindow, kLinksKeyLabel, gui::kPropertyText, PresentOrEmpty(std::move(reading.name)));

    for (core::Text& link : reading.links) {
        const std::int32_t row = gui::exui_jiaruxiangmu_SuperlistboxEx(kLinkWindow, kLinkList);
        gui::exui_zhiwenben_SuperlistboxEx(kLinkWindow, kLinkList, row, kNumberColumn,
                                           PresentOrEmpty(core::ToText(row)));
        // The cell takes the link over: no second copy of it is made.
        gui::exui_zhiwenben_SuperlistboxEx(kLinkWindow, kLinkList, row, kLinkColumn, PresentOrEmpty(std::move(link)));
    }
    gui::exui_zhixuanzhong_SuperlistboxEx(kLinkWindow, kLinkList, 1, true);
}

} // namespace app
