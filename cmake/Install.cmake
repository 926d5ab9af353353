# Installs the program with its desktop entry, icons, AppStream metainfo, manual page,
# copyright and changelog, and sets CPack up to build a .deb of exactly those files.
include(GNUInstallDirs)

# One id names the desktop entry, the icons and the metainfo, so launchers and software
# centres can match them to each other. AppStream wants it in lower case.
set(CALC_APP_ID io.github.complexcalc.complexcalculator)
set(CALC_DATA_DIR ${PROJECT_SOURCE_DIR}/data)

# Everything the package carries is in this component; tools and tests install nothing.
set(CALC_INSTALL_COMPONENT Runtime)

install(TARGETS complex-calculator
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT ${CALC_INSTALL_COMPONENT})
# A stripped install (cpack, `cmake --install --strip`) also drops the compilers'
# version strings, as Debian's dh_strip does.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/complex-calculator\"
                  RESULT_VARIABLE calc_strip_result)
  if(NOT calc_strip_result EQUAL 0)
    message(FATAL_ERROR \"strip --remove-section=.comment failed\")
  endif()
endif()"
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

# Debian's documentation: the machine-readable copyright, the changelog and the manual
# page, the last two compressed as dh_compress does (gzip -9n: no name, no time stamp,
# so the same bytes on every build).
set(CALC_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/complex-calculator)
file(STRINGS ${CALC_DATA_DIR}/changelog calc_changelog_head LIMIT_COUNT 1)
if(NOT calc_changelog_head MATCHES "^complex-calculator \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "data/changelog does not begin with version ${PROJECT_VERSION}: ${calc_changelog_head}")
endif()
find_program(CALC_GZIP gzip REQUIRED)
set(calc_gzipped "")
foreach(source changelog complex-calculator.1)
  set(gz ${PROJECT_BINARY_DIR}/package/${source}.gz)
  add_custom_command(OUTPUT ${gz}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/package
                     COMMAND sh -c "\"$1\" -9n -c \"$2\" > \"$3\"" sh ${CALC_GZIP} ${CALC_DATA_DIR}/${source} ${gz}
                     DEPENDS ${CALC_DATA_DIR}/${source}
                     COMMENT "Compressing ${source}"
                     VERBATIM)
  list(APPEND calc_gzipped ${gz})
endforeach()
add_custom_target(calc-package-docs ALL DEPENDS ${calc_gzipped})
install(FILES ${CALC_DATA_DIR}/copyright ${PROJECT_BINARY_DIR}/package/changelog.gz
        DESTINATION ${CALC_DOC_DIR}
        COMPONENT ${CALC_INSTALL_COMPONENT})
install(FILES ${PROJECT_BINARY_DIR}/package/complex-calculator.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT ${CALC_INSTALL_COMPONENT})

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
# CPack puts the summary above this text as the synopsis line and indents each line;
# Debian wants each line within 80 columns, and these keep within 72.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Калькулятор комплексных чисел: a desktop calculator
(Qt 6 Widgets) for complex numbers z = Re + i*Im. Every operation
is carried out in 80-bit extended precision and checked on the spot:
an invalid operation, a division by zero or an overflow is reported
at once instead of giving an infinity or a NaN.")
# Library dependencies come from dpkg-shlibdeps; Qt loads its platform plugins at run
# time, which no linker records, and libqt6gui6 only recommends them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The window layout is measured in Liberation Sans; without it a fallback font is used.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")

include(CPack)
