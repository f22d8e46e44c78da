// Stands in for the settings program in the control-channel tests. Started by the pet as
// "settings/Purrkey.Settings <pet window> …", it sends the frames listed (one hex line each) in
// $PURRKEY_STAND_IN_DIR/requests.hex to the pet's control socket and writes one result per line
// ("none" when there was no answer) to replies.txt. Then it shows its "main window", the socket
// the pet posts to, logs each posted message as "<message> <wParam>" to posted.txt, and ends on
// the close message, or a while after the pet has gone without sending it.
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/control_client.h"
#include "platform/instance.h"

namespace {

std::vector<std::uint8_t> FromHex(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) bytes.push_back(std::stoi(text.substr(i, 2), nullptr, 16));
  return bytes;
}

void SendRequests(const std::filesystem::path& folder, const std::filesystem::path& petSocket) {
  std::ifstream requests(folder / "requests.hex");
  std::ofstream replies(folder / "replies.tmp");
  for (std::string line; std::getline(requests, line);) {
    const std::optional<ControlFrame> frame = DecodeControlFrame(FromHex(line));
    const std::optional<std::int64_t> result =
        frame ? SendControlFrame(petSocket, *frame, std::chrono::seconds(30)) : std::nullopt;
    replies << (result ? std::to_string(*result) : "none") << "\n";
  }
  replies.close();
  std::filesystem::rename(folder / "replies.tmp", folder / "replies.txt");
}

// Once the pet has gone (this process then has another parent), a close it sent just before has
// long been read by the time this ends.
void EndSomeTimeAfterThePet(QCoreApplication& qt) {
  auto* check = new QTimer(&qt);
  QObject::connect(check, &QTimer::timeout, [pet = getppid(), orphanedSeconds = 0]() mutable {
    if (getppid() != pet && ++orphanedSeconds >= 30) QCoreApplication::exit(3);
  });
  check->start(1000);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication qt(argc, argv);
  EndSomeTimeAfterThePet(qt);
  const char* folderVariable = std::getenv("PURRKEY_STAND_IN_DIR");
  if (argc < 2 || folderVariable == nullptr) return 2;
  const std::filesystem::path folder = folderVariable;
  SendRequests(folder, RuntimeDirectory() / PetControlSocketName(std::stoull(argv[1])));

  std::ofstream posted(folder / "posted.txt");
  PostedMessageListener window(RuntimeDirectory() / SettingsControlSocketName(getpid()),
                               [&](const PostedMessage& message) {
                                 posted << message.message << " " << message.wParam << std::endl;
                                 if (message.message == control_message::kClose) QCoreApplication::quit();
                               });
  return qt.exec();
}
