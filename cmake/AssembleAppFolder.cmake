# cmake -DSRC=<data/app> -DSHARED=<shared data> -DDEST=<program folder> -P AssembleAppFolder.cmake
file(MAKE_DIRECTORY "${DEST}")
# The projects folder the shipped settings name: git keeps no empty folder.
file(MAKE_DIRECTORY "${DEST}/projects")
if(EXISTS "${SRC}")
  file(GLOB_RECURSE authored RELATIVE "${SRC}" "${SRC}/*")
  foreach(f IN LISTS authored)
    get_filename_component(sub "${f}" DIRECTORY)
    file(COPY "${SRC}/${f}" DESTINATION "${DEST}/${sub}")
  endforeach()
endif()
# Refractivity maps and the P.1546 curve table.
foreach(f dn50.txt n050.txt c1546.txt)
  if(EXISTS "${SHARED}/itu/${f}")
    file(COPY "${SHARED}/itu/${f}" DESTINATION "${DEST}")
  endif()
endforeach()
