# r08_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [QT]):
# a GoogleTest (default) or Qt Test (QT) executable registered with CTest.
# Every test runs headless on Qt's offscreen platform, in a scratch folder of its own.
function(r08_add_test)
  cmake_parse_arguments(T "QT" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_QT)
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  else()
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest GTest::gtest_main ${T_LIBS})
  endif()
  # Each test its own working folder, and its own folder for Qt's per-user
  # settings: what a window remembers never reaches the user's settings.
  set(workdir ${CMAKE_BINARY_DIR}/test-work/${T_NAME})
  file(MAKE_DIRECTORY ${workdir})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY ${workdir})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # The sanitized debug build runs several times slower.
  if(R08_SANITIZE)
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * 4")
  endif()
  # CTest's limit is the only one: Qt Test's own per-function limit (five
  # minutes) would end a long table of cases on a busy machine first.
  math(EXPR function_timeout_ms "${T_TIMEOUT} * 1000")
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QTEST_FUNCTION_TIMEOUT=${function_timeout_ms};QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${workdir}/config;R08_SOURCE_DIR=${CMAKE_SOURCE_DIR};R08_BIN_DIR=${CMAKE_BINARY_DIR}/bin;R08_ARTEFACTS=${CMAKE_BINARY_DIR}/artefacts;ASAN_OPTIONS=detect_leaks=0")
endfunction()
