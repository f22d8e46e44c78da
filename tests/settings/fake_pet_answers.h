#pragma once
// What a stand-in pet answers on its control socket: its state word, its skin id, the shape it
// shows (the default one unless given; its skin's own is always the default), and whether it
// takes commands.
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
  std::optional<Shape> liveShape;
};

inline std::optional<std::int64_t> AnswerAsPet(const PetAnswers& pet, const ControlFrame& frame) {
  switch (frame.message) {
    case control_message::kPetState: return pet.state;
    case control_message::kPetActiveSkin:
    case control_message::kPetRenderedSkin: return PackedIdAt(pet.activeSkin, frame.wParam);
    case control_message::kPetShapeValue:
      if (frame.wParam >= kShapeParameterCount) return 0;
      return (frame.lParam == 0 && pet.liveShape ? *pet.liveShape : DefaultShape())[frame.wParam] + 1;
    case control_message::kCopyData: return pet.acceptCommands ? 1 : 0;
    default: return 0;
  }
}
