# The layers of the program and how the build keeps them apart.
#
#   platform  <  store  <  query  <  reports  <  screens  <  app
#                pdf    <  reports
#                store  <  widgets  <  screens
#                reports  <  cli  <  app
#
# A layer includes its own headers and those of the layers below it, never one above. The build
# enforces it: a layer's target puts on its include path one folder of its own that holds only
# links to the layer's source folders (build/layer-roots/<target>/<folder>), never the source
# root. Linking a lower layer brings that layer's root along, so the path of a target is exactly
# its own folders and everything below; an include of a higher layer ("app/MainFrame.h" from
# store/, "store/..." from pdf/) finds no file and the compilation fails.
#
# The windows of a subsystem live in its ui/ folder, which belongs to the windowed layer, never
# to the subsystem's own: the root of tavrin_query links every entry of query/ except ui/, and
# tavrin_screens names "query/ui" itself. So the engine cannot include its own windows.
# The headless commands (cli/) link no windowed layer, and widgets/ sees the store alone.

# tavrin_layer(<target> <folder>...): `target` sees the named source folders. A folder with a
# ui/ subfolder is seen without it; "x/ui" names such a subfolder on its own.
function(tavrin_layer target)
  set(root ${CMAKE_BINARY_DIR}/layer-roots/${target})
  file(MAKE_DIRECTORY ${root})
  foreach(folder IN LISTS ARGN)
    set(source ${CMAKE_SOURCE_DIR}/${folder})
    set(place ${root}/${folder})
    get_filename_component(parent ${place} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(IS_DIRECTORY ${source}/ui AND NOT folder MATCHES "/ui$")
      _tavrin_link_entries_but_ui(${source} ${place})
    elseif(NOT IS_SYMLINK ${place})
      file(REMOVE_RECURSE ${place})
      file(CREATE_LINK ${source} ${place} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# Makes `place` a folder of links to every entry of `source` but ui/. The listing is checked on
# every build (CONFIGURE_DEPENDS), so a new header is linked without a manual re-run of CMake.
function(_tavrin_link_entries_but_ui source place)
  if(IS_SYMLINK ${place})
    file(REMOVE ${place})
  endif()
  file(MAKE_DIRECTORY ${place})
  file(GLOB stale LIST_DIRECTORIES true ${place}/*)
  if(stale)
    file(REMOVE ${stale})
  endif()
  file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${source} ${source}/*)
  foreach(entry IN LISTS entries)
    if(NOT entry STREQUAL "ui")
      file(CREATE_LINK ${source}/${entry} ${place}/${entry} SYMBOLIC)
    endif()
  endforeach()
endfunction()
