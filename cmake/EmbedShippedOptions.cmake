# cmake -DSRC=<data/app> -DOUT=<generated .cpp> -P EmbedShippedOptions.cmake
# Builds the option files the program folder ships (option.txt, option0.txt .. option3.txt) into
# the program, so a start whose own option file is damaged still has the shipped set of its
# service.
set(arrays "")
set(cases "")
foreach(digit "" 0 1 2 3)
  file(READ "${SRC}/option${digit}.txt" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1', " bytes "${hex}")
  string(APPEND arrays "const char kFile${digit}[] = {${bytes}'\\0'};\n")
  string(APPEND cases "    if (digit == \"${digit}\") return {kFile${digit}, sizeof kFile${digit} - 1};\n")
endforeach()
file(WRITE "${OUT}.new"
"// Generated from data/app/option*.txt by cmake/EmbedShippedOptions.cmake; do not edit.\n"
"#include \"startup/ShippedOptions.h\"\n\n"
"namespace nebw {\n\n"
"namespace {\n${arrays}}  // namespace\n\n"
"std::string_view ShippedOptionFileText(std::string_view digit) {\n"
"${cases}"
"    return {};\n"
"}\n\n"
"}  // namespace nebw\n")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
