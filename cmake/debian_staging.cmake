# Run by cpack on the files staged for the Debian packages (one folder per
# install component) before it packs them; does what Debian's packaging tools
# do to installed files:
#   - compresses the manual pages with gzip -9n (no name, no time stamp);
#   - drops the library search path from the programs, which find the library
#     in the multiarch folder, and the .comment and .note sections of the
#     compiler from every ELF file;
#   - adds /usr/share/doc/<package>/copyright and changelog.gz.
find_program(quire_gzip gzip REQUIRED)

function(quire_gzip_file file)
  execute_process(COMMAND ${quire_gzip} -9nf ${file} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

function(quire_is_elf file result)
  set(${result} FALSE PARENT_SCOPE)
  if(NOT IS_SYMLINK ${file})
    file(READ ${file} magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
      set(${result} TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()

foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  set(root ${CPACK_TEMPORARY_DIRECTORY}/${component})
  set(usr ${root}${CPACK_PACKAGING_INSTALL_PREFIX})
  file(GLOB pages LIST_DIRECTORIES false ${usr}/share/man/man*/*)
  foreach(page IN LISTS pages)
    if(NOT page MATCHES "\\.gz$")
      quire_gzip_file(${page})
    endif()
  endforeach()

  file(GLOB_RECURSE files LIST_DIRECTORIES false ${root}/*)
  foreach(file IN LISTS files)
    quire_is_elf(${file} elf)
    if(elf)
      file(RPATH_REMOVE FILE ${file})
      execute_process(COMMAND ${CPACK_QUIRE_STRIP} --remove-section=.comment --remove-section=.note ${file}
        COMMAND_ERROR_IS_FATAL ANY)
    endif()
  endforeach()

  string(TOUPPER ${component} upper)
  set(doc ${usr}/share/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  file(MAKE_DIRECTORY ${doc})
  file(COPY_FILE ${CPACK_QUIRE_DOC_FOLDER}/copyright ${doc}/copyright)
  file(COPY_FILE ${CPACK_QUIRE_DOC_FOLDER}/changelog ${doc}/changelog)
  quire_gzip_file(${doc}/changelog)
  # Read by all, whatever the permissions of the files in the source tree.
  file(CHMOD ${doc}/copyright ${doc}/changelog.gz PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
