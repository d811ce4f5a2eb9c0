# Has CTest read cmake/TestEnvironment.cmake before the tests of the current folder, from
# whichever build folder it runs.
function(links_use_test_environment)
  set(_environment "${PROJECT_SOURCE_DIR}/cmake/TestEnvironment.cmake")
  get_property(_included DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  if(NOT _environment IN_LIST _included)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_environment}")
  endif()
endfunction()

# links_add_test(NAME name SOURCES ... LIBRARIES ... [LABELS ...] [QT_MAIN])
# Builds one GoogleTest program and registers its cases with CTest.
# QT_MAIN links the shared main that creates a QApplication (offscreen unless a display is set).
function(links_add_test)
  cmake_parse_arguments(T "QT_MAIN" "NAME;TIMEOUT" "SOURCES;LIBRARIES;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_QT_MAIN)
    target_link_libraries(${T_NAME} PRIVATE links_qt_test_main)
  else()
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
  endif()
  target_link_libraries(${T_NAME} PRIVATE links_common GTest::gtest GTest::gmock ${T_LIBRARIES})
  # Every test also carries its folder's name as a label: `ctest -L gui` runs tests/gui.
  get_filename_component(_folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  list(APPEND T_LABELS ${_folder})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
  links_use_test_environment()
endfunction()
