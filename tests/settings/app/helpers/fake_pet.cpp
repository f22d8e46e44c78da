// A stand-in pet for the settings program's process tests: it serves the control socket given
// on its command line with the state word given there, and posts to a settings window what it
// reads on standard input ("<settings pid> <message> <wParam>" per line).
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <sstream>

#include "platform/control_client.h"
#include "platform/instance.h"
#include "tests/settings/fake_pet_answers.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: settings-fake-pet SOCKET STATE\n";
    return 2;
  }
  PetAnswers answers;
  answers.state = static_cast<std::uint32_t>(std::stoul(argv[2], nullptr, 0));
  FakePetSocket socket(argv[1], [&](const ControlFrame& frame) { return AnswerAsPet(answers, frame); });
  std::cout << "ready" << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream fields(line);
    pid_t settings = 0;
    std::uint32_t message = 0;
    std::uint64_t wParam = 0;
    if (!(fields >> settings >> message >> wParam)) continue;
    const bool posted = PostControlFrame(RuntimeDirectory() / SettingsControlSocketName(settings),
                                         ControlFrame{message, wParam, 0, {}}, std::chrono::milliseconds(1000));
    std::cout << (posted ? "posted" : "failed") << std::endl;
  }
  pause();  // stays until it is killed, like a pet that keeps running
}
