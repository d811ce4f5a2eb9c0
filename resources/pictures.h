// The window's pictures, compiled into the program: each is the exact bytes of an image file.
#pragma once

#include <cstdint>
#include <span>

namespace resources {

/// The skin's background: a progressive JPEG of 1366 x 768 followed by one line-feed byte.
std::span<const std::uint8_t> BackgroundPicture();

/// The window icon: a Windows .ico file with 16, 32, 48 and 128 px images.
std::span<const std::uint8_t> WindowIcon();

enum class TitleButton { Minimise, Maximise, Restore, Close };
enum class ButtonState { Normal, Hover, Pressed };

/// A title-bar button's 30 x 30 PNG in the given state; empty for a value outside the enums.
std::span<const std::uint8_t> TitleButtonPicture(TitleButton button, ButtonState state);

}  // namespace resources
