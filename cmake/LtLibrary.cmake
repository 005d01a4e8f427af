# One static library per folder, its tests in <folder>/tests as one GoogleTest binary, and its
# benchmarks in <folder>/benchmarks as Google Benchmark binaries (built, and run by CTest only as
# the one smoke test of them all that lt_benchmark_smoke_test adds).
#
#   lt_library(NAME <target> [LINKS <targets...>] [PRIVATE_LINKS <targets...>]
#              [SHARDS <count>] [ROOMS <subfolders...>])
#
# LINKS reach whoever links the library; PRIVATE_LINKS stay inside it, so a library that wraps Qt
# Widgets keeps them from the layers above. A test binary is one CTest entry: a process per test
# spent more time starting Qt than testing. SHARDS splits a long test binary into that many CTest
# entries, each running its share of the tests, so that no single one holds up the run on a
# machine of few cores. Sources are found by glob so that adding a file needs no edit here.
# ROOMS are subfolders of a large library that hold one concern each, with their own detail/ and
# tests/: their code is the library's, their tests join the library's test binary.
function(lt_library)
  cmake_parse_arguments(ARG "" "NAME;SHARDS" "LINKS;PRIVATE_LINKS;ROOMS" ${ARGN})
  set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(room ${ARG_ROOMS})
    list(APPEND dirs ${CMAKE_CURRENT_SOURCE_DIR}/${room})
  endforeach()
  set(sources)
  set(headers)
  set(test_sources)
  foreach(dir ${dirs})
    file(GLOB room_sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/detail/*.cpp ${dir}/*.qrc)
    file(GLOB room_headers CONFIGURE_DEPENDS ${dir}/*.h ${dir}/detail/*.h)
    file(GLOB room_tests CONFIGURE_DEPENDS ${dir}/tests/*.cpp ${dir}/tests/*.qrc)
    list(APPEND sources ${room_sources})
    list(APPEND headers ${room_headers})
    list(APPEND test_sources ${room_tests})
  endforeach()
  add_library(${ARG_NAME} STATIC ${sources} ${headers})
  target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_LINKS} Qt6::Core PRIVATE ${ARG_PRIVATE_LINKS})

  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    if(test_sources)
      add_executable(${ARG_NAME}_tests ${test_sources})
      # A folder's tests (and benchmarks) look inside it: they see what it keeps to itself.
      target_link_libraries(${ARG_NAME}_tests PRIVATE ${ARG_NAME} ${ARG_PRIVATE_LINKS} lt_testing
                            GTest::gtest GTest::gmock)
      lt_test_code(${ARG_NAME}_tests)
      set(test_data "LT_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
      lt_binary_test(${ARG_NAME}_tests "${test_data}" "${ARG_SHARDS}")
    endif()
  endif()

  # Benchmarks are built in the plain build only: timings under the sanitizers mean nothing.
  if(benchmark_FOUND AND NOT LT_SANITIZE AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/benchmarks)
    file(GLOB bench_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/benchmarks/*.cpp)
    foreach(src ${bench_sources})
      get_filename_component(stem ${src} NAME_WE)
      add_executable(${ARG_NAME}_${stem} ${src})
      target_link_libraries(${ARG_NAME}_${stem} PRIVATE ${ARG_NAME} ${ARG_PRIVATE_LINKS}
                            lt_benchmark_main)
      set_property(GLOBAL APPEND PROPERTY LT_BENCHMARKS ${ARG_NAME}_${stem})
    endforeach()
  endif()
endfunction()

# Test code is unoptimised, which cuts its compile time by a fifth or more; the code under test
# keeps the build's optimisation.
function(lt_test_code target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# The run of a test binary: one CTest entry, or SHARDS entries that split its tests between them
# through GoogleTest's sharding variables. Run the binary itself with --gtest_filter for one test.
function(lt_binary_test target environment shards)
  if(NOT shards OR shards LESS 2)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 1800)
    return()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    add_test(NAME ${target}_${index} COMMAND ${target})
    set_tests_properties(
      ${target}_${index}
      PROPERTIES ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}"
                 TIMEOUT 1800)
  endforeach()
endfunction()

# One CTest entry that runs every benchmark binary as a smoke test (testing/benchmark_main.h): each
# once at its smallest size, so that a benchmark that no longer runs is noticed. Called once all
# folders are added.
function(lt_benchmark_smoke_test)
  get_property(benchmarks GLOBAL PROPERTY LT_BENCHMARKS)
  if(NOT benchmarks)
    return()
  endif()
  set(binaries)
  foreach(target ${benchmarks})
    list(APPEND binaries $<TARGET_FILE:${target}>)
  endforeach()
  add_test(NAME Benchmarks.EveryOneRunsAsSmokeTest
           COMMAND bash ${PROJECT_SOURCE_DIR}/tools/benchmark_smoke.sh ${binaries})
  set_tests_properties(Benchmarks.EveryOneRunsAsSmokeTest PROPERTIES TIMEOUT 600)
endfunction()

# A fuzz target of the folder: clang only, built on request in a build of its own (-DLT_FUZZ=ON;
# README.md says how).
#
#   lt_fuzzer(<target> <source> [LINKS <targets...>])
function(lt_fuzzer target source)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "LT_FUZZ needs clang: its libFuzzer runs the fuzz targets")
  endif()
  add_executable(${target} ${source})
  target_link_libraries(${target} PRIVATE ${ARG_LINKS})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
endfunction()
