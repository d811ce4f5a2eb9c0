# One INTERFACE target carries the settings every target of the project shares.
add_library(links_common INTERFACE)
target_compile_features(links_common INTERFACE cxx_std_20)
# One include root: every include names its file's path from the project root
# ("platform/core/text.h", "tests/support/list_window.h").
target_include_directories(links_common INTERFACE ${PROJECT_SOURCE_DIR})
# Plain ISO C++: -std=c++20, not gnu++20.
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(links_common INTERFACE -Wall -Wextra -Wpedantic
  -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-qual -Wshadow)
if(LINKS_WERROR)
  target_compile_options(links_common INTERFACE -Werror)
endif()
# Every conversion between bytes and QString has to name its encoding.
target_compile_definitions(links_common INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY)
if(LINKS_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(links_common INTERFACE ${_san})
  target_link_options(links_common INTERFACE ${_san})
endif()
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
