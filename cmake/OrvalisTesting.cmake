include(GoogleTest)

# orvalis_test(NAME SOURCES... LIBS libs... [LONG])
# One GoogleTest binary per test folder. LONG marks simulated sweeps that only the
# Release build runs in full.
function(orvalis_test name)
  cmake_parse_arguments(T "LONG" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(T_LONG)
    gtest_discover_tests(${name} PROPERTIES LABELS long DISCOVERY_TIMEOUT 30)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30)
  endif()
endfunction()
