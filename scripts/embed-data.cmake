# Writes OUTPUT, a C++ source that holds the text of data files as functions of the
# BuiltInData namespace (core/BuiltInData.h): the game's own copy of its shipped tables.
#   cmake -DOUTPUT=<file.cpp> -DFOLDER=<assets/data> -DFILES="AudioAsset.json=AudioAsset;..." -P embed-data.cmake
# Each entry is <file name>=<function name>.
set(text "// Made by scripts/embed-data.cmake from assets/data/ at build time: do not edit.\n")
string(APPEND text "#include \"core/BuiltInData.h\"\n\nnamespace BuiltInData {\n")
foreach(entry IN LISTS FILES)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 file)
  list(GET parts 1 function)
  file(READ "${FOLDER}/${file}" content)
  if(content MATCHES "\\)clawmeadow_data\"")
    message(FATAL_ERROR "${file} holds the raw string's closing sequence")
  endif()
  string(APPEND text "std::string_view ${function}() {\n    return R\"clawmeadow_data(${content})clawmeadow_data\";\n}\n")
endforeach()
string(APPEND text "} // namespace BuiltInData\n")
# Rewritten only when it changes, so a touched file that says the same builds nothing.
set(temp "${OUTPUT}.new")
file(WRITE "${temp}" "${text}")
file(COPY_FILE "${temp}" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${temp}")
