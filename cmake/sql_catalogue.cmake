# The statement catalogue: every SQL statement the front end may send through db_query and
# db_execute, one per file, sql/<area>/<name>.sql. The front end imports the files as text; the
# back end embeds the same files as a table (generated/sql_catalogue.cpp) and runs nothing else.
#
# Included from CMakeLists.txt it globs the files and adds the generating step (the result is
# appended to CORE_SOURCES); run with -P it writes the table.

if(NOT CMAKE_SCRIPT_MODE_FILE)
  file(GLOB_RECURSE SQL_CATALOGUE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/sql/*.sql)
  list(SORT SQL_CATALOGUE_FILES)
  set(SQL_CATALOGUE_LIST ${CMAKE_BINARY_DIR}/generated/sql_catalogue.list)
  set(SQL_CATALOGUE_CPP ${CMAKE_BINARY_DIR}/generated/sql_catalogue.cpp)
  # The list is rewritten only when it changes, so adding or removing a file regenerates the table.
  string(REPLACE ";" "\n" _sql_lines "${SQL_CATALOGUE_FILES}")
  file(CONFIGURE OUTPUT ${SQL_CATALOGUE_LIST} CONTENT "${_sql_lines}\n" @ONLY)
  add_custom_command(
    OUTPUT ${SQL_CATALOGUE_CPP}
    COMMAND ${CMAKE_COMMAND} -DSQL_DIR=${CMAKE_SOURCE_DIR}/sql -DLIST=${SQL_CATALOGUE_LIST}
            -DOUT=${SQL_CATALOGUE_CPP} -P ${CMAKE_CURRENT_LIST_FILE}
    DEPENDS ${SQL_CATALOGUE_FILES} ${SQL_CATALOGUE_LIST} ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Embedding the SQL statement catalogue"
    VERBATIM)
  list(APPEND CORE_SOURCES ${SQL_CATALOGUE_CPP})
  # The front-end bundle holds the same statements: rebuild it when one changes.
  if(DEFINED UI_ASM)
    add_custom_command(OUTPUT ${UI_ASM} APPEND DEPENDS ${SQL_CATALOGUE_FILES})
  endif()
  return()
endif()

# ---------------------------------------------------------------- script mode
set(_delim "orvsql")
file(STRINGS ${LIST} _files)
set(_entries "")
set(_count 0)
foreach(_file IN LISTS _files)
  if(_file STREQUAL "")
    continue()
  endif()
  file(RELATIVE_PATH _rel ${SQL_DIR} ${_file})
  string(REGEX REPLACE "\\.sql$" "" _name "${_rel}")
  if(NOT _name MATCHES "^[a-z0-9_]+/[a-z0-9_]+$")
    message(FATAL_ERROR "sql/${_rel}: catalogue files are sql/<area>/<name>.sql, lower-case letters, digits and _")
  endif()
  file(READ ${_file} _sql)
  string(REGEX REPLACE "[ \t\r\n]+$" "" _sql "${_sql}")
  if(_sql STREQUAL "")
    message(FATAL_ERROR "sql/${_rel} is empty")
  endif()
  # A first line "-- needs: <module>.<action>" names the permission a caller must hold.
  set(_module "")
  set(_action "")
  if(_sql MATCHES "^-- needs:")
    if(NOT _sql MATCHES "^-- needs: ([a-z_]+)\\.([a-z_]+)[ \t]*\r?\n")
      message(FATAL_ERROR "sql/${_rel}: write the permission as `-- needs: <module>.<action>` on the first line")
    endif()
    set(_module "${CMAKE_MATCH_1}")
    set(_action "${CMAKE_MATCH_2}")
  endif()
  string(FIND "${_sql}" ")${_delim}\"" _clash)
  if(NOT _clash EQUAL -1)
    message(FATAL_ERROR "sql/${_rel} contains the text )${_delim}\" and cannot be embedded")
  endif()
  string(APPEND _entries "    {\"${_name}\", R\"${_delim}(${_sql})${_delim}\", \"${_module}\", \"${_action}\"},\n")
  math(EXPR _count "${_count} + 1")
endforeach()

file(WRITE ${OUT} "// Generated from sql/**/*.sql by cmake/sql_catalogue.cmake. Do not edit.
#include <array>

#include \"db/catalogue.hpp\"

namespace orv::db {
namespace {

constexpr std::array<CatalogueEntry, ${_count}> kEntries = {{
${_entries}}};

}  // namespace

std::span<const CatalogueEntry> catalogue_entries() { return kEntries; }

}  // namespace orv::db
")
