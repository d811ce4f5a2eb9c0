# Writes a C++ source that holds one file's bytes as a constant array, behind a function.
# cmake -DINPUT=<file> -DOUTPUT=<source.cpp> -DFUNCTION=<name> -P embed-file.cmake
foreach(variable INPUT OUTPUT FUNCTION)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "embed-file.cmake needs -D${variable}=...")
  endif()
endforeach()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
if(hex_length EQUAL 0)
  # A zero-length array is not C++; no picture is empty anyway.
  message(FATAL_ERROR "${INPUT} is empty")
endif()
math(EXPR byte_count "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes a line; CMake's regular expressions have no {n}.
string(REPEAT "0x..," 16 line_of_bytes)
string(REGEX REPLACE "(${line_of_bytes})" "\\1\n" bytes "${bytes}")
get_filename_component(name "${INPUT}" NAME)

file(WRITE "${OUTPUT}" "// Generated from ${name} by embed-file.cmake; do not edit.
#include <cstdint>
#include <span>

namespace resources::embedded {
namespace {
constexpr std::uint8_t kBytes[${byte_count}] = {
${bytes}
};
}  // namespace

std::span<const std::uint8_t> ${FUNCTION}() { return kBytes; }
}  // namespace resources::embedded
")
