# Shared build helpers: warnings, sanitizers, tests, fuzzers, benchmarks.

function(zarvo_setup_instrumentation)
  if(ZARVO_SANITIZE AND ZARVO_TSAN)
    message(FATAL_ERROR "ZARVO_SANITIZE and ZARVO_TSAN cannot be combined")
  endif()
  if(ZARVO_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
  endif()
  if(ZARVO_SANITIZE OR ZARVO_FUZZ)
    # GCC's "undefined" leaves out float-cast-overflow (a double beyond an
    # integer's range, or not a number, converted to it): named on its own.
    set(checks address,undefined,float-cast-overflow)
    add_compile_options(-fsanitize=${checks} -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined,float-cast-overflow)
    add_link_options(-fsanitize=${checks})
  endif()
  if(ZARVO_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      message(FATAL_ERROR "ZARVO_FUZZ needs clang (configure with CC=clang CXX=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
  set_property(GLOBAL PROPERTY ZARVO_FUZZERS "")
endfunction()

# Warnings for our own code only (not for generated or third-party sources).
function(zarvo_warnings target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor>
    $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra -Wpedantic -Wshadow>)
endfunction()

# zarvo_add_test(NAME name SOURCES ... [LIBS ...] [LABELS ...] [WORKING_DIRECTORY dir])
# One CTest entry per GoogleTest program. Label "gl" for tests that need a
# display, "asan" for tests that the sanitizer build of CI runs, "tsan" for
# the concurrency tests that the ThreadSanitizer build runs.
function(zarvo_add_test)
  cmake_parse_arguments(T "" "NAME;WORKING_DIRECTORY" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT BUILD_TESTING)
    return()
  endif()
  zarvo_add_test_program(${T_NAME} "${T_SOURCES}" "${T_LIBS};GTest::gtest;GTest::gtest_main;GTest::gmock"
    "${T_LABELS}" "${T_WORKING_DIRECTORY}")
  if(TARGET zarvoTestHeaders)
    target_precompile_headers(${T_NAME} REUSE_FROM zarvoTestHeaders)
    # C sources (checks of the C headers) compile on their own.
    foreach(source IN LISTS T_SOURCES)
      if(source MATCHES "\\.c$")
        set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endif()
endfunction()

# zarvo_add_test_headers(): the GoogleTest programs share one precompiled
# header of the test frameworks, whose parsing is a good part of a test
# source's compile time. Not where ccache compiles: it cannot cache the
# sources that use one. The header holds only where every test program
# compiles with the same options: they come from zarvo_test_build_options alone.
function(zarvo_add_test_headers)
  if(CMAKE_CXX_COMPILER_LAUNCHER OR CMAKE_DISABLE_PRECOMPILE_HEADERS)
    return()
  endif()
  # A test program without tests, whose compile options are those of the others.
  add_executable(zarvoTestHeaders EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/TestHeaders.cpp)
  target_link_libraries(zarvoTestHeaders PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
  zarvo_test_build_options(zarvoTestHeaders)
  target_precompile_headers(zarvoTestHeaders PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
endfunction()

# The compile and link options of every test program.
function(zarvo_test_build_options target)
  zarvo_warnings(${target})
  # A test's own code (mostly the expanded assertions) builds a quarter faster
  # at -O1 than at -O2 and runs as fast; the code under test keeps the build's
  # optimisation.
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>
    # Position-independent like the Qt programs, which must be: every test
    # program can then use the shared precompiled header.
    -fPIC)
  # LLVM's linker links the test programs in a quarter of the time.
  find_program(ZARVO_LLD ld.lld)
  if(ZARVO_LLD)
    target_link_options(${target} PRIVATE -fuse-ld=lld)
  endif()
endfunction()

# zarvo_add_c_test(NAME name SOURCES ... [LIBS ...] [LABELS ...])
# A test program written in C (C11, no extensions, warnings are errors), as a
# client of the C headers writes one.
function(zarvo_add_c_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT BUILD_TESTING)
    return()
  endif()
  zarvo_add_test_program(${T_NAME} "${T_SOURCES}" "${T_LIBS}" "${T_LABELS}" "")
  set_target_properties(${T_NAME} PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
  target_compile_options(${T_NAME} PRIVATE -Werror)
endfunction()

# The test program `name` and its CTest entry; the tree's root is on its
# include path.
function(zarvo_add_test_program name sources libs labels directory)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${libs})
  zarvo_test_build_options(${name})
  if(NOT directory)
    set(directory ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  zarvo_add_test_command(NAME ${name} COMMAND $<TARGET_FILE:${name}> WORKING_DIRECTORY ${directory})
  if(labels)
    set_tests_properties(${name} PROPERTIES LABELS "${labels}")
    zarvo_record_labelled_target(${name} ${labels})
  endif()
endfunction()

# zarvo_add_test_command(NAME name COMMAND program [args...] [WORKING_DIRECTORY dir])
# A CTest entry whose program runs with a temporary folder of its own (TMPDIR),
# removed afterwards; the test fails when it leaves files there.
function(zarvo_add_test_command)
  cmake_parse_arguments(T "" "NAME;WORKING_DIRECTORY" "COMMAND" ${ARGN})
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  add_test(NAME ${T_NAME}
    COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/RunInOwnTemporaryFolder.sh ${T_NAME} ${T_COMMAND}
    WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
endfunction()

# The program window tests run each on an X screen of its own, whose display
# number the server picks itself: any number of them, and of test runs, may
# start at once on one machine.
set(ZARVO_WITH_X_SCREEN bash ${PROJECT_SOURCE_DIR}/scripts/with-x-screen.sh)
set(ZARVO_OWN_X_SCREEN ${ZARVO_WITH_X_SCREEN} -screen 0 1920x1080x24 -noreset --)

# zarvo_start_early(test...): tests that run for a minute or more start first in
# a parallel run (ctest runs the costliest first), so that none of them is left
# to run alone at the end.
function(zarvo_start_early)
  set_tests_properties(${ARGN} PROPERTIES COST 1000)
endfunction()

# Remembers that `target` builds a test carrying these labels, so that the
# sanitizer runs can build just what their labels need (targets-<label>.txt).
# Tests added without zarvo_add_test call it themselves.
function(zarvo_record_labelled_target target)
  foreach(label IN LISTS ARGN)
    set_property(GLOBAL APPEND PROPERTY ZARVO_TARGETS_${label} ${target})
  endforeach()
endfunction()

# zarvo_add_fuzzer(NAME name SOURCES ... [LIBS ...] [CORPUS dir])
# Built only with ZARVO_FUZZ; CI runs every one listed in fuzzers.txt for a
# bounded time, seeded from CORPUS.
function(zarvo_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT ZARVO_FUZZ)
    return()
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_include_directories(${F_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY ZARVO_FUZZERS "$<TARGET_FILE:${F_NAME}>|${F_CORPUS}")
endfunction()

# Writes fuzzers.txt (binary|seed corpus per line) and targets-asan.txt,
# targets-tsan.txt (the test programs of each label) into the build tree.
function(zarvo_write_build_lists)
  get_property(fuzzers GLOBAL PROPERTY ZARVO_FUZZERS)
  list(JOIN fuzzers "\n" text)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzzers.txt CONTENT "${text}\n")
  foreach(label IN ITEMS asan tsan)
    get_property(targets GLOBAL PROPERTY ZARVO_TARGETS_${label})
    list(JOIN targets "\n" text)
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/targets-${label}.txt CONTENT "${text}\n")
  endforeach()
endfunction()

# zarvo_add_benchmark(NAME name SOURCES ... [LIBS ...])
function(zarvo_add_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT ZARVO_BENCHMARKS)
    return()
  endif()
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_include_directories(${B_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  zarvo_warnings(${B_NAME})
endfunction()

# zarvo_add_c_library(NAME target SOURCES source... LIBS library... MAP map HEADERS header...)
# A shared library of C functions over the static libraries LIBS (linked
# privately): only what the linker map lists leaves it, its headers' folder is
# its include folder, and it installs with them into the Skelvane package.
function(zarvo_add_c_library)
  cmake_parse_arguments(L "" "NAME;MAP" "SOURCES;LIBS;HEADERS" ${ARGN})
  add_library(${L_NAME} SHARED ${L_SOURCES})
  target_link_libraries(${L_NAME} PRIVATE ${L_LIBS})
  foreach(header IN LISTS L_HEADERS)
    cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE path)
    cmake_path(GET path PARENT_PATH folder)
    target_include_directories(${L_NAME} PUBLIC $<BUILD_INTERFACE:${folder}>)
  endforeach()
  zarvo_export_symbols(${L_NAME} ${L_MAP})
  zarvo_warnings(${L_NAME})
  zarvo_install_library(${L_NAME} ${L_HEADERS})
endfunction()

# zarvo_install_library(target header...) gives a shared library its version
# (libX.so -> libX.so.MAJOR -> libX.so.MAJOR.MINOR.PATCH) and installs it with
# its C headers into the Skelvane package: find_package(Skelvane) gives the
# target Skelvane::<target>, whose include folder is the installed one.
function(zarvo_install_library target)
  set_target_properties(${target} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  target_include_directories(${target} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  install(TARGETS ${target} EXPORT SkelvaneTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  if(ARGN)
    install(FILES ${ARGN} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  endif()
endfunction()

# zarvo_install_package(): installs the CMake package files of every library
# zarvo_install_library installed (lib/cmake/Skelvane).
function(zarvo_install_package)
  include(CMakePackageConfigHelpers)
  set(destination ${CMAKE_INSTALL_LIBDIR}/cmake/Skelvane)
  install(EXPORT SkelvaneTargets NAMESPACE Skelvane:: DESTINATION ${destination})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/SkelvaneConfig.cmake.in
    ${CMAKE_BINARY_DIR}/SkelvaneConfig.cmake INSTALL_DESTINATION ${destination})
  write_basic_package_version_file(${CMAKE_BINARY_DIR}/SkelvaneConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_BINARY_DIR}/SkelvaneConfig.cmake ${CMAKE_BINARY_DIR}/SkelvaneConfigVersion.cmake
    DESTINATION ${destination})
endfunction()

# zarvo_export_symbols(target map): the shared library exports only what the
# linker version script map lists (not even the template objects that the
# standard headers mark as visible), and relinks when the map changes.
function(zarvo_export_symbols target map)
  target_link_options(${target} PRIVATE -Wl,--version-script=${map})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
endfunction()

# zarvo_add_export_test(NAME name TARGET library [EXPECTED file] [HEADER file])
# Fails unless the shared library exports exactly the functions listed in the
# file (one name a line) and/or those its C header declares. Sanitizer and
# fuzz builds add runtime symbols of their own, so the check runs only in
# plain builds.
function(zarvo_add_export_test)
  cmake_parse_arguments(E "" "NAME;TARGET;EXPECTED;HEADER" "" ${ARGN})
  if(NOT BUILD_TESTING OR ZARVO_SANITIZE OR ZARVO_TSAN OR ZARVO_FUZZ)
    return()
  endif()
  add_test(NAME ${E_NAME}
    COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:${E_TARGET}> -DEXPECTED=${E_EXPECTED} -DHEADER=${E_HEADER}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckExports.cmake)
endfunction()

# zarvo_use_local_service(target): a test program that starts the local
# forecast-data service (tools/request/LocalServiceProcess.h) gets the
# program built first, its path as ZARVO_LOCAL_SERVICE_PROGRAM and the
# folder of the data sets it serves as ZARVO_SERVICE_DATA_DIR.
function(zarvo_use_local_service target)
  add_dependencies(${target} skelvane-local-service)
  target_compile_definitions(${target} PRIVATE
    ZARVO_LOCAL_SERVICE_PROGRAM="$<TARGET_FILE:skelvane-local-service>"
    ZARVO_SERVICE_DATA_DIR="${CMAKE_BINARY_DIR}/request-fixtures/service")
endfunction()
