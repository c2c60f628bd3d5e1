include(GoogleTest)

# orvalis_test(NAME SOURCES... LIBS libs... [LONG] [OWN_MAIN] [OWN_HEADERS]
#              [ENVIRONMENT VAR=value...] [PROPERTIES property value...])
# One GoogleTest binary per test folder. LONG marks simulated sweeps that only the
# Release build runs in full, so the sanitizer trees do not build them. PROPERTIES go to
# every test of the binary (e.g. a fixture). Test sources are optimised lightly: most of
# their compile time is spent optimising GoogleTest's expansions, while what they test (the
# libraries and the test support) keeps the build type's optimisation.
# GoogleTest's header and the common standard headers are precompiled once per tree
# (orvalis_test_pch, tests/support) and reused by every test binary, compiled with the same
# flags; OWN_HEADERS marks a binary whose libraries define macros that those headers read
# (the Win32 window's NOMINMAX, UNICODE and Windows version), which parses them itself.
function(orvalis_test name)
  cmake_parse_arguments(T "LONG;OWN_MAIN;OWN_HEADERS" "" "SOURCES;LIBS;ENVIRONMENT;PROPERTIES" ${ARGN})
  if(T_LONG AND ORVALIS_SANITIZE)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE -Og -fPIC)
  if(NOT T_OWN_HEADERS)
    target_precompile_headers(${name} REUSE_FROM orvalis_test_pch)
  endif()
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
  # Listing the tests starts the binary, under Wine in the Windows tree: a slow or busy
  # machine may take far longer than the few tenths of a second it takes here.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 600 PROPERTIES ${properties})
endfunction()
