# One library per folder of src/, each on an include root of its own.
#
# ws_folder_library(<folder> SOURCES <file>... LINKS <library>...) makes the static
# library wordsearch_<folder> from the folder's sources (an explicit list, kept in the
# folder's own CMakeLists.txt). Its include root, build/<preset>/include-roots/<folder>,
# holds one link, <folder> -> the folder, so `#include "<folder>/X.h"` reaches the
# folder's own headers and nothing else; the folders it LINKS add their roots in turn.
# A folder therefore sees only itself, the engine and the folders below it it links.
#
# The folders are recorded in the order they are made (the global property
# WS_FOLDER_ORDER, bottom first), which is the order tests/layering enforces: a folder's
# includes stay in it and the folders before it.
include(IncludeRoots)

function(ws_folder_library folder)
  cmake_parse_arguments(L "" "" "SOURCES;LINKS" ${ARGN})
  ws_include_root(root
    ROOT ${CMAKE_BINARY_DIR}/include-roots/${folder}
    FALLBACK ${PROJECT_SOURCE_DIR}/src
    LINKS ${folder} ${CMAKE_CURRENT_SOURCE_DIR})
  add_library(wordsearch_${folder} STATIC ${L_SOURCES})
  target_include_directories(wordsearch_${folder} PUBLIC ${root})
  target_link_libraries(wordsearch_${folder} PUBLIC ${L_LINKS})
  set_property(GLOBAL APPEND PROPERTY WS_FOLDER_ORDER ${folder})
endfunction()
