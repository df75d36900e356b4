# The build for ThreadSanitizer (TORVEK_TSAN): the units whose threads and locks are ours, with
# their tests, and nothing else. Qt is not built for ThreadSanitizer, so nothing here links it:
# the simulator's board and control servers and the SDL sound with its closer thread.
find_package(SDL2 REQUIRED)

# The sound test reads the embedded click through media/, which stands on the state and the
# interfaces; platform/ builds only the sound under this option.
add_subdirectory(state)
add_subdirectory(platform)
add_subdirectory(media)
add_subdirectory(simulator)

enable_testing()
include(cmake/TorvekTest.cmake)
add_subdirectory(tests/platform/sdl)
add_subdirectory(tests/simulator)
