#pragma once
// The show socket: the running interactive pet listens on it, and a second start posts kPetShow
// to it so the pet shows itself instead of a second one starting.
#include <memory>

#include "pet/base/pet_event.h"

class PostedMessageListener;

// Asks the running pet to show itself; false when none listens.
bool PostShowRequest();

// Each show request reaches the sink as a kShowRequest event. Throws HResultError when the
// socket cannot be created.
std::unique_ptr<PostedMessageListener> ListenForShowRequests(PetEventSink sink);
