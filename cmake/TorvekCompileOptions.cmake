# Warnings and sanitizers shared by every target of ours.
function(torvek_compile_options target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(TORVEK_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

if(TORVEK_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
