#pragma once
// Folding keys into a KeyPair: the latest key, and the latest key of the other paw.
#include <cstdint>
#include <span>

#include "pet/behaviour/frame_input.h"

KeyPair FoldKey(KeyPair pair, std::uint32_t virtualKey);

// The keys folded in order, starting from 0.
KeyPair FoldKeys(std::span<const std::uint32_t> virtualKeys);
