# Runs clang-format in its checking mode over every C++ file of the tree (run with
# cmake -P): -DCLANG_FORMAT=<program> -DROOT=<source folder>. Fails, naming the files,
# when any file is not formatted as .clang-format says. The files are found when the
# test runs, so a file added since the build was configured is checked too.
cmake_minimum_required(VERSION 3.22)

set(files)
foreach(folder engine src hosts tests bench fuzz)
  file(GLOB_RECURSE found ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  list(APPEND files ${found})
endforeach()
list(LENGTH files count)

# One run over every file; each place out of format is reported as
# "<file>:<line>:<column>: error: code should be clang-formatted".
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files}
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE report)
set(unformatted)
if(NOT result EQUAL 0)
  string(REGEX MATCHALL "[^\n]+:[0-9]+:[0-9]+: error: code should be clang-formatted" places
         "${report}")
  foreach(place ${places})
    string(REGEX REPLACE ":[0-9]+:[0-9]+: error: .*" "" file "${place}")
    file(RELATIVE_PATH name ${ROOT} ${file})
    list(APPEND unformatted ${name})
  endforeach()
  list(REMOVE_DUPLICATES unformatted)
  if(NOT unformatted)
    message(FATAL_ERROR "clang-format failed:\n${report}")
  endif()
endif()

if(unformatted)
  list(JOIN unformatted "\n  " text)
  message(FATAL_ERROR "not formatted as .clang-format says (clang-format -i fixes them):\n  ${text}")
endif()
message(STATUS "all ${count} C++ files are formatted")
