# Run by the target korvix_data after data/ is copied beside the executable: writes there the list
# of the data files, one path a line relative to that folder ("KorvixData.lst"). The program fills
# a program folder from the files it names, never from what else lies beside the executable (the
# settings, protocols and lock of a program folder there). Written only when it changed.
#   cmake -DDATA=<data folder> -DLIST=<list file> -P DataList.cmake
file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE "${DATA}" "${DATA}/*")
list(SORT _files)
list(JOIN _files "\n" _text)
set(_text "${_text}\n")
set(_old "")
if(EXISTS "${LIST}")
  file(READ "${LIST}" _old)
endif()
if(NOT _old STREQUAL _text)
  file(WRITE "${LIST}" "${_text}")
endif()
