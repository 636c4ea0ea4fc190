# Run by ctest (see CMakeLists.txt): configures SOURCE_DIR in BINARY_DIR with
# R08_WITH_DEMO=OFF, builds the library, the test host and r08-report, checks
# the library's symbols and that r08-report of that build runs.
foreach(var SOURCE_DIR BINARY_DIR GENERATOR DEMO_LIBRARY)
  if(NOT ${var})
    message(FATAL_ERROR "production_build.cmake: ${var} not given")
  endif()
endforeach()
find_program(NM nm REQUIRED)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}\n${err}")
  endif()
endfunction()

# Demo code as nm names it: the demo namespace, whatever it is inside.
function(demo_symbols library result)
  execute_process(COMMAND ${NM} -C --defined-only ${library}
                  RESULT_VARIABLE status OUTPUT_VARIABLE symbols ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm ${library} failed: ${err}")
  endif()
  string(REGEX MATCHALL "[^\n]*demo::[^\n]*" found "${symbols}")
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

demo_symbols(${DEMO_LIBRARY} with_demo)
if(NOT with_demo)
  message(FATAL_ERROR "${DEMO_LIBRARY} (R08_WITH_DEMO=ON) shows no demo:: symbol: the check below would prove nothing")
endif()

run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DR08_WITH_DEMO=OFF -DR08_BENCH=OFF -DR08_FUZZ=OFF)
run(${CMAKE_COMMAND} --build ${BINARY_DIR} --target r08 r08-host r08-report --parallel 2)

set(production ${BINARY_DIR}/bin/libr08.so)
if(NOT EXISTS ${production})
  message(FATAL_ERROR "${production} was not built")
endif()
demo_symbols(${production} leaked)
if(leaked)
  list(LENGTH leaked count)
  list(SUBLIST leaked 0 5 sample)
  list(JOIN sample "\n" sample)
  message(FATAL_ERROR "the production library holds ${count} demo:: symbols, e.g.\n${sample}")
endif()
foreach(program r08-host r08-report)
  if(NOT EXISTS ${BINARY_DIR}/bin/${program})
    message(FATAL_ERROR "${BINARY_DIR}/bin/${program} was not built")
  endif()
endforeach()
# The production r08-report starts and prints its usage.
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${BINARY_DIR}/bin/r08-report --help
                RESULT_VARIABLE status OUTPUT_VARIABLE usage ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT usage MATCHES "^uso: r08-report")
  message(FATAL_ERROR "r08-report --help of the production build failed (${status}):\n${usage}\n${err}")
endif()
message(STATUS "${production}: no demo:: symbol; ${DEMO_LIBRARY}: demo code present; r08-host and r08-report built")
