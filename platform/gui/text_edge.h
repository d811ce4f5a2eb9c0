// The one place where the system's GBK texts meet Qt's Unicode strings.
#pragma once

#include <QString>

#include <string_view>

#include "platform/core/text.h"

namespace gui::detail {

/// The GBK text as Unicode; a byte GBK lacks becomes one substitute character.
QString ToQString(const core::Text& text);
/// The GBK bytes as Unicode, as for a text of them.
QString ToQString(std::string_view gbk);
/// The Unicode string as GBK; a character GBK lacks becomes GBK's substitute.
core::Text ToText(const QString& string);

} // namespace gui::detail
