# Installs the program with its desktop entry, icons and AppStream metainfo, and sets
# CPack up to build a .deb of exactly those files.
include(GNUInstallDirs)

# One id names the desktop entry, the icons and the metainfo, so launchers and software
# centres can match them to each other.
set(CALC_APP_ID io.github.complexcalc.ComplexCalculator)
set(CALC_DATA_DIR ${PROJECT_SOURCE_DIR}/data)

# Everything the package carries is in this component; tools and tests install nothing.
set(CALC_INSTALL_COMPONENT Runtime)

install(TARGETS complex-calculator
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT ${CALC_INSTALL_COMPONENT})
install(FILES ${CALC_DATA_DIR}/${CALC_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT ${CALC_INSTALL_COMPONENT})
install(FILES ${CALC_DATA_DIR}/${CALC_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        COMPONENT ${CALC_INSTALL_COMPONENT})
install(FILES ${CALC_DATA_DIR}/icons/scalable/${CALC_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        COMPONENT ${CALC_INSTALL_COMPONENT})
foreach(size 64x64 128x128)
  install(FILES ${CALC_DATA_DIR}/icons/${size}/${CALC_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps
          COMPONENT ${CALC_INSTALL_COMPONENT})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME complex-calculator)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Complex Number Calculator authors")
# A placeholder address under the reserved .invalid domain until there is a real one.
set(CPACK_PACKAGE_CONTACT "The Complex Number Calculator authors <maintainers@complexcalc.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "complex number calculator with a Russian interface")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# A monolithic package of the one component, not of every install rule of the tree.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};${CALC_INSTALL_COMPONENT};/")
# The build keeps debug information; the package does not need it.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# `cpack` run from the source root would otherwise write the package there.
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# CPack takes the architecture from dpkg, which names the build machine's; a cross build
# packages the target's. (dpkg-shlibdeps needs no help: it picks the libraries whose ELF
# machine matches the program's.)
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack puts the summary above this text as the synopsis line and indents each line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Калькулятор комплексных чисел: a desktop calculator (Qt 6 Widgets) for
complex numbers z = Re + i*Im. Every operation is carried out in 80-bit
extended precision and checked on the spot: an invalid operation, a division
by zero or an overflow is reported at once instead of giving an infinity or a NaN.")
# Library dependencies come from dpkg-shlibdeps; Qt loads its platform plugins at run
# time, which no linker records, and libqt6gui6 only recommends them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The window layout is measured in Liberation Sans; without it a fallback font is used.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")

include(CPack)
