# Writes a C++ source that holds the asset files as byte arrays, so the program reads no files.
# Run as: cmake -DOUTPUT=<file.cpp> -D<accessor>=<file>... -P EmbedAssets.cmake
# with one -D per accessor declared in media/Assets.h.

set(accessors boardPictureFile clickSoundFile programIconFile)
string(REPEAT "[0-9a-f]" 32 sixteen_bytes)

set(arrays "")
set(functions "")
foreach(accessor IN LISTS accessors)
    set(file "${${accessor}}")
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR "No asset file given for ${accessor}: '${file}'")
    endif()
    file(READ "${file}" hex HEX)
    string(REGEX REPLACE "(${sixteen_bytes})" "\\1\n    " hex "${hex}")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    get_filename_component(name "${file}" NAME)
    string(APPEND arrays "// ${name}\nconstexpr std::uint8_t ${accessor}Bytes[] = {\n    ${bytes}\n};\n\n")
    string(APPEND functions
           "std::span<const std::uint8_t> ${accessor}() { return ${accessor}Bytes; }\n")
endforeach()

file(WRITE "${OUTPUT}"
     "// Generated from the files in media/ by EmbedAssets.cmake; do not edit.\n"
     "#include \"media/Assets.h\"\n\nnamespace torvek {\nnamespace {\n\n"
     "${arrays}}  // namespace\n\n${functions}\n}  // namespace torvek\n")
