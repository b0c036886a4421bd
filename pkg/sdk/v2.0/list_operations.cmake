# Writes OUT: an include of every header in HEADERS that declares operations, and the list of those
# operations, for the tests that check what every operation sends.
#   cmake -DOUT=<file> -DHEADERS=<a|b|...> -P list_operations.cmake
string(REPLACE "|" ";" HEADERS "${HEADERS}")
set(includes "")
set(entries "")
foreach(h IN LISTS HEADERS)
  file(STRINGS ${h} lines REGEX "inline constexpr Operation k[A-Za-z0-9_]+")
  set(found FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "inline constexpr Operation (k[A-Za-z0-9_]+)")
      string(APPEND entries "    &${CMAKE_MATCH_1},\n")
      set(found TRUE)
    endif()
  endforeach()
  if(found)
    get_filename_component(name ${h} NAME)
    string(APPEND includes "#include \"sdk/v2.0/${name}\"\n")
  endif()
endforeach()
string(CONCAT text "// Generated from the sdk headers: every operation they declare.\n#pragma once\n\n${includes}\n"
         "namespace skelda::sdk::client {\ninline const Operation* const kAllOperations[] = {\n${entries}};\n}\n")
file(WRITE ${OUT} "${text}")
