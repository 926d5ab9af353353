# Debian's hardening flags, as dpkg-buildflags gives them for the target architecture:
# stack protector, _FORTIFY_SOURCE, format checks, relro and immediate binding, and a
# position-independent executable. The build type keeps its own -O and -g, and no
# flag that could change a floating-point result is let through.
option(CALC_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ON)
if(NOT CALC_HARDENING)
  return()
endif()

# Any of these would let the compiler reassociate, contract or drop the rounding
# the numeric core relies on; a hardening flag set that carried one is refused.
set(_calc_value_changing_flags
    -ffast-math -Ofast -funsafe-math-optimizations -fassociative-math -freciprocal-math
    -ffinite-math-only -fno-signed-zeros -fno-trapping-math
    -ffp-contract=fast -fcx-limited-range -fexcess-precision=fast)

# dpkg's name of the architecture the program is built for.
set(_calc_deb_arch "")
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
  set(_calc_deb_arch arm64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(_calc_deb_arch amd64)
endif()

set(_calc_env DEB_BUILD_MAINT_OPTIONS=hardening=+all)
if(_calc_deb_arch)
  list(APPEND _calc_env DEB_HOST_ARCH=${_calc_deb_arch})
endif()

find_program(CALC_DPKG_BUILDFLAGS dpkg-buildflags)
set(_calc_hardening_source "dpkg-buildflags")
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  set(_calc_${kind} "")
endforeach()
if(CALC_DPKG_BUILDFLAGS)
  # Run in the source folder, so that -ffile-prefix-map maps the tree to ".".
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env ${_calc_env} ${CALC_DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE _calc_${kind}
      OUTPUT_STRIP_TRAILING_WHITESPACE
      ERROR_QUIET
      RESULT_VARIABLE _calc_result)
    if(NOT _calc_result EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed (${_calc_result})")
    endif()
  endforeach()
else()
  # Without dpkg, the same set that Debian 12 gives with hardening=+all.
  set(_calc_hardening_source "built-in list")
  set(_calc_CPPFLAGS "-Wdate-time -D_FORTIFY_SOURCE=2")
  set(_calc_CXXFLAGS "-fstack-protector-strong -Wformat -Werror=format-security")
  set(_calc_LDFLAGS "-Wl,-z,relro -Wl,-z,now")
endif()

set(_calc_compile_flags "")
set(_calc_link_flags "")
separate_arguments(_calc_list UNIX_COMMAND "${_calc_CPPFLAGS} ${_calc_CXXFLAGS}")
foreach(flag IN LISTS _calc_list)
  if(flag IN_LIST _calc_value_changing_flags OR flag MATCHES "^-ffast-math|^-Ofast|unsafe-math")
    message(FATAL_ERROR "the hardening flags carry ${flag}, which changes floating-point results")
  endif()
  # The build type chooses optimisation and debug information.
  if(flag MATCHES "^-O" OR flag MATCHES "^-g")
    continue()
  endif()
  # _FORTIFY_SOURCE needs optimisation; glibc warns (an error here) without it.
  if(flag MATCHES "^-D_FORTIFY_SOURCE")
    list(APPEND _calc_compile_flags "$<$<NOT:$<CONFIG:Debug>>:${flag}>")
  else()
    list(APPEND _calc_compile_flags ${flag})
  endif()
endforeach()
separate_arguments(_calc_link_flags UNIX_COMMAND "${_calc_LDFLAGS}")
foreach(flag IN LISTS _calc_link_flags)
  if(flag MATCHES "^-O" OR flag MATCHES "fast-math")
    message(FATAL_ERROR "the hardening link flags carry ${flag}")
  endif()
endforeach()

add_compile_options(${_calc_compile_flags})
add_link_options(${_calc_link_flags})

# Debian's compiler makes position-independent executables by default; another one
# is asked for them.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("
#ifndef __PIE__
#error not position-independent
#endif
int main() { return 0; }" CALC_COMPILER_DEFAULTS_TO_PIE)
if(NOT CALC_COMPILER_DEFAULTS_TO_PIE)
  add_compile_options(-fPIE)
  add_link_options(-pie)
endif()

list(JOIN _calc_compile_flags " " _calc_shown_compile)
list(JOIN _calc_link_flags " " _calc_shown_link)
message(STATUS "Hardening (${_calc_hardening_source}, ${_calc_deb_arch}): ${_calc_shown_compile}; link ${_calc_shown_link}")
