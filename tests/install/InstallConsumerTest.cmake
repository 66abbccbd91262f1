# Installs the build into a fresh temporary prefix (under TMPDIR), checks that
# the installed programs and libraries find their libraries, builds the
# consumer project against the prefix and runs it; the prefix is removed in
# any case.
# -DBUILD_DIR=<build tree> -DCONSUMER=<consumer sources> -DGENERATOR=<generator> -DC_COMPILER=<cc>
if(DEFINED ENV{TMPDIR})
  set(temporary $ENV{TMPDIR})
else()
  set(temporary /tmp)
endif()
string(RANDOM LENGTH 12 suffix)
set(work ${temporary}/skelvane-install-test-${suffix})
file(MAKE_DIRECTORY ${work})

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    file(REMOVE_RECURSE ${work})
    message(FATAL_ERROR "${what} failed (${result}):\n${output}")
  endif()
  message(STATUS "${what}: done")
  set(last_output "${output}" PARENT_SCOPE)
endfunction()

run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${work}/prefix)

# Every installed program and library finds the libraries it needs, with no
# library path set: their run path leads to the prefix's own.
file(GLOB_RECURSE installed ${work}/prefix/bin/* ${work}/prefix/lib/*.so)
foreach(file IN LISTS installed)
  execute_process(COMMAND ldd ${file} OUTPUT_VARIABLE needed ERROR_VARIABLE needed)
  if(needed MATCHES "not found")
    file(REMOVE_RECURSE ${work})
    message(FATAL_ERROR "${file} misses libraries:\n${needed}")
  endif()
endforeach()
run("configure the consumer" ${CMAKE_COMMAND} -S ${CONSUMER} -B ${work}/build -G ${GENERATOR}
    -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_PREFIX_PATH=${work}/prefix)
run("build the consumer" ${CMAKE_COMMAND} --build ${work}/build)
run("run the consumer" ${work}/build/skelvane_consumer ${work}/prefix/share/skelvane/data)
message(STATUS "${last_output}")
file(REMOVE_RECURSE ${work})
