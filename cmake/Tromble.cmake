# Shared build settings and helper functions for every area.

set(TROMBLE_WARNINGS -Wall -Wextra -Wno-unused-parameter)

if(TROMBLE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz build instruments every library for coverage, not only the fuzz targets.
if(TROMBLE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# tromble_library(name [STATIC|SHARED] SOURCES ... LIBS ...)
# A library of one area; its folder's parent is on the include path so that
# headers are included as "area/sub/file.h".
function(tromble_library name)
  cmake_parse_arguments(A "STATIC;SHARED" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  set(kind STATIC)
  if(A_SHARED)
    set(kind SHARED)
  endif()
  add_library(${name} ${kind} ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${TROMBLE_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_LIBS})
endfunction()

# The environment every test runs in: no display, no sound card, scripted dialogs,
# and private per-user folders so that tests never touch the real ones.
set(TROMBLE_TEST_ENV
  "SDL_VIDEODRIVER=dummy"
  "SDL_AUDIODRIVER=dummy"
  "QT_QPA_PLATFORM=offscreen"
  "HOST_DIALOG_ANSWERS=ok"
  "XDG_CONFIG_HOME=${PROJECT_BINARY_DIR}/testhome/config"
  "XDG_DATA_HOME=${PROJECT_BINARY_DIR}/testhome/data"
  "XDG_STATE_HOME=${PROJECT_BINARY_DIR}/testhome/state"
  "XDG_CACHE_HOME=${PROJECT_BINARY_DIR}/testhome/cache"
  "XDG_RUNTIME_DIR=${PROJECT_BINARY_DIR}/testhome/run"
  "TROMBLE_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
  "TROMBLE_BINARY_DIR=${PROJECT_BINARY_DIR}"
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1"
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

# tromble_test(name SOURCES ... LIBS ... [LABELS ...] [TIMEOUT s])
# One GoogleTest program; each of its tests is registered with CTest.
function(tromble_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${A_SOURCES} ${PROJECT_SOURCE_DIR}/tests/test_home.cpp)
  target_compile_options(${name} PRIVATE ${TROMBLE_WARNINGS})
  target_compile_definitions(${name} PRIVATE TROMBLE_TEST_HOME="${PROJECT_BINARY_DIR}/testhome")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  # The environment goes through `env` as the test launcher: a list given to
  # gtest_discover_tests' ENVIRONMENT property would be split at each semicolon.
  # tests/isolate.sh then gives each test run per-user folders of its own.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "env;${TROMBLE_TEST_ENV};bash;${PROJECT_SOURCE_DIR}/tests/isolate.sh")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT ${A_TIMEOUT} LABELS "${A_LABELS}")
endfunction()

# tromble_benchmark(name SOURCES ... LIBS ...): a Google Benchmark program (not run by CTest).
function(tromble_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark Threads::Threads)
endfunction()

# tromble_fuzz(name SOURCES ... LIBS ...)
# A fuzz target defining LLVMFuzzerTestOneInput. With TROMBLE_FUZZ it is a libFuzzer
# program; otherwise it is linked with a replay driver, and CTest replays its seed
# corpus fuzz/corpus/<name>/ through it.
function(tromble_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(TROMBLE_FUZZ)
    add_executable(${name} ${A_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${name} ${A_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  if(TROMBLE_TESTS)
    add_test(NAME fuzz_replay_${name}
      COMMAND ${name} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
    set_tests_properties(fuzz_replay_${name} PROPERTIES
      ENVIRONMENT "${TROMBLE_TEST_ENV}" LABELS fuzz TIMEOUT 300)
  endif()
endfunction()
