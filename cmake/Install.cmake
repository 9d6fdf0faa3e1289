# `make install PREFIX=...` and the Debian package: the program folder
# lib/envelope-printer/ below the prefix (the programs, stripped, and their
# pictures), bin/ links to its two programs, the desktop entries, the icons
# (SVG and PNG), the AppStream metainfo, the manual pages and the licence.
# Every file and link lands in install_manifest.txt, and the folders the
# install had to create in install_directories.txt, so that `make uninstall`
# (cmake/Uninstall.cmake) removes exactly what was installed.
include(GNUInstallDirs)
# A private program folder, /usr/lib/envelope-printer in the package: not
# LIBDIR, which is lib/<triplet> for /usr.
set(QEL_INSTALL_FOLDER lib/envelope-printer)
set(QEL_ICON_SIZES 16 24 32 48 64 128 256)
set(QEL_APPSTREAM_ID "com.example.envelope_printer" CACHE STRING
    "AppStream component id of the program (reverse domain name)")
set(QEL_HOMEPAGE "https://www.example.com/envelope-printer/" CACHE STRING
    "The program's web page; the metainfo's screenshots are below it, in screenshots/")

# The folders the install rules below write into, relative to the prefix.
set(QEL_INSTALL_DIRS
    ${CMAKE_INSTALL_BINDIR} ${QEL_INSTALL_FOLDER}/Picture ${CMAKE_INSTALL_DATADIR}/applications
    ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps ${CMAKE_INSTALL_DATADIR}/metainfo
    ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_DATADIR}/doc/envelope-printer)
foreach(size ${QEL_ICON_SIZES})
  list(APPEND QEL_INSTALL_DIRS ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
# Runs first: notes the folders that do not exist yet (a staged install with
# DESTDIR, as the package's, is never uninstalled and notes nothing).
install(CODE "
  set(record \"${CMAKE_BINARY_DIR}/install_directories.txt\")
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    set(created)
    if(EXISTS \"\${record}\")
      file(STRINGS \"\${record}\" created)
    endif()
    foreach(dir ${QEL_INSTALL_DIRS})
      set(path \"\${CMAKE_INSTALL_PREFIX}/\${dir}\")
      while(NOT EXISTS \"\${path}\")
        list(APPEND created \"\${path}\")
        get_filename_component(path \"\${path}\" DIRECTORY)
      endwhile()
    endforeach()
    list(REMOVE_DUPLICATES created)
    list(JOIN created \"\\n\" text)
    file(WRITE \"\${record}\" \"\${text}\\n\")
  endif()")

install(TARGETS envelope-printer envelope-maintenance envelope-pdf-pages
        DESTINATION ${QEL_INSTALL_FOLDER})
install(DIRECTORY ${QEL_APP_DIR}/Picture DESTINATION ${QEL_INSTALL_FOLDER})

# bin/ links name the programs relative to themselves, so they hold for any
# prefix; the program finds its folder through the link.
file(RELATIVE_PATH to_folder /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${QEL_INSTALL_FOLDER})
set(link_dir ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${link_dir})
foreach(program envelope-printer envelope-maintenance)
  file(CREATE_LINK ${to_folder}/${program} ${link_dir}/${program} SYMBOLIC)
  install(FILES ${link_dir}/${program} DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The desktop entries start the programs in bin/ below the prefix given at
  # install time, so they are written then, and listed in the manifest by hand.
  install(CODE "
    set(QEL_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")
    set(entry \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/${program}.desktop\")
    configure_file(\"${PROJECT_SOURCE_DIR}/resources/desktop/${program}.desktop.in\"
      \"\$ENV{DESTDIR}\${entry}\" @ONLY)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${entry}\")
    message(STATUS \"Installing: \$ENV{DESTDIR}\${entry}\")")
endforeach()

# The icon: the SVG, and PNGs drawn from it at build time for the desktops
# and software centres that want them.
find_program(QEL_RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_svg ${PROJECT_SOURCE_DIR}/resources/desktop/envelope-printer.svg)
set(icon_pngs)
foreach(size ${QEL_ICON_SIZES})
  set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/envelope-printer.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${QEL_RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${icon_svg}
    DEPENDS ${icon_svg}
    VERBATIM)
  list(APPEND icon_pngs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(program_icons ALL DEPENDS ${icon_pngs})
add_dependencies(envelope-printer program_icons)
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The metainfo and manual pages carry the version.
configure_file(resources/metainfo/envelope-printer.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/metainfo/${QEL_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/metainfo/${QEL_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(page envelope-printer envelope-maintenance)
  configure_file(resources/man/${page}.1.in ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES resources/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/envelope-printer)
