# `make uninstall` (cmake -P): removes every file and link that the last
# `make install` listed in install_manifest.txt, then the folders it had to
# create (install_directories.txt), deepest first, where they are empty.
#   -DBUILD_DIR=<the build folder>
cmake_minimum_required(VERSION 3.25)
set(manifest "${BUILD_DIR}/install_manifest.txt")
set(record "${BUILD_DIR}/install_directories.txt")
if(NOT EXISTS "${manifest}")
  message(FATAL_ERROR "${manifest} 不存在：这个构建文件夹没有安装过（make install），没有可卸载的。")
endif()

file(STRINGS "${manifest}" files)
foreach(file IN LISTS files)
  if(IS_SYMLINK "${file}" OR EXISTS "${file}")
    message(STATUS "Removing: ${file}")
    file(REMOVE "${file}")
  endif()
endforeach()

if(EXISTS "${record}")
  file(STRINGS "${record}" folders)
  # Deepest first: a longer path before its parent.
  list(SORT folders ORDER DESCENDING)
  foreach(folder IN LISTS folders)
    if(IS_DIRECTORY "${folder}")
      file(GLOB left "${folder}/*") # hidden files too
      if(left STREQUAL "")
        message(STATUS "Removing: ${folder}/")
        file(REMOVE_RECURSE "${folder}")
      endif()
    endif()
  endforeach()
  file(REMOVE "${record}")
endif()
file(REMOVE "${manifest}")
