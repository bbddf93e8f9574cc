# A newcomer's first build: the project configured in a fresh folder without
# a build type, then as a Debug build without the sanitizers; each time the
# link check of tools/ (linked as every program is) must build and run.
#   cmake -DSOURCE_DIR=<project> -DBUILD_DIR=<fresh folder> -DGENERATOR=<name> -P plain_build.cmake

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# Builds and runs the link check; `libm` is what it must say of libm.
function(check_link config libm)
  run("the build (${config})" ${CMAKE_COMMAND} --build ${BUILD_DIR} --target link_check)
  run("the link check (${config})" ${BUILD_DIR}/tools/link_check)
  if(NOT out STREQUAL "4, libm ${libm}\n")
    message(FATAL_ERROR "the link check (${config}) said \"${out}\", not \"4, libm ${libm}\"")
  endif()
endfunction()

file(REMOVE_RECURSE ${BUILD_DIR})
run("configuring without a build type" ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR}
  -G ${GENERATOR} -DCORVEL_TESTS=OFF)
file(STRINGS ${BUILD_DIR}/CMakeCache.txt type REGEX "^CMAKE_BUILD_TYPE:")
if(NOT type STREQUAL "CMAKE_BUILD_TYPE:STRING=Release")
  message(FATAL_ERROR "without a build type the cache holds \"${type}\", not Release")
endif()
# Optimised, the programs take libm's rounding-mode pair from its archive.
check_link(Release "not loaded")

run("configuring as Debug" ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR}
  -DCMAKE_BUILD_TYPE=Debug)
check_link(Debug "loaded")
file(REMOVE_RECURSE ${BUILD_DIR})
