# The compiler and linker flags of tovak's own targets, given to each of them
# through the interface library tovak_build_flags (which tovak_lib passes on
# to everything linked with it): warnings, Debian's hardening and the
# sanitizers. Nothing here is set for the whole directory.
#
# A packager's flags come first and are kept as given. CMake reads CXXFLAGS
# and LDFLAGS itself at the first configure (CMAKE_CXX_FLAGS and the linker
# flags); CPPFLAGS it does not read, so it is taken here, into TOVAK_CPPFLAGS.
# With TOVAK_HARDENING, dpkg-buildflags fills in each of the three that the
# environment of the first configure left unset, and only those.

add_library(tovak_build_flags INTERFACE)
target_compile_options(tovak_build_flags INTERFACE
  -Wall -Wextra -Wpedantic $<$<BOOL:${TOVAK_WERROR}>:-Werror>)

# Which of the packager's variables were set at the first configure; later
# runs (a build re-running the configure step) see the same.
foreach(variable CPPFLAGS CXXFLAGS LDFLAGS)
  if(NOT DEFINED CACHE{TOVAK_GIVEN_${variable}})
    if(DEFINED ENV{${variable}})
      set(given ON)
    else()
      set(given OFF)
    endif()
    set(TOVAK_GIVEN_${variable} ${given} CACHE INTERNAL "${variable} was set at the first configure")
  endif()
endforeach()
set(TOVAK_CPPFLAGS "$ENV{CPPFLAGS}" CACHE STRING
  "Preprocessor flags of every target (CPPFLAGS at the first configure)")
separate_arguments(tovak_cppflags UNIX_COMMAND "${TOVAK_CPPFLAGS}")
target_compile_options(tovak_build_flags INTERFACE ${tovak_cppflags})

# Sets `out` to dpkg-buildflags' value of `variable` (hardening=+all unless
# DEB_BUILD_MAINT_OPTIONS says otherwise) as a list, without the -g and -O
# flags that the build type chooses; empty without dpkg-buildflags.
function(tovak_dpkg_buildflags variable out)
  set(options "$ENV{DEB_BUILD_MAINT_OPTIONS}")
  if(NOT DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
    set(options hardening=+all)
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=${options}
            ${TOVAK_DPKG_BUILDFLAGS} --get ${variable}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-buildflags --get ${variable} failed")
  endif()
  separate_arguments(value UNIX_COMMAND "${value}")
  list(FILTER value EXCLUDE REGEX "^-(g|O.*)$")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

if(TOVAK_HARDENING)
  include(CheckPIESupported)
  check_pie_supported()
  set_property(TARGET tovak_build_flags PROPERTY INTERFACE_POSITION_INDEPENDENT_CODE ON)
  find_program(TOVAK_DPKG_BUILDFLAGS dpkg-buildflags)
  if(TOVAK_DPKG_BUILDFLAGS)
    set(fill_in_source "dpkg-buildflags")
  else()
    # The values of dpkg-buildflags with hardening=+all on amd64.
    set(fill_in_source "the flags of dpkg-buildflags as of Debian 12 (dpkg-dev not found)")
  endif()
  set(filled "")

  if(NOT TOVAK_GIVEN_CPPFLAGS)
    if(TOVAK_DPKG_BUILDFLAGS)
      tovak_dpkg_buildflags(CPPFLAGS cppflags)
    else()
      set(cppflags -D_FORTIFY_SOURCE=2)
    endif()
    # Fortified calls need an optimised build, and the sanitizers do their
    # own checks: those builds leave them out.
    set(fortify ${cppflags})
    list(FILTER fortify INCLUDE REGEX "^-D_FORTIFY_SOURCE")
    list(FILTER cppflags EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
    if(TOVAK_SANITIZE OR TOVAK_BUILD_FUZZ)
      set(fortify "")
    endif()
    target_compile_options(tovak_build_flags INTERFACE ${cppflags}
      $<$<NOT:$<CONFIG:Debug>>:${fortify}>)
    list(APPEND filled CPPFLAGS)
  endif()

  if(NOT TOVAK_GIVEN_CXXFLAGS)
    if(TOVAK_DPKG_BUILDFLAGS)
      tovak_dpkg_buildflags(CXXFLAGS cxxflags)
    else()
      set(cxxflags -fstack-protector-strong -Wformat -Werror=format-security)
    endif()
    # Newer releases of dpkg-buildflags add these two on amd64.
    include(CheckCXXCompilerFlag)
    foreach(flag -fstack-clash-protection -fcf-protection)
      string(MAKE_C_IDENTIFIER "TOVAK_HAS${flag}" flag_var)
      check_cxx_compiler_flag(${flag} ${flag_var})
      if(${flag_var} AND NOT flag IN_LIST cxxflags)
        list(APPEND cxxflags ${flag})
      endif()
    endforeach()
    target_compile_options(tovak_build_flags INTERFACE ${cxxflags})
    list(APPEND filled CXXFLAGS)
  endif()

  if(NOT TOVAK_GIVEN_LDFLAGS)
    if(TOVAK_DPKG_BUILDFLAGS)
      tovak_dpkg_buildflags(LDFLAGS ldflags)
    else()
      set(ldflags -Wl,-z,relro -Wl,-z,now)
    endif()
    target_link_options(tovak_build_flags INTERFACE ${ldflags})
    list(APPEND filled LDFLAGS)
  endif()

  if(filled)
    list(JOIN filled ", " filled)
    message(STATUS "Hardening: ${filled} from ${fill_in_source}; the others as given")
  else()
    message(STATUS "Hardening: CPPFLAGS, CXXFLAGS and LDFLAGS as given")
  endif()
endif()

# The build directory's name stays out of the objects (the generated sources
# are compiled there), so two builds of the same source in different
# directories give the same program; dpkg-buildflags maps the source
# directory the same way.
target_compile_options(tovak_build_flags INTERFACE -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)

if(TOVAK_BUILD_FUZZ)
  # Everything is instrumented for coverage; only the fuzz targets link the
  # fuzzer's main.
  target_compile_options(tovak_build_flags INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(tovak_build_flags INTERFACE -fsanitize=address,undefined)
endif()
if(TOVAK_SANITIZE)
  target_compile_options(tovak_build_flags INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(tovak_build_flags INTERFACE -fsanitize=address,undefined)
endif()
