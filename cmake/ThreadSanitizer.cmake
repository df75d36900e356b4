# The build for ThreadSanitizer (TORVEK_TSAN): the units whose threads and locks are ours, with
# their tests, and nothing else. Qt is not built for ThreadSanitizer, so nothing here links it:
# the simulator's board and control servers and the SDL sound with its closer thread.
find_package(SDL2 REQUIRED)

# The part of the core the sound test reads: the embedded click and the wave file reader.
add_library(torvek_core STATIC)
target_include_directories(torvek_core PUBLIC ${PROJECT_SOURCE_DIR})
torvek_compile_options(torvek_core)
add_subdirectory(media)

add_subdirectory(platform/sdl)
add_subdirectory(simulator)

enable_testing()
include(cmake/TorvekTest.cmake)
add_subdirectory(tests/media)
add_subdirectory(tests/simulator)
