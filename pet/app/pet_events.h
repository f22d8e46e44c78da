#pragma once
// The pet's one event handler. Everything the window, global input, the session, the tray, the
// sockets, the wake-up timer and the pet's own windows report arrives here; a failing handler
// ends the frame loop.
#include <cstdint>

#include "pet/base/pet_event.h"

class PetApp;

// Handles one event at once. A failure is stored as the app's failure and quits the loop. Returns
// the answer to an event that asks for one; 0 for the others and when the handler failed.
std::int64_t HandlePetEvent(PetApp& app, const PetEvent& event);

// Queues an event, handled after the current one.
void PostPetEvent(PetApp& app, const PetEvent& event);

// A sink that hands each event to HandlePetEvent.
PetEventSink PetEventsTo(PetApp& app);
