# Has CTest read cmake/TestEnvironment.cmake before the tests of the current folder, from
# whichever build folder it runs.
function(links_use_test_environment)
  set(_environment "${PROJECT_SOURCE_DIR}/cmake/TestEnvironment.cmake")
  get_property(_included DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  if(NOT _environment IN_LIST _included)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_environment}")
  endif()
endfunction()

# links_add_test(NAME name SOURCES ... LIBRARIES ... [LABEL label] [TIMEOUT seconds] [QT_MAIN])
# Builds one GoogleTest program and registers its cases with CTest.
# QT_MAIN links the shared main that creates a QApplication (offscreen unless a display is set).
function(links_add_test)
  cmake_parse_arguments(T "QT_MAIN" "NAME;TIMEOUT;LABEL" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_QT_MAIN)
    target_link_libraries(${T_NAME} PRIVATE links_qt_test_main)
  else()
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
  endif()
  target_link_libraries(${T_NAME} PRIVATE links_common GTest::gtest GTest::gmock ${T_LIBRARIES})
  # One label, the folder's name unless given: `ctest -L gui` runs tests/gui. Only one, because
  # gtest_discover_tests spreads a list of labels over the property's arguments and all but the
  # first would be lost.
  if(NOT T_LABEL)
    get_filename_component(T_LABEL ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS ${T_LABEL})
  links_use_test_environment()
endfunction()
