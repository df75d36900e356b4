find_package(GTest REQUIRED)
include(GoogleTest)

# torvek_add_test(name SOURCES a.cpp b.cpp [LIBS lib...] [QT])
# One test program per unit. QT tests run on Qt's offscreen platform so no display is needed.
function(torvek_add_test name)
    cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    # The test support stands on the whole core, which the ThreadSanitizer build leaves out.
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} $<TARGET_NAME_IF_EXISTS:torvek_test_support>
                                          GTest::gtest GTest::gtest_main)
    torvek_compile_options(${name})
    set(env "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
            "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
            "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp"
            "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp"
            "SDL_AUDIODRIVER=dummy")
    if(ARG_QT)
        list(APPEND env "QT_QPA_PLATFORM=offscreen")
    endif()
    # gtest_discover_tests flattens a list-valued ENVIRONMENT to its first entry, so every
    # variable is set by running the test (and its discovery) through `cmake -E env`.
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${env}")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
