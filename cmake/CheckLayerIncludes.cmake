# Run at build time for one layer library (cmake -P): every quoted #include in
# the layer's files must name a header in one of the folders the layer may use
# (its own folders and those of the layers it links). An include that runs
# upward or across features fails the build here, before anything compiles.
#   -DLAYER=<library> -DFILES_LIST=<file listing the sources> -DALLOWED=<a,b,c>
#   -DSOURCE_DIR=<src> -DSTAMP=<file touched on success>
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" ALLOWED "${ALLOWED}")
file(STRINGS "${FILES_LIST}" files)
set(problems "")
foreach(file IN LISTS files)
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*$" "\\1" header "${line}")
    get_filename_component(folder "${header}" DIRECTORY)
    if(folder STREQUAL "")
      continue() # a file next to the includer (moc output and the like)
    endif()
    if(NOT folder IN_LIST ALLOWED)
      file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
      string(APPEND problems "  ${rel} includes \"${header}\"\n")
    endif()
  endforeach()
endforeach()
if(problems)
  string(REPLACE ";" " " allowed_text "${ALLOWED}")
  message(FATAL_ERROR "Layer ${LAYER} may include only from: ${allowed_text}\n${problems}"
                      "Move the code to the right layer, or let a window ask the Navigator.")
endif()
file(TOUCH "${STAMP}")
