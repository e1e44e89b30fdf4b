# Refuses a quoted include that climbs out of a folder with "..": every include names
# its header from the top of a layer, so the build's include paths alone decide what
# a file can see. Run by the build (the include_check target) with the list of files
# to read in FILES_LIST; STAMP is written when none climbs.

file(STRINGS ${FILES_LIST} files)
set(found)
foreach(file ${files})
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*\\.\\.")
  foreach(line ${lines})
    string(STRIP "${line}" line)
    list(APPEND found "${file}: ${line}")
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n  " text)
  message(FATAL_ERROR "an include climbs out of its folder with \"..\"; name the header "
                      "from the top of its layer:\n  ${text}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
