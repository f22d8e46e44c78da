#pragma once
#include "pet/behaviour/frame.h"

// Head-pet animation weights into headPet; -1 for a time that is not set.
void HeadPetStep(Frame& frame, double sincePetStart, double sincePetCancel);
