# Checks what a JNI shared library exports (run with cmake -P): the dynamic symbols
# LIBRARY defines, as NM lists them, must be JNI_OnLoad and Java_* natives only, with
# JNI_OnLoad among them. Given WIDE_LIBRARY, a build of the same entry points that
# exports everything, the two must define the same natives, so the export list hides
# none of them from the VM.
cmake_minimum_required(VERSION 3.22)

function(defined_symbols library out)
  execute_process(COMMAND ${NM} -D --defined-only --format=posix ${library}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${library}: ${errors}")
  endif()
  string(REGEX MATCHALL "(^|\n)[^ \n]+" names "${listing}")
  list(TRANSFORM names STRIP)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

defined_symbols(${LIBRARY} exported)
set(stray ${exported})
list(FILTER stray EXCLUDE REGEX "^(JNI_OnLoad|Java_[A-Za-z0-9_]+)$")
if(stray)
  list(LENGTH stray count)
  list(SUBLIST stray 0 20 shown)
  list(JOIN shown "\n  " shown)
  message(FATAL_ERROR "${LIBRARY} exports ${count} symbols beyond the JNI entry points:\n  ${shown}")
endif()
if(NOT "JNI_OnLoad" IN_LIST exported)
  message(FATAL_ERROR "${LIBRARY} does not export JNI_OnLoad")
endif()

set(natives ${exported})
list(FILTER natives INCLUDE REGEX "^Java_")
list(LENGTH natives native_count)
if(WIDE_LIBRARY)
  defined_symbols(${WIDE_LIBRARY} wide)
  list(FILTER wide INCLUDE REGEX "^Java_")
  list(SORT wide)
  list(SORT natives)
  if(NOT wide STREQUAL natives)
    message(FATAL_ERROR "the natives differ from those of ${WIDE_LIBRARY}:\n"
                        "  exported: ${natives}\n  in the full build: ${wide}")
  endif()
endif()
message(STATUS "${LIBRARY} exports JNI_OnLoad and ${native_count} natives, nothing else")
