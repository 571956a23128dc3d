/*
 * Hands the command line to runApp and returns its exit code.
 */
#include "shell/AppStart.h"

int main(int argc, char *argv[]) {
  return vto::runApp(argc, argv);
}
