# The layers of Lanternview as libraries (see docs/architecture.md).
#
# A layer's headers are seen only by the targets that link it: the include directory a
# layer exports holds nothing but a link named after its folder, and no target has the
# source root on its include path. So "#include "shell/Errors.h"" in cardfile/ finds no
# file, and a layer can only use what lies below it.

option(LV_WERROR "Treat warnings as errors (CI builds)" OFF)

# Every library and program of the project gets its warnings here. clang's -Wconversion
# also warns of every signed/unsigned mix, which gcc's leaves to -Wsign-conversion: both
# compilers hold the code to the same set.
function(lv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -Wno-sign-conversion)
  endif()
  if(LV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A static library from sources (paths from the source root) linked to the given
# libraries. Recorded in LV_LIBRARIES, so the fuzz build can make instrumented copies.
function(lv_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
  list(TRANSFORM arg_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/)
  add_library(${target} STATIC ${arg_SOURCES})
  target_link_libraries(${target} PUBLIC ${arg_LINKS})
  set_target_properties(${target} PROPERTIES LV_LINKS "${arg_LINKS}")
  lv_warnings(${target})
  set_property(GLOBAL APPEND PROPERTY LV_LIBRARIES ${target})
endfunction()

# Makes the headers of folder (from the source root) visible to target, as
# "folder/Name.h".
function(lv_expose target scope folder)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} ${scope} ${root})
endfunction()

# A layer: the library of one folder, from the sources listed (file names in that
# folder), exposing the folder's headers to whoever links it. Without sources the
# layer is headers only.
function(lv_layer target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;LINKS")
  if(arg_SOURCES)
    list(TRANSFORM arg_SOURCES PREPEND ${folder}/)
    lv_library(${target} SOURCES ${arg_SOURCES} LINKS ${arg_LINKS})
    lv_expose(${target} PUBLIC ${folder})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${arg_LINKS})
    lv_expose(${target} INTERFACE ${folder})
  endif()
endfunction()
