# Test executables labelled `asan` are built by this target, which the
# sanitizer build (make test-asan) builds and runs. They run in that tree
# alone: there they check everything they check here and memory, undefined
# behaviour and the rows' index guard besides, and building and running them
# twice cost CI a seventh of its time. In the other tree they are left out of
# the build and their tests are disabled (`make test-unit` leaves them out);
# the libraries they test are built and used there by every other test.
add_custom_target(asan-tests)
function(vidlark_sanitized_tree_only)
  if(NOT VIDLARK_SANITIZE)
    get_property(targets TARGET asan-tests PROPERTY MANUALLY_ADDED_DEPENDENCIES)
    set_target_properties(${targets} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()
cmake_language(DEFER CALL vidlark_sanitized_tree_only)

# How long ctest lets a test run: the limits given below suit a busy shared
# machine, and a slower one raises them all by one factor from the
# environment, VIDLARK_TEST_TIME_FACTOR (2, or 1.5), read each time the
# tree is configured (`make test` configures every time).
set(vidlark_time_factor "$ENV{VIDLARK_TEST_TIME_FACTOR}")
if(vidlark_time_factor STREQUAL "")
  set(vidlark_time_factor 1)
endif()
if(NOT vidlark_time_factor MATCHES "^0*([0-9]+)(\\.([0-9]*))?$")
  message(FATAL_ERROR "VIDLARK_TEST_TIME_FACTOR is \"${vidlark_time_factor}\": it takes a number, as 2 or 1.5")
endif()
set(vidlark_whole ${CMAKE_MATCH_1})
string(SUBSTRING "${CMAKE_MATCH_3}00" 0 2 vidlark_hundredths)
math(EXPR VIDLARK_TEST_TIME_HUNDREDTHS "${vidlark_whole} * 100 + ${vidlark_hundredths}")
if(VIDLARK_TEST_TIME_HUNDREDTHS LESS 1)
  message(FATAL_ERROR "VIDLARK_TEST_TIME_FACTOR is \"${vidlark_time_factor}\": it must be above 0")
endif()
# What the tree's limits were scaled by (scripts/ci-under-load configures
# again when it differs).
set(VIDLARK_TEST_TIME_FACTOR_CONFIGURED "${vidlark_time_factor}" CACHE INTERNAL "")

# vidlark_test_limit(<seconds> <tests...>)
#
# The tests' time limit: <seconds> times the factor above, given to ctest
# and handed to each test in VIDLARK_TEST_TIMEOUT (seconds), so that its
# waits give up only when that time is nearly spent (testing/Waits.h).
# Every test gets one, after its other properties (it adds to ENVIRONMENT).
# The reference tools a test runs (ImageMagick and whatever else runs on
# OpenMP) run on one thread: theirs spin, and on a busy machine threads
# that spin starve each other.
function(vidlark_test_limit seconds)
  math(EXPR scaled "(${seconds} * ${VIDLARK_TEST_TIME_HUNDREDTHS} + 99) / 100")
  set_property(TEST ${ARGN} PROPERTY TIMEOUT ${scaled})
  set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT "VIDLARK_TEST_TIMEOUT=${scaled};MAGICK_THREAD_LIMIT=1;OMP_NUM_THREADS=1")
  set_property(GLOBAL APPEND PROPERTY VIDLARK_LIMITED_TESTS ${ARGN})
  if(NOT VIDLARK_SANITIZE)
    foreach(test ${ARGN})
      get_property(labels TEST ${test} PROPERTY LABELS)
      if("asan" IN_LIST labels)
        set_property(TEST ${test} PROPERTY DISABLED ON)
      endif()
    endforeach()
  endif()
endfunction()

# Once all folders are read: a test without its limit fails the configure.
function(vidlark_check_test_limits)
  get_property(limited GLOBAL PROPERTY VIDLARK_LIMITED_TESTS)
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(tests DIRECTORY ${dir} PROPERTY TESTS)
    foreach(test ${tests})
      if(NOT test IN_LIST limited)
        message(FATAL_ERROR "The test ${test} (${dir}) has no time limit: give it one with vidlark_test_limit()")
      endif()
    endforeach()
  endwhile()
endfunction()
cmake_language(DEFER CALL vidlark_check_test_limits)

# vidlark_test_build_options(<target>)
#
# How every test executable compiles. Test code only drives the code under
# test, which keeps its own optimisation: compiled without optimisation, a
# test file takes a third of the time. Test files are small beside the
# headers they include: compiled eight to a unit, they parse those headers
# an eighth as often (also in a tree configured without unity builds).
# The GoogleTest, Qt Core and standard headers nearly every test unit
# includes are parsed once, into a header precompiled by a stub program
# built the way the tests are (the compiler takes a precompiled header only
# from a compile with the same code-generation flags and the same macros
# that its headers test).
function(vidlark_test_build_options target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  target_compile_options(${target} PRIVATE -O0 -Winvalid-pch)
  # Most tests get _REENTRANT from the libraries they link (threads); the
  # system headers test it, so all of them and the header agree on it.
  target_compile_definitions(${target} PRIVATE _REENTRANT)
  if(NOT target STREQUAL vidlark_test_headers)
    target_precompile_headers(${target} REUSE_FROM vidlark_test_headers)
  endif()
endfunction()

add_executable(vidlark_test_headers ${PROJECT_SOURCE_DIR}/cmake/TestHeaders.cpp)
target_link_libraries(vidlark_test_headers PRIVATE Qt6::Core GTest::gtest GTest::gmock GTest::gtest_main)
target_precompile_headers(vidlark_test_headers PRIVATE
  <gtest/gtest.h> <gmock/gmock.h>
  <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap> <QString> <QStringList>
  <QTemporaryDir> <QVariant>
  <algorithm> <chrono> <cstdint> <cstring> <functional> <map> <memory> <optional> <string> <vector>)
vidlark_test_build_options(vidlark_test_headers)

# vidlark_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>] [SHARDS <n>])
#
# One GoogleTest executable per folder of tests, run by ctest in shards of
# about twenty cases (GoogleTest's own sharding): a process per case would
# spend more time starting (above all under the sanitizers) than testing,
# and one process per executable would leave the long ones alone at the end.
# Tests run headless and against a private home folder unless they set one.
# `ctest -R <name>` runs an executable's shards; the executable itself takes
# --gtest_filter for single cases. SHARDS sets the number of shards where
# the count misleads: a parameterised case that is long for each value.
function(vidlark_add_test name)
  cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  vidlark_test_build_options(${name})
  set(labels unit)
  if(ARG_LABELS)
    set(labels ${ARG_LABELS})
  endif()
  if("asan" IN_LIST labels)
    add_dependencies(asan-tests ${name})
  endif()
  # The number of cases, counted from the sources (a parameterised case
  # counts once: close enough to size the shards).
  set(cases 0)
  foreach(src ${ARG_SOURCES})
    file(STRINGS ${src} found REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST)[ \t]*\\(")
    list(LENGTH found n)
    math(EXPR cases "${cases} + ${n}")
  endforeach()
  math(EXPR shards "(${cases} + 19) / 20")
  if(ARG_SHARDS)
    set(shards ${ARG_SHARDS})
  endif()
  if(shards LESS 1)
    set(shards 1)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    set(test ${name})
    if(shards GREATER 1)
      set(test ${name}/${i})
    endif()
    add_test(NAME ${test} COMMAND ${name})
    set_tests_properties(${test} PROPERTIES
      LABELS "${labels}"
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i};QT_QPA_PLATFORM=offscreen;VIDLARK_DISPLAY=headless;VIDLARK_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    vidlark_test_limit(1200 ${test})
  endforeach()
endfunction()

# vidlark_add_qt_test(<name> SOURCES <files...> LIBS <targets...> [SHOTS <macro>] [SCREEN <w>x<h>] [TIMEOUT <s>])
#
# A test program on the qt display (testing/QtScreen.h), run under a private
# X server (1280x1024 unless SCREEN says otherwise), twice: on the bare
# server (<name>) and under a window manager (<name>_wm, label `wm`;
# testing/run-openbox.sh), as a desktop user has one. With SHOTS, the macro
# names the folder for its screenshots (shots/ in the build folder). Each
# run may take TIMEOUT seconds (600 unless given): a guard against a hang,
# never a verdict on speed, so it leaves a run on a busy shared machine
# several times what it takes on a quiet one (scaled: vidlark_test_limit).
function(vidlark_add_qt_test name)
  cmake_parse_arguments(ARG "" "SHOTS;SCREEN;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SCREEN)
    set(ARG_SCREEN 1280x1024)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  find_package(Qt6 REQUIRED COMPONENTS Gui Test)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} plat_display Qt6::Gui Qt6::Test GTest::gtest GTest::gtest_main)
  vidlark_test_build_options(${name})
  if(ARG_SHOTS)
    file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/shots)
    target_compile_definitions(${name} PRIVATE ${ARG_SHOTS}="${CMAKE_CURRENT_BINARY_DIR}/shots")
  endif()
  add_test(NAME ${name} COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/run-xvfb.sh ${ARG_SCREEN} $<TARGET_FILE:${name}>)
  add_test(NAME ${name}_wm COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/run-xvfb.sh ${ARG_SCREEN}
    sh ${PROJECT_SOURCE_DIR}/testing/run-openbox.sh $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES LABELS "unit;xvfb")
  set_tests_properties(${name}_wm PROPERTIES LABELS "unit;xvfb;wm")
  set_tests_properties(${name} ${name}_wm PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;VIDLARK_DISPLAY=qt")
  vidlark_test_limit(${ARG_TIMEOUT} ${name} ${name}_wm)
endfunction()

# vidlark_headers_test(<name> FOLDER <folder> LIBS <targets...>)
#
# One translation unit including every header below the folder (tests/,
# fuzz/ and artwork/ left out), compiled with the build: headers that clash
# when one program uses them together (a name defined twice) break the
# build here, not in the first window that needs them all.
function(vidlark_headers_test name)
  cmake_parse_arguments(ARG "" "FOLDER" "LIBS" ${ARGN})
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${ARG_FOLDER}/*.h)
  list(FILTER headers EXCLUDE REGEX "/(tests|fuzz|artwork)/")
  list(SORT headers)
  set(text "// Generated by vidlark_headers_test: every header of ${ARG_FOLDER}/ in one unit.\n")
  foreach(header ${headers})
    string(APPEND text "#include \"${header}\"\n")
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp CONTENT "${text}" @ONLY)
  add_library(${name} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

# vidlark_folder_library(<name> [SHARED] [RECURSE] [EXCLUDE <folders...>] LIBS <targets...>)
#
# A library made of every .cpp file of the current folder (with RECURSE, of
# its subfolders too), leaving out tests/ folders and the subfolders named in
# EXCLUDE (tools with targets of their own). Folders with tests get their
# tests through vidlark_test_folders().
function(vidlark_folder_library name)
  cmake_parse_arguments(ARG "SHARED;RECURSE" "" "LIBS;EXCLUDE" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  list(FILTER sources EXCLUDE REGEX "/(tests|fuzz)/")
  foreach(folder ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${folder}/")
  endforeach()
  set(type STATIC)
  if(ARG_SHARED)
    set(type SHARED)
  endif()
  add_library(${name} ${type} ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# vidlark_test_folders(<prefix> LIBS <targets...> [LABELS <labels...>])
#
# Every tests/ folder below the current one becomes one test executable,
# named <prefix>_<path>_tests. A tests/ folder with its own CMakeLists.txt
# (special libraries, fixtures) is added as a subdirectory instead.
function(vidlark_test_folders prefix)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB_RECURSE candidates LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(dir ${candidates})
    if(IS_DIRECTORY ${dir} AND dir MATCHES "/tests$")
      if(EXISTS ${dir}/CMakeLists.txt)
        add_subdirectory(${dir})
        continue()
      endif()
      file(GLOB tests CONFIGURE_DEPENDS ${dir}/*.cpp)
      if(NOT tests)
        continue()
      endif()
      file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${dir})
      string(REPLACE "/" "_" rel ${rel})
      string(REGEX REPLACE "_tests$" "" rel ${rel})
      set(target ${prefix}_tests)
      if(NOT rel STREQUAL "tests")
        set(target ${prefix}_${rel}_tests)
      endif()
      if(ARG_LABELS)
        vidlark_add_test(${target} SOURCES ${tests} LIBS ${ARG_LIBS} LABELS ${ARG_LABELS})
      else()
        vidlark_add_test(${target} SOURCES ${tests} LIBS ${ARG_LIBS})
      endif()
    endif()
  endforeach()
endfunction()

# vidlark_add_fuzz_test(<name> CORPUS <dir> SOURCES <files...> [LIBS <files...>] [RUNS <n>])
#
# A libFuzzer target built with clang from the given sources (the main build
# may use another compiler) and run by ctest (label `fuzz`): the inputs that
# ever failed, kept in the folder beside the corpus named like it with
# "regressions" for "corpus" (corpus -> regressions, png_corpus ->
# png_regressions), then RUNS executions (default 50000) from the corpus
# with a fixed seed, so a commit always gives the same result. `make fuzz`
# runs the same targets open-ended (cmake/run-fuzz.sh). Left out when
# clang++ is missing.
function(vidlark_add_fuzz_test name)
  cmake_parse_arguments(ARG "" "CORPUS;RUNS" "SOURCES;LIBS" ${ARGN})
  find_program(VIDLARK_CLANGXX clang++)
  if(NOT VIDLARK_CLANGXX)
    message(STATUS "clang++ not found: the fuzz test ${name} is left out")
    return()
  endif()
  if(NOT ARG_RUNS)
    set(ARG_RUNS 50000)
  endif()
  string(REGEX REPLACE "corpus$" "regressions" regressions ${ARG_CORPUS})
  set(includes "${PROJECT_SOURCE_DIR};$<TARGET_PROPERTY:Qt6::Core,INTERFACE_INCLUDE_DIRECTORIES>")
  set(libs "$<TARGET_LINKER_FILE:Qt6::Core>;${ARG_LIBS}")
  add_test(NAME ${name}
    COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/run-fuzz.sh ${name} ${CMAKE_CURRENT_BINARY_DIR}/${name}
      ${ARG_RUNS} ${ARG_CORPUS} ${regressions} "${includes}" "${libs}" ${ARG_SOURCES})
  # The test compiles its target before the bounded run: on a busy machine
  # the compile alone may take minutes. `make fuzz` raises the limit by the
  # time it fuzzes for.
  set(VIDLARK_FUZZ_TIMEOUT 1800 CACHE STRING "Seconds a fuzz test may take, its compile included")
  set_tests_properties(${name} PROPERTIES LABELS fuzz PROCESSORS 2)
  vidlark_test_limit(${VIDLARK_FUZZ_TIMEOUT} ${name})
endfunction()

# vidlark_gdi_fuzz_inputs(<sources var> <libs var>)
#
# For fuzz targets that stand on the GDI layer: its sources and the
# runtime's, and the flags and libraries they need (FreeType, fontconfig,
# libjpeg).
function(vidlark_gdi_fuzz_inputs sources_var libs_var)
  find_package(Freetype REQUIRED)
  find_package(Fontconfig REQUIRED)
  find_package(JPEG REQUIRED)
  file(GLOB gdi_sources ${PROJECT_SOURCE_DIR}/platform/gdi/*.cpp)
  file(GLOB runtime_sources ${PROJECT_SOURCE_DIR}/platform/runtime/*.cpp)
  set(flags)
  foreach(dir ${FREETYPE_INCLUDE_DIRS} ${Fontconfig_INCLUDE_DIRS} ${JPEG_INCLUDE_DIRS})
    list(APPEND flags -I${dir})
  endforeach()
  set(${sources_var} ${gdi_sources} ${runtime_sources} PARENT_SCOPE)
  set(${libs_var} ${flags} ${FREETYPE_LIBRARIES} ${Fontconfig_LIBRARIES} ${JPEG_LIBRARIES} PARENT_SCOPE)
endfunction()

# vidlark_layer_checks(<name> [OUTSIDE <folders...>] LAYERS <layers...>
#                      PLANTED <folder> NAMED <regex> NOT_NAMED <regex>)
#
# Two tests of the current folder's includes (cmake/CheckLayers.cmake):
# <name>_layers holds every file of the folder to LAYERS, each a folder and
# the folders it may include ("." for the folder as one layer), with the
# project's OUTSIDE folders and the tests' helpers (testing/, from tests
# alone) besides; <name>_layer_refusals holds the planted folder PLANTED of
# cmake/tests/layers to the very same rules, and passes when the check's
# words match NAMED and nothing matches NOT_NAMED.
function(vidlark_layer_checks name)
  cmake_parse_arguments(ARG "" "PLANTED;NAMED;NOT_NAMED" "OUTSIDE;LAYERS" ${ARGN})
  list(JOIN ARG_OUTSIDE " " outside)
  set(check ${CMAKE_COMMAND} "-DOUTSIDE=${outside} testing" -DTESTS_ONLY=testing)
  set(script -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake ${ARG_LAYERS})
  add_test(NAME ${name}_layers
    COMMAND ${check} -DROOT=${CMAKE_CURRENT_SOURCE_DIR} -DINCLUDE_PATH=${PROJECT_SOURCE_DIR} ${script})
  add_test(NAME ${name}_layer_refusals
    COMMAND ${check} -DROOT=${PROJECT_SOURCE_DIR}/cmake/tests/layers/${ARG_PLANTED} ${script})
  set_tests_properties(${name}_layers PROPERTIES LABELS unit)
  set_tests_properties(${name}_layer_refusals PROPERTIES LABELS unit
    PASS_REGULAR_EXPRESSION "${ARG_NAMED}" FAIL_REGULAR_EXPRESSION "${ARG_NOT_NAMED}")
  vidlark_test_limit(600 ${name}_layers ${name}_layer_refusals)
endfunction()
