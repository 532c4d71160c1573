# Writes a compiled catalog into a C++ source as an array of bytes.
# Usage: cmake -DINPUT=file.mo -DOUTPUT=file.cpp -P embed_catalog.cmake
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUTPUT}
  "// Made from the English catalog when the game is built.\n"
  "#include <cstddef>\n"
  "extern const unsigned char kEnglishCatalog[] = {${bytes}};\n"
  "extern const std::size_t kEnglishCatalogSize = sizeof kEnglishCatalog;\n")
