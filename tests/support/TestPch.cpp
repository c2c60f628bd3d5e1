// The source the tests' precompiled header is built with (orvalis_test_pch).
