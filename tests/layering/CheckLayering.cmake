# The layering the build enforces, checked three ways (run with cmake -P):
#
#   -DMODE=scan     every #include of the files in FILES and under DIRS stays inside
#                   the layer: quoted includes match ALLOWED and not FORBIDDEN (when
#                   given), angle-bracket ones do not match FORBIDDEN_SYSTEM (regular
#                   expressions over the include's text), and no include climbs out
#                   with "..".
#   -DMODE=refuse   the include roots alone refuse a header: the compile command of
#                   SOURCE (from the build's compile_commands.json), given a probe file
#                   that includes HEADER, must fail because HEADER is not found; the same
#                   command with a probe including REACHABLE must compile, so the failure
#                   is the include roots' and nothing else's.
#   -DMODE=listed   every .cpp under the folders in DIRS is compiled by some target of
#                   the build, so an explicit source list cannot silently leave one out;
#                   one under the folders in ONCE_DIRS (the libraries) by one target only,
#                   so no library defines another's functions again.
#   -DMODE=summary  every .cpp under the folders in DIRS opens with its summary: a
#                   comment paragraph before anything else.
#
# Lists (FILES, DIRS) come separated by "|", since ctest would split a ";" list apart.
cmake_minimum_required(VERSION 3.22)

string(REPLACE "|" ";" FILES "${FILES}")
string(REPLACE "|" ";" DIRS "${DIRS}")
string(REPLACE "|" ";" ONCE_DIRS "${ONCE_DIRS}")

function(fail)
  string(JOIN "" message ${ARGN})
  message(FATAL_ERROR "${message}")
endfunction()

# The compile command of one source file as a list of arguments, without its output,
# dependency-file and source arguments; sets COMMAND_ARGS and COMMAND_DIR.
function(compile_command_of source)
  file(READ ${COMPILE_COMMANDS} json)
  string(JSON count LENGTH "${json}")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON file GET "${json}" ${i} file)
    if(file STREQUAL source)
      string(JSON command GET "${json}" ${i} command)
      string(JSON directory GET "${json}" ${i} directory)
      separate_arguments(args UNIX_COMMAND "${command}")
      set(kept)
      set(skip_next FALSE)
      foreach(arg ${args})
        if(skip_next)
          set(skip_next FALSE)
        elseif(arg MATCHES "^-(o|MT|MF|MQ)$")
          set(skip_next TRUE)
        elseif(arg MATCHES "^-(c|MD|MMD)$" OR arg STREQUAL source)
        else()
          list(APPEND kept ${arg})
        endif()
      endforeach()
      set(COMMAND_ARGS ${kept} PARENT_SCOPE)
      set(COMMAND_DIR ${directory} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  fail("${source} is not in ${COMPILE_COMMANDS}")
endfunction()

# Compiles a probe that includes `header` with the command of SOURCE; sets PROBE_RESULT
# (0 when it compiled) and PROBE_OUTPUT. Each check writes its probes in a folder of its
# own (named after SOURCE and HEADER): checks run in parallel, and one that rewrote a
# probe another is compiling would hand that one a truncated file.
function(compile_probe header)
  string(MAKE_C_IDENTIFIER "${SOURCE}|${HEADER}" check)
  string(MAKE_C_IDENTIFIER "${header}" stem)
  set(probe ${PROBE_DIR}/${check}/${stem}.cpp)
  file(WRITE ${probe} "#include \"${header}\"\n")
  execute_process(COMMAND ${COMMAND_ARGS} -fsyntax-only ${probe}
                  WORKING_DIRECTORY ${COMMAND_DIR}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(PROBE_RESULT ${result} PARENT_SCOPE)
  set(PROBE_OUTPUT "${out}" PARENT_SCOPE)
endfunction()

# Fails with the heading and one indented line per item when the list is not empty.
function(fail_listing heading)
  if(ARGN)
    list(JOIN ARGN "\n  " text)
    fail("${heading}:\n  ${text}")
  endif()
endfunction()

if(MODE STREQUAL "scan")
  set(offences)
  foreach(dir ${DIRS})
    file(GLOB_RECURSE found ${dir}/*.h ${dir}/*.cpp)
    list(APPEND FILES ${found})
  endforeach()
  foreach(path ${FILES})
    file(STRINGS ${path} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]*)\"")
        set(included ${CMAKE_MATCH_1})
        if(NOT included MATCHES "${ALLOWED}" OR included MATCHES "\\.\\."
           OR (FORBIDDEN AND included MATCHES "${FORBIDDEN}"))
          list(APPEND offences "${path}: #include \"${included}\"")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]*)>")
        set(included ${CMAKE_MATCH_1})
        if(included MATCHES "${FORBIDDEN_SYSTEM}" OR included MATCHES "\\.\\.")
          list(APPEND offences "${path}: #include <${included}>")
        endif()
      endif()
    endforeach()
  endforeach()
  fail_listing("${LAYER} files include what their layer may not see" ${offences})
  list(LENGTH FILES count)
  message(STATUS "${LAYER}: ${count} files, every include inside the layer")

elseif(MODE STREQUAL "refuse")
  compile_command_of(${SOURCE})
  file(MAKE_DIRECTORY ${PROBE_DIR})
  compile_probe("${REACHABLE}")
  if(NOT PROBE_RESULT EQUAL 0)
    fail("the probe including \"${REACHABLE}\" should compile with the command of "
         "${SOURCE}, but:\n${PROBE_OUTPUT}")
  endif()
  compile_probe("${HEADER}")
  if(PROBE_RESULT EQUAL 0)
    fail("\"${HEADER}\" is reachable from the include roots of ${SOURCE}")
  endif()
  string(REPLACE "." "\\." header_pattern "${HEADER}")
  if(NOT PROBE_OUTPUT MATCHES "${header_pattern}'?:? (No such file or directory|file not found)")
    fail("including \"${HEADER}\" failed, but not for want of the file:\n${PROBE_OUTPUT}")
  endif()
  message(STATUS "\"${HEADER}\" is out of reach of ${SOURCE}")

elseif(MODE STREQUAL "listed")
  file(READ ${COMPILE_COMMANDS} json)
  string(JSON count LENGTH "${json}")
  math(EXPR last "${count} - 1")
  set(compiled)
  foreach(i RANGE ${last})
    string(JSON file GET "${json}" ${i} file)
    list(APPEND compiled ${file})
  endforeach()
  set(missing)
  foreach(dir ${DIRS})
    file(GLOB_RECURSE sources ${dir}/*.cpp)
    foreach(source ${sources})
      if(NOT source IN_LIST compiled)
        list(APPEND missing ${source})
      endif()
    endforeach()
  endforeach()
  fail_listing("these sources are in no target's source list" ${missing})
  set(twice)
  foreach(dir ${ONCE_DIRS})
    file(GLOB_RECURSE sources ${dir}/*.cpp)
    foreach(source ${sources})
      set(rest ${compiled})
      list(FIND rest ${source} first)
      list(REMOVE_AT rest ${first})
      if(source IN_LIST rest)
        list(APPEND twice ${source})
      endif()
    endforeach()
  endforeach()
  fail_listing("these library sources are in more than one target's source list" ${twice})
  list(LENGTH compiled total)
  message(STATUS "every source under the checked folders is compiled (${total} commands)")

elseif(MODE STREQUAL "summary")
  set(bare)
  set(total 0)
  foreach(dir ${DIRS})
    file(GLOB_RECURSE sources ${dir}/*.cpp)
    foreach(source ${sources})
      math(EXPR total "${total} + 1")
      file(READ ${source} first LIMIT 8)
      if(NOT first MATCHES "^// [^ \n]")
        list(APPEND bare ${source})
      endif()
    endforeach()
  endforeach()
  fail_listing("these sources do not open with a comment saying what they are for" ${bare})
  message(STATUS "all ${total} sources open with their summary")

else()
  fail("MODE must be scan, refuse, listed or summary")
endif()
