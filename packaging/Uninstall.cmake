# `make uninstall`: removes what the last `make install` from this build folder
# put in place, as CMake's install manifest lists it, below $DESTDIR as for
# the install (the manifest names the files without it), then the program's
# own data folders (share/pendix and below) once they are empty. Shared
# folders (bin, share/applications, ...) stay. A listed file that is already
# gone is named and skipped.
# Usage: [DESTDIR=...] cmake -DMANIFEST=BUILD/install_manifest.txt -P packaging/Uninstall.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} does not exist "
                      "(it is written by `make install` from this build folder)")
endif()
file(STRINGS "${MANIFEST}" listed)
set(installed)
foreach(path IN LISTS listed)
  list(APPEND installed "$ENV{DESTDIR}${path}")
endforeach()
set(removed 0)
set(folders)
foreach(path IN LISTS installed)
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    file(REMOVE "${path}")
    math(EXPR removed "${removed} + 1")
  else()
    message(STATUS "Already gone: ${path}")
  endif()
  # Every folder from the file's own up to share/pendix, deepest first.
  string(FIND "${path}" "/share/pendix/" at)
  if(at GREATER_EQUAL 0)
    math(EXPR end "${at} + 13") # the length of "/share/pendix"
    string(SUBSTRING "${path}" 0 ${end} top)
    get_filename_component(folder "${path}" DIRECTORY)
    string(FIND "${folder}" "${top}/" under)
    while(under EQUAL 0)
      list(APPEND folders "${folder}")
      get_filename_component(folder "${folder}" DIRECTORY)
      string(FIND "${folder}" "${top}/" under)
    endwhile()
    list(APPEND folders "${top}")
  endif()
endforeach()
list(REMOVE_DUPLICATES folders)
# Longer paths are deeper: a child is emptied before its parent is looked at.
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  file(GLOB left LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
  if(IS_DIRECTORY "${folder}" AND NOT left)
    file(REMOVE_RECURSE "${folder}")
  endif()
endforeach()
list(LENGTH installed count)
message(STATUS "Uninstalled ${removed} of the ${count} files of ${MANIFEST}")
