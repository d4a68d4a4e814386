// Carries the test programs' precompiled header (see vidlark_test_build_options);
// the program itself runs no test.
