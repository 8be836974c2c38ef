# Read by cpack for each package generator. For the Debian packages: the
# library package's dependencies, which dpkg-shlibdeps finds from the built
# library, and the step that shapes the staged files (debian_staging.cmake).
if(CPACK_GENERATOR STREQUAL "DEB")
  set(quire_work ${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/shlibdeps)
  file(MAKE_DIRECTORY ${quire_work}/debian)
  file(WRITE ${quire_work}/debian/control "")
  execute_process(COMMAND dpkg-shlibdeps -O ${CPACK_QUIRE_LIBRARY_FILE}
    WORKING_DIRECTORY ${quire_work}
    RESULT_VARIABLE quire_result OUTPUT_VARIABLE quire_output ERROR_VARIABLE quire_error
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT quire_result EQUAL 0 OR NOT quire_output MATCHES "^shlibs:Depends=")
    message(FATAL_ERROR "dpkg-shlibdeps on ${CPACK_QUIRE_LIBRARY_FILE} failed: ${quire_error}")
  endif()
  string(REGEX REPLACE "^shlibs:Depends=" "" CPACK_DEBIAN_LIBRARY_PACKAGE_DEPENDS "${quire_output}")
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_staging.cmake)
endif()
