#pragma once
// What a stand-in pet answers on its control socket: its state word, its skin id, the default
// shape, and whether it takes commands.
#include <cstdint>
#include <optional>
#include <string>

#include "pet/skins/shape.h"
#include "platform/control_frame.h"
#include "tests/settings/unit/fake_pet_socket.h"

struct PetAnswers {
  std::uint32_t state = 0x20;
  std::string activeSkin = "classic";
  bool acceptCommands = true;
};

inline std::optional<std::int64_t> AnswerAsPet(const PetAnswers& pet, const ControlFrame& frame) {
  switch (frame.message) {
    case control_message::kPetState: return pet.state;
    case control_message::kPetActiveSkin:
    case control_message::kPetRenderedSkin: return PackedIdAt(pet.activeSkin, frame.wParam);
    case control_message::kPetShapeValue:
      return frame.wParam < kShapeParameterCount ? DefaultShape()[frame.wParam] + 1 : 0;
    case control_message::kCopyData: return pet.acceptCommands ? 1 : 0;
    default: return 0;
  }
}
