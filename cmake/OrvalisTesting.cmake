include(GoogleTest)

# orvalis_test(NAME SOURCES... LIBS libs... [LONG] [OWN_MAIN] [ENVIRONMENT VAR=value...]
#              [PROPERTIES property value...])
# One GoogleTest binary per test folder. LONG marks simulated sweeps that only the
# Release build runs in full. PROPERTIES go to every test of the binary (e.g. a fixture).
function(orvalis_test name)
  cmake_parse_arguments(T "LONG;OWN_MAIN" "" "SOURCES;LIBS;ENVIRONMENT;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT T_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  set(properties "")
  if(T_LONG)
    list(APPEND properties LABELS long)
  endif()
  if(T_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
  list(APPEND properties ${T_PROPERTIES})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 PROPERTIES ${properties})
endfunction()
