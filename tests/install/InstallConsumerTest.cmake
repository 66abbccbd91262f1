# Installs the build into a fresh temporary prefix (under TMPDIR), builds the
# consumer project against it and runs it; the prefix is removed in any case.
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
run("configure the consumer" ${CMAKE_COMMAND} -S ${CONSUMER} -B ${work}/build -G ${GENERATOR}
    -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_PREFIX_PATH=${work}/prefix)
run("build the consumer" ${CMAKE_COMMAND} --build ${work}/build)
run("run the consumer" ${work}/build/skelvane_consumer ${work}/prefix/share/skelvane/data)
message(STATUS "${last_output}")
file(REMOVE_RECURSE ${work})
