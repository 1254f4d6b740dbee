include(GoogleTest)

# What every test of tolvane_add_test runs with: the offscreen platform, a settings folder of the
# build's, and the source and build folders (test::TempDir makes its folders in the build's).
set(TOLVANE_TEST_ENVIRONMENT
  QT_QPA_PLATFORM=offscreen
  XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/config
  TOLVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR}
  TOLVANE_BINARY_DIR=${CMAKE_BINARY_DIR})

# tolvane_add_test(<name> [GUI] SOURCES <files...> LIBS <targets...> [TIMEOUT <seconds>] [MAIN <target>])
# One test program; every GoogleTest case becomes its own CTest entry. GUI programs get the shared
# main of tests/support (an application object on the offscreen platform), the others GoogleTest's
# own; MAIN names another (tests/desktop's, on a session bus of its own). No test reads or writes
# the user's own settings.
function(tolvane_add_test name)
  cmake_parse_arguments(T "GUI" "TIMEOUT;MAIN" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${name} ${T_SOURCES})
  if(T_MAIN)
    set(main ${T_MAIN})
  elseif(T_GUI)
    set(main tolvane_gui_test_main)
  else()
    set(main GTest::gtest_main)
  endif()
  # Directly: an object library's objects reach only the targets that link it themselves.
  if(T_MAIN OR T_GUI)
    list(APPEND main tolvane_qt_tsan_suppressions)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${main} GTest::gtest GTest::gmock Threads::Threads)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT})
  # The environment is set after discovery, by a file CTest reads once the tests exist:
  # gtest_discover_tests splits a list-valued property into separate arguments on its way to the
  # generated set_tests_properties, so that only the first variable would arrive.
  set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${environment_file}
    "foreach(test IN LISTS ${name}_TESTS)\n"
    "  set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT [==[${TOLVANE_TEST_ENVIRONMENT}]==])\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
endfunction()

# tolvane_add_fuzzer(<name> SOURCES <files...> LIBS <targets...> SEEDS <kind>)
# With TOLVANE_FUZZ (clang) a libFuzzer binary; otherwise the same entry point behind a small
# main that replays the files and folders named on its command line, so the targets always build.
# Every target has a seed corpus, written at build time by tolvane-fuzz-seeds <kind> into
# <name>-corpus/ of the build folder. Outside fuzzing builds a test replays it through the target,
# so an input that once parsed cannot start to crash unnoticed.
function(tolvane_add_fuzzer name)
  cmake_parse_arguments(F "" "SEEDS" "SOURCES;LIBS" ${ARGN})
  if(NOT F_SEEDS)
    message(FATAL_ERROR "fuzz target ${name} needs SEEDS: the kind of seed corpus tolvane-fuzz-seeds writes for it")
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  if(TOLVANE_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${name} PRIVATE tolvane_fuzz_replay)
  endif()

  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  add_custom_command(OUTPUT ${corpus}.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${corpus}
    COMMAND tolvane-fuzz-seeds ${F_SEEDS} ${corpus}
    COMMAND ${CMAKE_COMMAND} -E touch ${corpus}.stamp
    DEPENDS tolvane-fuzz-seeds
    COMMENT "Writing the seed corpus of ${name}"
    VERBATIM)
  add_custom_target(${name}-seeds ALL DEPENDS ${corpus}.stamp)
  if(NOT TOLVANE_FUZZ)
    add_test(NAME ${name}_corpus COMMAND ${name} ${corpus})
  endif()
endfunction()

# tolvane_add_bench(<name> SOURCES <files...> LIBS <targets...>)
function(tolvane_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
endfunction()
