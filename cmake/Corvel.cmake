# Build helpers: one static library per layer, its sources found by folder.

# corvel_library(<name> FOLDERS <folders>... [DEPS <targets>...])
# Every .cpp below the folders except *_test.cpp belongs to the library.
function(corvel_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;DEPS" ${ARGN})
  set(srcs)
  foreach(folder ${ARG_FOLDERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${folder}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  list(FILTER srcs EXCLUDE REGEX "_test\\.cpp$")
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# corvel_tests(<name> <folder> [DEPS <targets>...])
# One test program of the *_test.cpp files directly in <folder>, registered
# with CTest.
function(corvel_tests name folder)
  cmake_parse_arguments(ARG "NEEDS_BINARY" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${folder}/*_test.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    CORVEL_BINARY="$<TARGET_FILE:corvel>"
    CORVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(ARG_NEEDS_BINARY)
    add_dependencies(${name} corvel)
  endif()
  # One precompiled header for every test program: the first one made
  # compiles it, the others take it over (their flags are all the same).
  get_property(pch_owner GLOBAL PROPERTY corvel_test_pch_owner)
  if(pch_owner)
    target_precompile_headers(${name} REUSE_FROM ${pch_owner})
  else()
    target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/precompiled.h)
    set_property(GLOBAL PROPERTY corvel_test_pch_owner ${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:exitcode=${CORVEL_SANITIZER_EXITCODE};UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=${CORVEL_SANITIZER_EXITCODE}")
endfunction()

# corvel_embed_gzip(<target> <symbol> <files>...)
# Gzips each file at build time and adds to <target> a generated source that
# defines `<symbol>`: a table of {file name, compressed bytes} (see
# tools/embed_gz.cpp for the exact form).
function(corvel_embed_gzip target symbol)
  set(out ${PROJECT_BINARY_DIR}/generated/${symbol}.cpp)
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/generated)
  add_custom_command(OUTPUT ${out}
    COMMAND embed_gz ${symbol} ${out} ${ARGN}
    DEPENDS embed_gz ${ARGN}
    COMMENT "Embedding ${symbol}")
  target_sources(${target} PRIVATE ${out})
endfunction()
