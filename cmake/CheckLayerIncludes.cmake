# Run at build time for one layer library (cmake -P): every #include of one
# of the program's own headers in the layer's files must name a header in one
# of the folders the layer may use (its own folders and those of the layers it
# links). An include that runs upward or across features fails the build here,
# before anything compiles. Checked are:
#   "folder/Header.h"   the folder must be allowed;
#   "Header.h"          only a file next to the includer or moc's output
#                       (*.moc, moc_*.cpp): our headers are named by folder;
#   <folder/Header.h>   an angle include that names one of our folders is
#                       held to the same rule as a quoted one.
# Files of one library may include each other freely (no order within it).
#   -DLAYER=<library> -DFILES_LIST=<file listing the sources> -DALLOWED=<a,b,c>
#   -DSOURCE_DIR=<src> -DSTAMP=<file touched on success>
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" ALLOWED "${ALLOWED}")
file(STRINGS "${FILES_LIST}" files)

# Our folders are those under SOURCE_DIR; an angle include naming one is ours.
file(GLOB_RECURSE own_headers RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h")
set(own_folders "")
foreach(header IN LISTS own_headers)
  get_filename_component(folder "${header}" DIRECTORY)
  list(APPEND own_folders "${folder}")
endforeach()
list(REMOVE_DUPLICATES own_folders)

set(include_line "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
set(problems "")
foreach(file IN LISTS files)
  file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
  get_filename_component(file_dir "${file}" DIRECTORY)
  file(STRINGS "${file}" includes REGEX "${include_line}")
  foreach(line IN LISTS includes)
    string(REGEX MATCH "${include_line}" matched "${line}")
    set(quote "${CMAKE_MATCH_1}")
    set(header "${CMAKE_MATCH_2}")
    get_filename_component(folder "${header}" DIRECTORY)
    if(quote STREQUAL "<")
      if(folder STREQUAL "" OR NOT folder IN_LIST own_folders)
        continue() # a system or library header
      endif()
      set(shown "<${header}>")
    else()
      set(shown "\"${header}\"")
      if(folder STREQUAL "")
        get_filename_component(name "${header}" NAME)
        if(name MATCHES "\\.moc$" OR name MATCHES "^moc_.*\\.cpp$" OR EXISTS "${file_dir}/${header}")
          continue() # moc's output, or a file next to the includer
        endif()
        string(APPEND problems "  ${rel} includes ${shown}: name the header with its folder\n")
        continue()
      endif()
    endif()
    if(NOT folder IN_LIST ALLOWED)
      string(APPEND problems "  ${rel} includes ${shown}\n")
    endif()
  endforeach()
endforeach()
if(problems)
  string(REPLACE ";" " " allowed_text "${ALLOWED}")
  message(FATAL_ERROR "Layer ${LAYER} may include only from: ${allowed_text}\n${problems}"
                      "Move the code to the right layer, or let a window ask the Navigator.")
endif()
file(TOUCH "${STAMP}")
