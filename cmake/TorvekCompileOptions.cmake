# Warnings and sanitizers shared by every target of ours.
function(torvek_compile_options target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(TORVEK_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(TORVEK_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # g++ 12 misreads the instrumented code inside the standard library (std::regex,
        # std::function) as possibly uninitialised; the plain build keeps the warning.
        target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
    endif()
endfunction()

# Warnings as above for the tests' own code and the libraries only tests link; under the
# sanitizers unoptimised, as the sanitizers find as much in it and the instrumented test sources
# compile in half the time they take at -O1 (the code under test keeps -O1); line tables only,
# which is all a failure's stack trace needs, whatever debug level the build gives the program.
function(torvek_test_compile_options target)
    torvek_compile_options(${target})
    target_compile_options(${target} PRIVATE -g1)
    if(TORVEK_SANITIZE)
        target_compile_options(${target} PRIVATE -O0)
    endif()
endfunction()

if(TORVEK_SANITIZE)
    # -O1, as the sanitizers' authors advise: stack traces stay exact, and the instrumented
    # build compiles in three quarters of the time it takes at -O2.
    add_compile_options(-O1 -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

if(TORVEK_TSAN)
    if(TORVEK_SANITIZE)
        message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer")
    endif()
    add_compile_options(-O1 -fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
