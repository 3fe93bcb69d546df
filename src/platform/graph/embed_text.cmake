# Build step: wraps a text file in a C++ source as a string_view, so the
# program carries its font data and needs no data files at run time.
#   cmake -DINPUT=file -DOUTPUT=file.cpp -DNAME=identifier -P embed_text.cmake
file(READ "${INPUT}" content)
get_filename_component(source_name "${INPUT}" NAME)
set(text "// Generated at build time from ${source_name}; do not edit.\n")
string(APPEND text "#include <string_view>\n\nnamespace kv::graph::detail {\n")
string(APPEND text "extern const std::string_view ${NAME};\n")
string(APPEND text "const std::string_view ${NAME} = R\"jhf(${content})jhf\";\n")
string(APPEND text "}  // namespace kv::graph::detail\n")
file(WRITE "${OUTPUT}.tmp" "${text}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUTPUT}.tmp" "${OUTPUT}")
file(REMOVE "${OUTPUT}.tmp")
