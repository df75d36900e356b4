# The build for ThreadSanitizer (TORVEK_TSAN): the units whose threads and locks are ours, with
# their tests, and nothing else. Qt is not built for ThreadSanitizer, so nothing here links it:
# the simulator's board and control servers, the SDL sound with its closer thread, and the
# worker that runs the board's exchanges, with the layers its jobs run (on the fake board), and
# the journal's writer.
find_package(SDL2 REQUIRED)

# The sound test reads the embedded click through media/, which stands on the state and the
# interfaces; platform/ builds only the sound under this option.
add_subdirectory(state)
add_subdirectory(platform)
add_subdirectory(media)
add_subdirectory(board)
add_subdirectory(monitor)
add_subdirectory(console)
add_subdirectory(history)
add_subdirectory(app)
add_subdirectory(simulator)
add_subdirectory(tests/fakes)

enable_testing()
include(cmake/TorvekTest.cmake)
add_subdirectory(tests/platform/sdl)
add_subdirectory(tests/simulator)
# The worker, the board's jobs on it (against the fake board), the connection's interrupt
# from another thread against scripted boards on the loopback, and the journal's writer.
torvek_add_test(threads_test
    SOURCES
        tests/platform/system/ThreadWorkerTest.cpp
        tests/app/BoardTrafficTest.cpp
        tests/platform/system/ConnectionWaitsTest.cpp
        tests/platform/system/JournalWriterTest.cpp
    APART
        tests/app/AppTestSupport.cpp
        tests/support/BoardPeer.cpp
        tests/support/FullListener.cpp
        tests/support/LoopbackSockets.cpp
    LIBS torvek_app torvek_board torvek_console torvek_fake_platform torvek_worker torvek_net
         torvek_journal)
