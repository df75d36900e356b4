find_package(GTest REQUIRED)
include(GoogleTest)

# GoogleTest's header costs about two seconds of compile in every test source, Qt's widget
# headers about three more in the Qt tests: each set is compiled once per build, into a
# precompiled header that every test program reuses. A precompiled header holds only for the
# options it was made with, so every test compiles position-independent (as Qt needs anyway)
# and the Qt tests link the Qt modules whose definitions the header was made with; a mismatch
# is an error (-Winvalid-pch under -Werror), never a silent slow build. QTest stays out: its
# header reads definitions that name each test's own folders.
set(torvek_test_pch_source ${CMAKE_BINARY_DIR}/torvek_test_pch.cpp)
file(CONFIGURE OUTPUT ${torvek_test_pch_source} CONTENT "")

function(torvek_add_test_pch holder)
    cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
    add_library(${holder} OBJECT ${torvek_test_pch_source})
    target_link_libraries(${holder} PRIVATE ${ARG_LIBS} GTest::gtest)
    target_compile_options(${holder} PRIVATE -fPIC)
    target_precompile_headers(${holder} PRIVATE ${ARG_HEADERS})
    torvek_compile_options(${holder})
endfunction()

set(torvek_test_std_headers <gtest/gtest.h> <algorithm> <chrono> <functional> <optional> <string>
    <string_view> <vector>)
torvek_add_test_pch(torvek_test_pch HEADERS ${torvek_test_std_headers})
# The ThreadSanitizer build holds no Qt.
if(NOT TORVEK_TSAN)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    set(torvek_qt_test_libs Qt6::Widgets)
    torvek_add_test_pch(torvek_qt_test_pch LIBS ${torvek_qt_test_libs}
        HEADERS ${torvek_test_std_headers} <QApplication> <QLabel> <QLineEdit> <QMessageBox>
                <QPlainTextEdit> <QPushButton> <QSlider> <QString> <QTimer>)
endif()

# torvek_add_test(name SOURCES a.cpp b.cpp [LIBS lib...] [QT])
# One test program per unit. QT tests run on Qt's offscreen platform so no display is needed.
function(torvek_add_test name)
    cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    # The test support stands on the whole core, which the ThreadSanitizer build leaves out.
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} $<TARGET_NAME_IF_EXISTS:torvek_test_support>
                                          GTest::gtest GTest::gtest_main)
    torvek_compile_options(${name})
    target_compile_options(${name} PRIVATE -fPIC)
    if(ARG_QT)
        target_link_libraries(${name} PRIVATE ${torvek_qt_test_libs})
        target_precompile_headers(${name} REUSE_FROM torvek_qt_test_pch)
    else()
        target_precompile_headers(${name} REUSE_FROM torvek_test_pch)
    endif()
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
