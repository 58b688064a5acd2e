# Include roots that hold only what a layer may see. A root is a folder in the build tree
# holding symbolic links into the source tree, so a file keeps its usual spelling
# (`#include "engine/base/Ref.h"`, `#include "puzzle/wordsearch.h"`) while anything not
# linked in (src/, hosts/, the storage headers) cannot be reached from that root at all.
#
# Where symbolic links cannot be made (a Windows host without the privilege), the root
# falls back to the given folder of the source tree with a warning: the build still
# works, and the layering test (tests/layering) still refuses a wrong include there.

# ws_include_root(<variable> ROOT <folder> FALLBACK <folder> LINKS <name> <target>...)
# Makes <folder>/<name> a link to <target> for each pair and sets <variable> to the
# folder to put on the include path: ROOT, or FALLBACK when a link could not be made.
function(ws_include_root variable)
  cmake_parse_arguments(R "" "ROOT;FALLBACK" "LINKS" ${ARGN})
  set(result ${R_ROOT})
  set(links ${R_LINKS})
  # A link left from an earlier list would keep its file reachable: remove it. The glob
  # does not follow links, so only the links themselves are seen and removed.
  set(names)
  set(pairs ${R_LINKS})
  while(pairs)
    list(POP_FRONT pairs name target)
    list(APPEND names ${name})
  endwhile()
  file(GLOB_RECURSE existing LIST_DIRECTORIES false RELATIVE ${R_ROOT} ${R_ROOT}/*)
  foreach(name ${existing})
    if(IS_SYMLINK ${R_ROOT}/${name} AND NOT name IN_LIST names)
      file(REMOVE ${R_ROOT}/${name})
    endif()
  endforeach()
  while(links)
    list(POP_FRONT links name target)
    set(link ${R_ROOT}/${name})
    get_filename_component(folder ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    if(IS_SYMLINK ${link})
      file(READ_SYMLINK ${link} current)
      if(current STREQUAL target)
        continue()
      endif()
      file(REMOVE ${link})
    endif()
    file(CREATE_LINK ${target} ${link} SYMBOLIC RESULT failed)
    if(failed)
      message(WARNING "cannot link ${link} to ${target} (${failed}); "
                      "${R_FALLBACK} is the include root instead")
      set(result ${R_FALLBACK})
    endif()
  endwhile()
  set(${variable} ${result} PARENT_SCOPE)
endfunction()
