/*
 * Passes the process's arguments to run_host and returns its exit code.
 */
#include "app/host.h"

int main(int argc, char** argv) { return velmora::app::run_host(argc, argv); }
