// korview: the host command line, the machine and its backend, then the program.
#include "app/hosted.h"
#include "shell/program.h"

int main(int argc, char** argv) { return kv::host::runHosted(argc, argv, kv::shell::programMain); }
