# Shared build settings and helper functions for every area.

# The warnings of our own code, as errors (headers of other libraries come through their
# imported targets as system headers and are not held to them).
set(TROMBLE_WARNINGS -Wall -Wextra -Wno-unused-parameter -Werror)
# GCC 12 reports overlapping copies inside std::string's own inlined code at -O3 that
# cannot happen (its -Wrestrict false positive on string insertions); AddressSanitizer
# checks real overlaps in the test build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND TROMBLE_WARNINGS -Wno-restrict)
endif()

# Clang leaves the sized operator delete out unless asked (GCC has it by default); the
# game's own allocation functions define it, and a delete expression must reach it.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fsized-deallocation>)
endif()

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

# tromble_include_root(target [INTERFACE] FOLDERS folder ...)
# Gives a target an include root of its own: build/include/<target>/, holding a link
# named after each of its source folders (build/include/engine/engine -> engine/), so
# that headers keep their spelling ("engine/scene/plane.h", "client/commlib/MsgHdr.h")
# and a target sees only the headers of the libraries it links. A folder that does not
# exist is an error.
function(tromble_include_root target)
  cmake_parse_arguments(A "INTERFACE" "" "FOLDERS" ${ARGN})
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  foreach(folder IN LISTS A_FOLDERS)
    set(source ${PROJECT_SOURCE_DIR}/${folder})
    if(NOT IS_DIRECTORY ${source})
      message(FATAL_ERROR "${target}: the folder ${folder} does not exist")
    endif()
    set(link ${root}/${folder})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${link})
      file(CREATE_LINK ${source} ${link} SYMBOLIC)
    endif()
  endforeach()
  if(A_INTERFACE)
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# tromble_library(name [STATIC|SHARED] SOURCES ... LIBS ... PUBLIC_LIBS ... [FOLDERS ...])
# A library of one area. Its include root holds its source folders (FOLDERS, by default
# the folder of the CMakeLists.txt that makes it), so that its headers are included as
# "area/sub/file.h" by it and by what links it.
function(tromble_library name)
  cmake_parse_arguments(A "STATIC;SHARED" "" "SOURCES;LIBS;PUBLIC_LIBS;FOLDERS" ${ARGN})
  set(kind STATIC)
  if(A_SHARED)
    set(kind SHARED)
  endif()
  add_library(${name} ${kind} ${A_SOURCES})
  if(NOT A_FOLDERS)
    file(RELATIVE_PATH A_FOLDERS ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  tromble_include_root(${name} FOLDERS ${A_FOLDERS})
  target_compile_options(${name} PRIVATE ${TROMBLE_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_LIBS})
endfunction()

# tromble_program(name SOURCES ... LIBS ...): a program of ours (the game, a tool); it
# sees the headers of what it links.
function(tromble_program name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${TROMBLE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
endfunction()

# The tests' and the benchmarks' own helpers, spelled "tests/..." and "bench/...".
add_library(tromble_test_includes INTERFACE)
tromble_include_root(tromble_test_includes INTERFACE FOLDERS tests bench)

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
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp")

# tromble_test(name SOURCES ... LIBS ... [LABELS ...] [TIMEOUT s] [ONE_PROCESS])
# One GoogleTest program; each of its tests is registered with CTest. With ONE_PROCESS
# the whole program also runs as one CTest test, its tests shuffled in one process, so
# that no test depends on another's leftovers.
function(tromble_test name)
  cmake_parse_arguments(A "ONE_PROCESS" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${A_SOURCES} ${PROJECT_SOURCE_DIR}/tests/test_home.cpp)
  target_compile_options(${name} PRIVATE ${TROMBLE_WARNINGS})
  target_compile_definitions(${name} PRIVATE TROMBLE_TEST_HOME="${PROJECT_BINARY_DIR}/testhome")
  # The tests' helpers by their folder ("client_net/net_test_util.h") and by "tests/...".
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_LIBS} tromble_test_includes
    GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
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
  if(A_ONE_PROCESS)
    add_test(NAME ${name}.one_process
      COMMAND env ${TROMBLE_TEST_ENV} bash ${PROJECT_SOURCE_DIR}/tests/isolate.sh
              $<TARGET_FILE:${name}> --gtest_shuffle --gtest_random_seed=8)
    set_tests_properties(${name}.one_process PROPERTIES TIMEOUT ${A_TIMEOUT} LABELS "${A_LABELS}")
  endif()
endfunction()

# tromble_benchmark(name SOURCES ... LIBS ...): a Google Benchmark program (not run by CTest).
function(tromble_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${TROMBLE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_LIBS} tromble_test_includes benchmark::benchmark
    Threads::Threads)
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
  target_compile_options(${name} PRIVATE ${TROMBLE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_LIBS} tromble_test_includes)
  if(TROMBLE_TESTS)
    add_test(NAME fuzz_replay_${name}
      COMMAND ${name} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
    set_tests_properties(fuzz_replay_${name} PROPERTIES
      ENVIRONMENT "${TROMBLE_TEST_ENV}" LABELS fuzz TIMEOUT 300)
  endif()
endfunction()
