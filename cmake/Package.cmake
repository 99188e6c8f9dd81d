# The desktop release: the version the binary reports, what a Debian package
# installs and where, and the tests that check the package and the README.

# The version is the project's, set once in project(); the binary prints it.
foreach(app archery main)
  if(TARGET ${app})
    target_compile_definitions(${app} PRIVATE ARCHERY_VERSION="${PROJECT_VERSION}")
  endif()
endforeach()

# Only a desktop Linux build installs; phones and the browser have packages of their own.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR ANDROID OR NOT TARGET archery)
  return()
endif()

# Debian's places for a game: the binary in games/, its data in share/archery
# (found by the binary as ../share/archery/assets, see core/platform/Assets.cpp).
set(ARCHERY_PACKAGE_PREFIX /usr)
set(ARCHERY_INSTALLED_BINARY ${ARCHERY_PACKAGE_PREFIX}/games/archery)
set(ARCHERY_INSTALLED_ASSETS ${ARCHERY_PACKAGE_PREFIX}/share/archery/assets)
set(desktop_out ${CMAKE_BINARY_DIR}/package)

install(TARGETS archery RUNTIME DESTINATION games)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION share/archery/assets)

configure_file(${CMAKE_SOURCE_DIR}/packaging/archery.desktop.in ${desktop_out}/archery.desktop @ONLY)
install(FILES ${desktop_out}/archery.desktop DESTINATION share/applications)

# The menu icon is the title emblem (the crest's square form), rasterised here
# so that the icons can never drift from the picture the game shows.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(emblem ${CMAKE_SOURCE_DIR}/assets/sprites/emblem.svg)
set(icons)
foreach(size 64 128 256)
  set(icon ${desktop_out}/icons/${size}x${size}/archery.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${desktop_out}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --keep-aspect-ratio -o ${icon} ${emblem}
    DEPENDS ${emblem} VERBATIM)
  list(APPEND icons ${icon})
  install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

configure_file(${CMAKE_SOURCE_DIR}/packaging/archery.6.in ${desktop_out}/archery.6 @ONLY)
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${desktop_out}/archery.6.gz
  # -n: no name or time stamp, so the same page packs to the same bytes.
  COMMAND ${GZIP} -9n -c ${desktop_out}/archery.6 > ${desktop_out}/archery.6.gz
  DEPENDS ${desktop_out}/archery.6)
install(FILES ${desktop_out}/archery.6.gz DESTINATION share/man/man6)
add_custom_target(archery_desktop_files ALL DEPENDS ${icons} ${desktop_out}/archery.6.gz)

# Licences of what the package carries: nlohmann/json is compiled into the
# binary; the font ships in assets/fonts with its licence, or, while the game
# uses the system's DejaVu, comes from the package it depends on.
install(FILES /usr/share/doc/nlohmann-json3-dev/copyright DESTINATION share/doc/archery/licences
  RENAME nlohmann-json)
if(EXISTS ${CMAKE_SOURCE_DIR}/assets/fonts)
  set(ARCHERY_FONT_NOTE "- The DejaVu fonts, in ${ARCHERY_INSTALLED_ASSETS}/fonts with their licence.")
else()
  set(ARCHERY_FONT_NOTE "- None of the fonts: the game draws its texts with DejaVu Sans from
  the fonts-dejavu-core package. Its licence, as that package gives it:
  /usr/share/doc/archery/licences/fonts-dejavu")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
  install(FILES /usr/share/doc/fonts-dejavu-core/copyright DESTINATION share/doc/archery/licences
    RENAME fonts-dejavu)
endif()
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${desktop_out}/copyright @ONLY)
install(FILES ${desktop_out}/copyright DESTINATION share/doc/archery)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME archery)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Debian asks for "Name <address>"; the studio sets its own when it publishes.
set(ARCHERY_PACKAGE_MAINTAINER "The Archery developers" CACHE STRING "The Debian package's Maintainer field")
set(CPACK_PACKAGE_CONTACT "${ARCHERY_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "2D archery game: aim, pull the bow, hit the centre")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Fifty levels in five worlds: drag to aim and pull the bow, let go
to shoot, and hit the centre rings before the time or the arrows run out.
Birds sit near the targets; gold from good shots buys bows and powers.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${ARCHERY_PACKAGE_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)

if(ARCHERY_TESTS)
  # Packs this build's own binary (packing a second, Release build would cost
  # CI a whole build), unpacks it into a scratch root and plays it from there.
  add_test(NAME package_installs_and_plays
    COMMAND ${CMAKE_SOURCE_DIR}/tests/package/installed-game ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}
    ${CMAKE_CPACK_COMMAND})
  set_tests_properties(package_installs_and_plays PROPERTIES
    ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy")
  add_test(NAME readme_images_exist COMMAND ${CMAKE_SOURCE_DIR}/tests/package/readme-images ${CMAKE_SOURCE_DIR}/README.md)
endif()
