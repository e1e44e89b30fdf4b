# The layers of Lanternview as libraries (see docs/architecture.md).
#
# A layer links every layer it includes: LINKS (public) what its exported headers
# include, PRIVATE what only its sources do. Its exported headers are the ones directly in its
# folder; internals live in <folder>/internal/ and are seen only by the layer's own
# sources and its tests. No target has the source root on its include path: each layer
# exports a folder of links to its headers (build/layers/<target>/public/), so
# "#include "shell/Errors.h"" in cardfile/ finds no file. LV_HEADER_CHECK compiles every
# header alone against its own layer, and the include check refuses a quoted include
# that climbs out with "..", so a header no source of its layer includes is held to the
# same rule.

option(LV_WERROR "Treat warnings as errors (CI builds)" OFF)
if(LV_SANITIZE)
  set(lv_header_check_default OFF)
else()
  set(lv_header_check_default ON)
endif()
option(LV_HEADER_CHECK "Compile every header of a layer alone against that layer"
       ${lv_header_check_default})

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

# A static library from sources (paths from the source root), linked PUBLIC to the
# LINKS given and PRIVATE to the PRIVATE ones. Recorded in LV_LIBRARIES, so the fuzz build can make
# instrumented copies.
function(lv_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS;PRIVATE")
  list(TRANSFORM arg_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/)
  add_library(${target} STATIC ${arg_SOURCES})
  target_link_libraries(${target} PUBLIC ${arg_LINKS} PRIVATE ${arg_PRIVATE})
  set_target_properties(${target} PROPERTIES
    LV_LINKS "${arg_LINKS}" LV_PRIVATE_LINKS "${arg_PRIVATE}")
  lv_warnings(${target})
  set_property(GLOBAL APPEND PROPERTY LV_LIBRARIES ${target})
endfunction()

# Makes the whole of folder (from the source root) visible to target, as
# "folder/Name.h": for the folders that are no layer (fuzz/, bench/, tests/).
function(lv_expose target scope folder)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} ${scope} ${root})
endfunction()

# The exported headers of a layer: a folder holding a link to each header directly
# in the layer's folder, nothing of its subfolders. Links of headers since removed go.
function(lv_export_headers target folder headers)
  set(root ${PROJECT_BINARY_DIR}/layers/${target}/public)
  set(dir ${root}/${folder})
  file(MAKE_DIRECTORY ${dir})
  file(GLOB present RELATIVE ${dir} ${dir}/*)
  foreach(name ${present})
    if(NOT name IN_LIST headers)
      file(REMOVE ${dir}/${name})
    endif()
  endforeach()
  foreach(name ${headers})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder}/${name} ${dir}/${name} SYMBOLIC)
  endforeach()
endfunction()

# One source per header that includes it and nothing else, in an object library: the
# header compiles alone with what `links` and `includes` give.
function(lv_check_headers check folder headers links includes)
  set(sources)
  foreach(name ${headers})
    string(REPLACE "/" "_" stem ${name})
    set(source ${PROJECT_BINARY_DIR}/layers/header-check/${check}/${stem}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${folder}/${name}\"\n")
    list(APPEND sources ${source})
  endforeach()
  if(sources)
    add_library(${check} OBJECT ${sources})
    target_link_libraries(${check} PRIVATE ${links})
    target_include_directories(${check} PRIVATE ${includes})
    lv_warnings(${check})
  endif()
endfunction()

# A layer: the library of one folder, from the sources listed (file names in that
# folder), exporting the headers directly in the folder to whoever links it; the
# layer's own sources (and its tests, through LV_OWN_INCLUDE) see its internal/
# folder too. Without sources the layer is headers only.
function(lv_layer target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;LINKS;PRIVATE")
  if(arg_SOURCES)
    list(TRANSFORM arg_SOURCES PREPEND ${folder}/)
    lv_library(${target} SOURCES ${arg_SOURCES} LINKS ${arg_LINKS} PRIVATE ${arg_PRIVATE})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${arg_LINKS})
    set(scope INTERFACE)
  endif()

  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/${folder}
       ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  file(GLOB internals CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/${folder}
       ${PROJECT_SOURCE_DIR}/${folder}/internal/*.h)
  lv_export_headers(${target} ${folder} "${headers}")
  target_include_directories(${target} ${scope} ${PROJECT_BINARY_DIR}/layers/${target}/public)

  # The layer's own view adds a link to its internal/ folder, and nothing of the
  # layers in its subfolders.
  set(own ${PROJECT_BINARY_DIR}/layers/${target}/own)
  file(MAKE_DIRECTORY ${own}/${folder})
  file(REMOVE ${own}/${folder}/internal)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}/internal)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder}/internal ${own}/${folder}/internal SYMBOLIC)
  endif()
  if(arg_SOURCES)
    target_include_directories(${target} PRIVATE ${own})
  endif()
  set_target_properties(${target} PROPERTIES LV_OWN_INCLUDE ${own})

  if(LV_HEADER_CHECK)
    # An exported header sees what a user of the layer sees; an internal one what
    # the layer's sources see.
    lv_check_headers(${target}_headers ${folder} "${headers}" ${target} "")
    lv_check_headers(${target}_internal_headers ${folder} "${internals}"
                     "${target};${arg_PRIVATE}" ${own})
  endif()
endfunction()

# The build stops on a quoted include that climbs with ".." in any source of the
# project (cmake/CheckIncludes.cmake); the build folders are left out.
function(lv_include_check)
  file(GLOB tops RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/*)
  set(files)
  foreach(top ${tops})
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${top} AND NOT top MATCHES "^(build|\\.)")
      file(GLOB_RECURSE found CONFIGURE_DEPENDS
           ${PROJECT_SOURCE_DIR}/${top}/*.h ${PROJECT_SOURCE_DIR}/${top}/*.cpp)
      list(APPEND files ${found})
    endif()
  endforeach()
  set(dir ${PROJECT_BINARY_DIR}/include-check)
  list(JOIN files "\n" listed)
  file(CONFIGURE OUTPUT ${dir}/files.txt CONTENT "${listed}\n")
  add_custom_command(OUTPUT ${dir}/stamp
    COMMAND ${CMAKE_COMMAND} -DFILES_LIST=${dir}/files.txt -DSTAMP=${dir}/stamp
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
    DEPENDS ${files} ${dir}/files.txt ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
    COMMENT "Checking that no include climbs out of its folder")
  add_custom_target(include_check ALL DEPENDS ${dir}/stamp)
endfunction()

# Gives target what the sources of each layer given see: the layer, what it links
# PRIVATE, and its internal/ folder. For the tests of a layer and for the benchmarks
# and fuzz harnesses that drive a layer from inside; programs never. COPIES prefix: the
# copies of the project's libraries named so (the fuzz build's fuzz_<library>) are
# linked in their place.
function(lv_inside_of target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "COPIES" "")
  get_property(libraries GLOBAL PROPERTY LV_LIBRARIES)
  foreach(layer ${arg_UNPARSED_ARGUMENTS})
    get_target_property(private_links ${layer} LV_PRIVATE_LINKS)
    if(NOT private_links)
      set(private_links)
    endif()
    foreach(link ${layer} ${private_links})
      if(arg_COPIES AND link IN_LIST libraries)
        target_link_libraries(${target} PRIVATE ${arg_COPIES}${link})
      else()
        target_link_libraries(${target} PRIVATE ${link})
      endif()
    endforeach()
    get_target_property(own ${layer} LV_OWN_INCLUDE)
    if(own)
      target_include_directories(${target} PRIVATE ${own})
    endif()
  endforeach()
endfunction()
