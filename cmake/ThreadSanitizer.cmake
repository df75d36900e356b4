# The build for ThreadSanitizer (TORVEK_TSAN): the units whose threads and locks are ours, with
# their tests, and nothing else. Qt is not built for ThreadSanitizer, so nothing here links it:
# the simulator's board and control servers, the SDL sound with its closer thread, and the
# worker that runs the board's exchanges, with the layers its jobs run (on the fake board).
find_package(SDL2 REQUIRED)

# The sound test reads the embedded click through media/, which stands on the state and the
# interfaces; platform/ builds only the sound under this option.
add_subdirectory(state)
add_subdirectory(platform)
add_subdirectory(media)
add_subdirectory(board)
add_subdirectory(monitor)
add_subdirectory(console)
add_subdirectory(app)
add_subdirectory(simulator)
add_subdirectory(tests/fakes)

enable_testing()
include(cmake/TorvekTest.cmake)
add_subdirectory(tests/platform/sdl)
add_subdirectory(tests/simulator)
torvek_add_test(thread_worker_test SOURCES tests/platform/system/ThreadWorkerTest.cpp
                LIBS torvek_worker)
torvek_add_test(app_board_traffic_test SOURCES tests/app/BoardTrafficTest.cpp
                tests/app/AppTestSupport.cpp
                LIBS torvek_app torvek_board torvek_console torvek_fake_platform torvek_worker)
# The connection's interrupt from another thread, against scripted boards on the loopback.
torvek_add_test(connection_waits_test SOURCES tests/platform/system/ConnectionWaitsTest.cpp
                tests/support/BoardPeer.cpp tests/support/FullListener.cpp
                LIBS torvek_net)
