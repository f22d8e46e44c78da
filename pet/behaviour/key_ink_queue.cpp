/*
 * Keeps the five newest key-downs in order, shifting out the oldest when full.
 */
#include "pet/behaviour/key_ink_queue.h"

#include <algorithm>

void KeyInkQueue::Push(std::uint32_t virtualKey, bool shift) {
  if (count_ == kCapacity) {
    std::shift_left(entries_.begin(), entries_.end(), 1);
    --count_;
  }
  entries_[count_++] = {virtualKey, shift};
}
