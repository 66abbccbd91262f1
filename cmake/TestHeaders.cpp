// The source of zarvoTestHeaders, the test program without tests that
// precompiles the test frameworks' headers for the others.
