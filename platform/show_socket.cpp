/*
 * Posts and receives show requests over a socket whose path both ends build from the same name;
 * with differing names a second start would find no listener. Other message numbers are dropped.
 */
#include "platform/show_socket.h"

#include "platform/control_frame.h"
#include "platform/instance.h"

namespace {
constexpr char kShowSocketName[] = "Mowsel023.Show.9B85938F";
}

bool PostShowRequest() {
  PostedMessage show;
  show.message = control_message::kPetShow;
  return PostToSocket(SessionObjectPath(kShowSocketName), show);
}

std::unique_ptr<PostedMessageListener> ListenForShowRequests(PetEventSink sink) {
  return std::make_unique<PostedMessageListener>(
      SessionObjectPath(kShowSocketName), [sink = std::move(sink)](const PostedMessage& message) {
        if (message.message == control_message::kPetShow) sink(PetEvent::Of(PetEventType::kShowRequest));
      });
}
