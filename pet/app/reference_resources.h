#pragma once
// Data built into the program that a pet needs before its first frame.

// Makes the tail recording built into the program the one the tail plays; throws HResultError
// when it is missing or damaged. Called once at start-up, before the first frame, by the pet
// program's entry and by the replay tool.
void UseBuiltInTailRecording();
