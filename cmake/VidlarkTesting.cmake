# Test executables labelled `asan` are also built by this target, which the
# sanitizer build (make test-asan) builds and runs.
add_custom_target(asan-tests)

# vidlark_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>])
#
# One GoogleTest executable per folder of tests; each test case becomes its own
# CTest entry, discovered when ctest runs (not at build time) to keep builds fast.
# Tests run headless and against a private home folder unless they set one.
function(vidlark_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(labels unit)
  if(ARG_LABELS)
    set(labels ${ARG_LABELS})
  endif()
  if("asan" IN_LIST labels)
    add_dependencies(asan-tests ${name})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      LABELS "${labels}"
      TIMEOUT 300
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VIDLARK_DISPLAY=headless;VIDLARK_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
