#pragma once
// Key-downs waiting for a floating label; the oldest gives way when more than five arrive.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

struct KeyInkEntry {
  std::uint32_t virtualKey = 0;
  bool shift = false;
  friend bool operator==(const KeyInkEntry&, const KeyInkEntry&) = default;
};

class KeyInkQueue {
 public:
  static constexpr std::size_t kCapacity = 5;

  void Push(std::uint32_t virtualKey, bool shift);
  void Clear() { count_ = 0; }
  bool Empty() const { return count_ == 0; }
  // Oldest first.
  std::span<const KeyInkEntry> Entries() const { return {entries_.data(), count_}; }

 private:
  std::array<KeyInkEntry, kCapacity> entries_{};
  std::size_t count_ = 0;
};
