/*
 * Program entry point: passes the arguments to RunPet and returns its exit code.
 */
#include "pet/app/pet_entry.h"

int main(int argc, char** argv) { return RunPet(argc, argv); }
