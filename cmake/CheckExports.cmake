# Checks that a shared library exports exactly its C interface: the names
# listed in EXPECTED (one a line), the functions HEADER declares with its
# *_API macro, or both.
# Run as: cmake -DLIBRARY=<.so> [-DEXPECTED=<file>] [-DHEADER=<.h>] -P CheckExports.cmake
execute_process(COMMAND nm -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" exported "${symbols}")
list(TRANSFORM exported REPLACE "^[0-9a-fA-F]* *[A-Za-z] +" "")
list(SORT exported)

# compare(what names): fails unless `names` equals the exported list.
function(compare what names)
  list(SORT names)
  if(NOT names)
    message(FATAL_ERROR "no names found in ${what}")
  endif()
  if(NOT exported STREQUAL names)
    message(FATAL_ERROR "exports of ${LIBRARY} differ from ${what}\nexported: ${exported}\nexpected: ${names}")
  endif()
endfunction()

if(NOT EXPECTED AND NOT HEADER)
  message(FATAL_ERROR "give EXPECTED, HEADER or both")
endif()
if(EXPECTED)
  file(STRINGS ${EXPECTED} listed)
  compare(${EXPECTED} "${listed}")
endif()
if(HEADER)
  file(READ ${HEADER} text)
  string(REGEX MATCHALL "[A-Z_]+_API [A-Za-z0-9_ ]+[ *]+[A-Za-z0-9_]+\\(" declared "${text}")
  list(TRANSFORM declared REPLACE "^.*[ *]([A-Za-z0-9_]+)\\($" "\\1")
  compare(${HEADER} "${declared}")
endif()
list(LENGTH exported count)
message(STATUS "${count} exported functions, as expected")
