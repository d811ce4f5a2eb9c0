// Maps the pictures' public names to the arrays that the build generates from resources/pictures.
#include "resources/pictures.h"

#include <array>
#include <cstddef>

namespace resources {
namespace embedded {
// One function per file, named after it; each is defined in a generated source.
std::span<const std::uint8_t> background_jpg();
std::span<const std::uint8_t> app_ico();
// Each button has three functions, in the order normal, hover and pressed, which is also the order
// of ButtonState's enumerators.
std::span<const std::uint8_t> button_minimise_normal_png();
std::span<const std::uint8_t> button_minimise_hover_png();
std::span<const std::uint8_t> button_minimise_pressed_png();
std::span<const std::uint8_t> button_maximise_normal_png();
std::span<const std::uint8_t> button_maximise_hover_png();
std::span<const std::uint8_t> button_maximise_pressed_png();
std::span<const std::uint8_t> button_restore_normal_png();
std::span<const std::uint8_t> button_restore_hover_png();
std::span<const std::uint8_t> button_restore_pressed_png();
std::span<const std::uint8_t> button_close_normal_png();
std::span<const std::uint8_t> button_close_hover_png();
std::span<const std::uint8_t> button_close_pressed_png();
}  // namespace embedded

std::span<const std::uint8_t> BackgroundPicture() { return embedded::background_jpg(); }

std::span<const std::uint8_t> WindowIcon() { return embedded::app_ico(); }

// The choice is made in a 4 x 3 table of functions, and only the function in the chosen cell is
// called.
std::span<const std::uint8_t> TitleButtonPicture(TitleButton button, ButtonState state) {
    using Picture = std::span<const std::uint8_t> (*)();
    // Rows follow TitleButton, columns ButtonState.
    static constexpr std::array<std::array<Picture, 3>, 4> kPictures{{
        {embedded::button_minimise_normal_png, embedded::button_minimise_hover_png,
         embedded::button_minimise_pressed_png},
        {embedded::button_maximise_normal_png, embedded::button_maximise_hover_png,
         embedded::button_maximise_pressed_png},
        {embedded::button_restore_normal_png, embedded::button_restore_hover_png,
         embedded::button_restore_pressed_png},
        {embedded::button_close_normal_png, embedded::button_close_hover_png,
         embedded::button_close_pressed_png},
    }};
    // Enumerators convert to their declaration order. For example, Restore becomes row 2 and Hover
    // becomes column 1, so (Restore, Hover) calls button_restore_hover_png.
    const auto row = static_cast<std::size_t>(button);
    const auto column = static_cast<std::size_t>(state);
    // A value cast into an enum from outside its range, such as TitleButton(7), would index past
    // the table, so it gets an empty span instead. A negative value becomes a huge index after the
    // size_t cast and is caught here too.
    if (row >= kPictures.size() || column >= kPictures[row].size()) {
        return {};
    }
    return kPictures[row][column]();
}

}  // namespace resources
