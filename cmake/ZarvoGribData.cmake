# ecCodes and generated GRIB data for the tests and benchmarks that check the
# GRIB decoders. ecCodes is a test-only dependency: the libraries never link it.

# zarvo_import_eccodes(): makes the imported target Zarvo::Eccodes, once for
# the whole tree.
function(zarvo_import_eccodes)
  if(TARGET Zarvo::Eccodes)
    return()
  endif()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(ZARVO_ECCODES REQUIRED IMPORTED_TARGET GLOBAL eccodes)
  # Debian's eccodes.pc names an include folder that does not exist (the header
  # is in the multiarch include folder, searched by default); CMake refuses
  # imported targets with missing include folders.
  get_target_property(includes PkgConfig::ZARVO_ECCODES INTERFACE_INCLUDE_DIRECTORIES)
  if(includes)
    set(existing "")
    foreach(dir IN LISTS includes)
      if(EXISTS ${dir})
        list(APPEND existing ${dir})
      endif()
    endforeach()
    set_target_properties(PkgConfig::ZARVO_ECCODES PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${existing}")
  endif()
  add_library(Zarvo::Eccodes ALIAS PkgConfig::ZARVO_ECCODES)
endfunction()

# zarvo_add_bench_data(TARGET name SCRIPT maker.py DIR folder FILES file... COMMENT text)
# Runs "python3 maker.py --bench folder" at build time to make the files in
# folder; the target name stands for them. The makers share
# tools/grib/fixture_grib.py.
function(zarvo_add_bench_data)
  cmake_parse_arguments(D "" "TARGET;SCRIPT;DIR;COMMENT" "FILES" ${ARGN})
  add_custom_command(OUTPUT ${D_FILES}
    COMMAND /usr/bin/python3 ${D_SCRIPT} --bench ${D_DIR}
    DEPENDS ${D_SCRIPT} ${PROJECT_SOURCE_DIR}/tools/grib/fixture_grib.py
    COMMENT "${D_COMMENT}"
    VERBATIM)
  add_custom_target(${D_TARGET} DEPENDS ${D_FILES})
endfunction()
