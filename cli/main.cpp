#include "cli/convert_command.h"

int main(int argc, char** argv) { return kolvane::RunConvertCommand(argc, argv); }
