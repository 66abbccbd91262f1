/*
 * Hands the command line to runSkelvane and returns its exit code.
 */
#include "shell/Startup.h"

int main(int argc, char** argv) { return skelvane::runSkelvane(argc, argv); }
