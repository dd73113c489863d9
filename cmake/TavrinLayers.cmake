# The layers of the program and how the build keeps them apart.
#
#   platform  <  store  <  query  <  reports  <  widgets  <  screens  <  app
#                pdf    <  reports
#
# A layer includes its own headers and those of the layers below it, never one above. The build
# enforces it: a layer's target puts on its include path one folder of its own that holds only a
# link to the layer's source folder (build/layer-roots/<target>/<folder>), never the source root.
# Linking a lower layer brings that layer's root along, so the path of a target is exactly its
# own folder and everything below; an include of a higher layer ("app/MainFrame.h" from store/,
# "store/..." from pdf/) finds no file and the compilation fails.

# tavrin_layer(<target> <folder>...): `target` sees the named source folders (its own).
function(tavrin_layer target)
  set(root ${CMAKE_BINARY_DIR}/layer-roots/${target})
  file(MAKE_DIRECTORY ${root})
  foreach(folder IN LISTS ARGN)
    if(NOT IS_SYMLINK ${root}/${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
