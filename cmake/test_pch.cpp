// The translation unit that builds the tests' shared precompiled header (GoogleTest and the
// standard headers most tests use).
