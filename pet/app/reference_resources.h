#pragma once
// Data built into the program that a pet needs before its first frame.

// Makes the tail recording built into the program the one the tail plays; throws HResultError
// when it is missing or damaged. Every run that updates frames calls it once first.
void UseBuiltInTailRecording();
