# cpack -G DEB: a Debian package of what cmake/install.cmake installs, under /usr. The shared
# libraries' packages are found by dpkg-shlibdeps; what the program loads by itself is named
# here: Qt's platform plugins, FFmpeg's libraries (loaded when the first file of theirs opens,
# their packages those of the versions the media device is built with) and the General MIDI
# soundfont for MIDI files.
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "The Velmora developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tiny always-on-top player of the files of one folder")
# Each line of the description is shown indented by one blank: at most 79 characters here.
set(CPACK_PACKAGE_DESCRIPTION
  "Velmora plays the files of one folder one after another, with a silent gap\n\
between them, in random, list or repeat order. Its small window stays on top\n\
and can be collapsed to its banner; the desktop's media keys pause, resume and\n\
skip.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Velmora developers <developers@velmora.io>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
get_property(av_packages GLOBAL PROPERTY VELMORA_AV_PACKAGES)
list(JOIN av_packages ", " av_depends)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, ${av_depends}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "timgm6mb-soundfont | fluid-soundfont-gm, fonts-liberation2")

include(CPack)
