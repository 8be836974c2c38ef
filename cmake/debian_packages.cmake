# The Debian packages, split as Debian splits a library and its programs, one
# package per install component:
#   libquirelib6     the shared library                          ("library")
#   libquirelib-dev  the header, the libquirelib.so link, the pkg-config file,
#                    the CMake package and quirelib.3             ("development")
#   quire            the programs and their manual pages          ("programs")
# What Debian's packaging tools would do to the installed files (compress the
# manual pages, add the copyright file and the changelog, drop the programs'
# library search path and the compiler notes) is done to the files CPack has
# staged, by debian_staging.cmake; the plain `cmake --install` keeps them as
# they are.
set(QUIRE_PACKAGE_CONTACT "quire project <quire@example.org>" CACHE STRING
  "Maintainer named in the packages")
set(CPACK_PACKAGE_CONTACT "${QUIRE_PACKAGE_CONTACT}")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL library development programs)
set(CPACK_DEBIAN_PACKAGE_SOURCE quire)
# The packaging is part of this source tree: native packages, versioned as the
# project, with the changelog as changelog.gz.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# A package that depends on another of the three needs it at the same version.
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(quire_library_package libquirelib${PROJECT_VERSION_MAJOR})

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME ${quire_library_package})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "shared library for editing the page content of PDF scores
quirelib reads the objects, cross-reference table and page tree of a PDF
file, inflates and deflates page content streams and writes edited files
with a fresh cross-reference table. It is the library the quire programs
are built on.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libquirelib-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS library)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "development files for the quirelib PDF score library
quirelib reads the objects, cross-reference table and page tree of a PDF
file, inflates and deflates page content streams and writes edited files.
This package holds its C header, the pkg-config file, the CMake package
and the manual page quirelib(3), which lists the functions by family.")

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME quire)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_PROGRAMS_DEPENDS library)
# Each description's first line is the package's synopsis.
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION "console programs that edit the page content of PDF scores
putleaf replaces the content stream of each page of a PDF file with the
data of a file, takeleaf extracts that data, seekswap finds and replaces
bytes inside the compressed page streams, thinrule repairs the hair-thin
line of final barlines, widerule gives thin lines a minimum width and
fitleaf brings the files today's writers produce into the form the others
read.")

# Every program of the program list is named in the description.
foreach(program IN LISTS QUIRE_PROGRAM_NAMES)
  if(NOT CPACK_DEBIAN_PROGRAMS_DESCRIPTION MATCHES "(^|[ \n])${program}[ \n,.]")
    message(FATAL_ERROR "${program} is in tools/programs.txt but the description of the package "
                        "quire in cmake/debian_packages.cmake does not name it")
  endif()
endforeach()

# The programs' dependencies (C and C++ runtime) come from dpkg-shlibdeps,
# which finds quirelib in this build; the library package is named through
# the component dependency above.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/lib)
# CPack's own scan of the library package would add maintainer scripts that
# call ldconfig; the package has an ldconfig trigger instead, and its shlibs
# and symbols files are written here. Its dependencies are found at cpack
# time by debian_cpack_config.cmake.
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(quire_control ${PROJECT_BINARY_DIR}/debian/${quire_library_package})
set(quire_soname libquirelib.so.${PROJECT_VERSION_MAJOR})
file(WRITE ${quire_control}/triggers "activate-noawait ldconfig\n")
file(WRITE ${quire_control}/shlibs
  "libquirelib ${PROJECT_VERSION_MAJOR} ${quire_library_package} (>= ${PROJECT_VERSION})\n")
# The symbols file: every function of the version script, there since 6.0.0.
file(READ ${PROJECT_SOURCE_DIR}/lib/quirelib.map quire_map)
string(REGEX REPLACE "/\\*([^*]|\\*[^/])*\\*/" "" quire_map "${quire_map}")
string(REGEX REPLACE "(global|local):|[{}*;]" " " quire_map "${quire_map}")
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" quire_exports "${quire_map}")
set(quire_symbols "${quire_soname} ${quire_library_package} #MINVER#\n")
string(APPEND quire_symbols "* Build-Depends-Package: libquirelib-dev\n")
foreach(symbol IN LISTS quire_exports)
  string(APPEND quire_symbols " ${symbol}@Base ${PROJECT_VERSION}\n")
endforeach()
file(WRITE ${quire_control}/symbols "${quire_symbols}")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/lib/quirelib.map)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA
  ${quire_control}/shlibs ${quire_control}/symbols ${quire_control}/triggers)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Read by debian_cpack_config.cmake and debian_staging.cmake at cpack time.
set(CPACK_QUIRE_LIBRARY_FILE ${PROJECT_BINARY_DIR}/lib/${quire_soname})
set(CPACK_QUIRE_DOC_FOLDER ${PROJECT_SOURCE_DIR}/cmake/debian)
set(CPACK_QUIRE_STRIP ${CMAKE_STRIP})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/debian_cpack_config.cmake)
