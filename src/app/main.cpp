/*
 * Hands control to the form runtime, with ProgramMain as the program's body.
 */
#include "app/program_main.h"
#include "platform/form/startup.h"

int main(int argc, char** argv) { form::RunProgram(argc, argv, &ProgramMain); }
