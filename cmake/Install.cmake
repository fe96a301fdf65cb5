# Installation, the Debian package and the tests of both.
#
# Installed layout, relative to the prefix (/usr in the Debian package):
#   bin/tobrin                          the launcher: what users type and what the desktop entry starts
#   libexec/tobrin/tobrin               the program itself, which runs in its data directory only
#   share/tobrin/                       the shipped data, read-only; copied into the user's folder on start
#   share/applications/org.example.quelmar.tobrin.desktop
#   share/icons/hicolor/<N>x<N>/apps/tobrin.png and share/icons/hicolor/scalable/apps/tobrin.svg
#   share/metainfo/org.example.quelmar.tobrin.metainfo.xml   what software centres list
#   share/dbus-1/services/org.example.quelmar.tobrin.SearchProvider.service   starts the desktop search
#   share/gnome-shell/search-providers/org.example.quelmar.tobrin.search-provider.ini   GNOME Shell's search
#   share/krunner/dbusplugins/org.example.quelmar.tobrin.desktop   KRunner's search
#   share/man/man1/tobrin.1.gz
#   share/doc/tobrin/copyright and changelog.gz
#   share/lintian/overrides/tobrin      the package checker's findings that are meant, with the reasons
#
# The program reads and rewrites its files in the current directory, so started on its own from any other
# directory it would not find them. That is why the name on the PATH is the launcher, and the program sits
# in libexec, the place for programs that other programs run rather than users.

include(GNUInstallDirs)

set(TOBRIN_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/tobrin)
set(TOBRIN_INSTALL_PROGRAMDIR ${CMAKE_INSTALL_LIBEXECDIR}/tobrin)

install(TARGETS tobrin RUNTIME DESTINATION ${TOBRIN_INSTALL_PROGRAMDIR})
# A stripped install (the package's) also drops the compiler's notes, as Debian's own strip step does.
install(CODE "
if(CMAKE_INSTALL_DO_STRIP AND EXISTS \"${CMAKE_STRIP}\")
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TOBRIN_INSTALL_PROGRAMDIR}/tobrin\"
                    COMMAND_ERROR_IS_FATAL ANY)
endif()")

# Byte for byte, with the folders and the UTF-8 file names as they are. Owned by root in a system
# install, so the user can read the files but not change them; the user edits the copies.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${TOBRIN_INSTALL_DATADIR}
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                              WORLD_READ WORLD_EXECUTE)

# The installed launcher finds the data and the program relative to itself, so one configured file is
# right for any prefix, including the one the package is built with and a later `--prefix`.
file(RELATIVE_PATH TOBRIN_SHIPPED_DATA ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${TOBRIN_INSTALL_DATADIR})
file(RELATIVE_PATH TOBRIN_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${TOBRIN_INSTALL_PROGRAMDIR}/tobrin)
configure_file(${CMAKE_SOURCE_DIR}/src/program/tobrin-launch.in ${CMAKE_BINARY_DIR}/packaging/tobrin-launch
               @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/tobrin-launch DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME tobrin)

# The desktop entry is named by the program's reverse-DNS id, which its AppStream metadata shares.
set(TOBRIN_APP_ID org.example.quelmar.tobrin)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${TOBRIN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The desktops' search boxes: GNOME Shell finds the search provider by its .ini file, KRunner by its
# .desktop file, and the session bus starts the service through the launcher, by the absolute path the bus
# asks for. That path is only known at install time, when the prefix is.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${TOBRIN_APP_ID}.search-provider.ini
        DESTINATION ${CMAKE_INSTALL_DATADIR}/gnome-shell/search-providers)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${TOBRIN_APP_ID}.krunner.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/krunner/dbusplugins RENAME ${TOBRIN_APP_ID}.desktop)
install(CODE "
set(TOBRIN_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tobrin\")
configure_file(\"${CMAKE_SOURCE_DIR}/packaging/${TOBRIN_APP_ID}.SearchProvider.service.in\"
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/dbus-1/services/${TOBRIN_APP_ID}.SearchProvider.service\"
    @ONLY)")

set(TOBRIN_ICON_SIZES 16 24 32 48 64 128 256)
foreach(size IN LISTS TOBRIN_ICON_SIZES)
    install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/hicolor/${size}x${size}/apps/tobrin.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/tobrin.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${TOBRIN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The documents Debian asks for, compressed as it wants them: gzip -9 without name and time stamp.
# The manual page is written in UTF-8 with the Chinese window names; preconv turns those into groff's
# own escapes, so that the installed page is plain ASCII that any groff renders without a warning.
find_program(TOBRIN_GZIP gzip REQUIRED)
find_program(TOBRIN_PRECONV preconv)
set(TOBRIN_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
add_custom_command(OUTPUT ${TOBRIN_PACKAGING_OUT}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/changelog ${TOBRIN_PACKAGING_OUT}/changelog
    COMMAND ${TOBRIN_GZIP} -9nf ${TOBRIN_PACKAGING_OUT}/changelog
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
    VERBATIM)
if(TOBRIN_PRECONV)
    # Run beside the page, so that its line-number marks name it without the build machine's path.
    set(tobrin_man_escape ${TOBRIN_PRECONV} -e UTF-8 tobrin.1)
else()
    message(STATUS "preconv not found: the manual page is installed in UTF-8")
    set(tobrin_man_escape ${CMAKE_COMMAND} -E cat tobrin.1)
endif()
add_custom_command(OUTPUT ${TOBRIN_PACKAGING_OUT}/tobrin.1.gz
    COMMAND ${tobrin_man_escape} > ${TOBRIN_PACKAGING_OUT}/tobrin.1
    COMMAND ${TOBRIN_GZIP} -9nf ${TOBRIN_PACKAGING_OUT}/tobrin.1
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/tobrin.1
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/packaging)
add_custom_target(tobrin_documents ALL
    DEPENDS ${TOBRIN_PACKAGING_OUT}/changelog.gz ${TOBRIN_PACKAGING_OUT}/tobrin.1.gz)
install(FILES ${TOBRIN_PACKAGING_OUT}/tobrin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${TOBRIN_PACKAGING_OUT}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tobrin.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME tobrin)

# The Debian package: `cpack` in the build directory writes tobrin_<version>_amd64.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tobrin)
set(CPACK_PACKAGE_VENDOR Quelmar)
set(CPACK_PACKAGE_CONTACT "Tobrin maintainers <tobrin@quelmar.example.org>")
# At most 67 characters, so that the control file's "Description: " line fits 80 columns.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "meta-search front end with a tabbed browser and a site directory")
# The synopsis line is the summary above; this is the text below it.
# Lines of at most 79 characters: each gets a leading space in the control file, which allows 80.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tobrin sends one keyword to the search engines of one of ten categories at
once and shows every engine's result page side by side in up to ten browser
tabs. Its navigator is a directory of sites in categories that the user edits,
opening one site or ten at once. The interface is in Chinese.")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# What the libraries the program links against do not pull in by themselves: the X11/Wayland platform
# plugins, Qt's own Chinese translations for the standard buttons and dialogs, and a font with the Chinese
# characters the pages and the data use. xdg-utils opens the help page and mail links in the desktop's
# own programs. Each package is named once in Depends: the WebEngine helper process
# (libqt6webenginecore6-bin) comes from dpkg-shlibdeps, which takes it from the WebEngine library.
set(TOBRIN_RUNTIME_DEPENDS
    "qt6-qpa-plugins (>= 6.4), qt6-translations-l10n (>= 6.4), fonts-wqy-zenhei | fonts-noto-cjk")
find_program(TOBRIN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TOBRIN_DPKG_SHLIBDEPS)
    # The linked libraries, with their versions, come from dpkg-shlibdeps.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${TOBRIN_RUNTIME_DEPENDS}")
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), \
libqt6printsupport6 (>= 6.4), libqt6openglwidgets6 (>= 6.4), libqt6webenginecore6 (>= 6.4), \
libqt6webenginecore6-bin (>= 6.4), libqt6webenginewidgets6 (>= 6.4), ${TOBRIN_RUNTIME_DEPENDS}")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)

set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/packaging/CPackLocale.cmake)

include(CPack)

# `cmake --build <dir> --target deb`: the package, built in a UTF-8 locale whatever the caller's is.
add_custom_target(deb
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${CMAKE_CPACK_COMMAND} -G DEB
            --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DEPENDS tobrin tobrin_documents
    USES_TERMINAL
    VERBATIM)

if(TOBRIN_BUILD_TESTS)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    add_test(NAME install.launcher_seeding
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/install/launcher_test.py
                     ${CMAKE_BINARY_DIR}/src/program/tobrin-launch ${CMAKE_SOURCE_DIR}/data)
    add_test(NAME install.prefix
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/install/install_test.py
                     ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
    set_tests_properties(install.launcher_seeding install.prefix PROPERTIES LABELS install)
    # The package as CI builds it, checked by lintian, appstreamcli, desktop-file-validate, groff and man.
    # Only from the build a package is made of, the optimised one with the hardening the test looks for.
    if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
        add_test(NAME install.package
                 COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/install/package_test.py
                         ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
        set_tests_properties(install.package PROPERTIES LABELS "install;package")
    endif()
endif()
