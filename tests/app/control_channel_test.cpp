// The pet's control socket from outside: the settings program it started (a stand-in placed in a
// copy of the program folder) changes it, any other process only reads it, and clients that
// stall, drip or crowd the socket never stop its frames or the next client.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include "platform/control_client.h"
#include "platform/local_request_server.h"
#include "tests/app/pet_process.h"
#include "tests/app/window_pixels.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint64_t kSenderWindow = 0x2800003;
// The settings program's own limit for a query, which a flood of other clients must not push a
// query past; every other exchange waits as long as a pet slowed down by a loaded machine needs.
constexpr auto kSettingsQueryTimeout = 1500ms;
constexpr auto kPatientQuery = 30s;

std::string Hex(const Bytes& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t byte : bytes) {
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

std::u16string Widen(std::string_view text) { return std::u16string(text.begin(), text.end()); }

ControlFrame Query(std::uint32_t message, std::uint64_t wParam = 0, std::int64_t lParam = 0) {
  return {message, wParam, lParam, {}};
}

ControlFrame Command(std::int64_t command, std::string_view text) {
  return CopyDataFrame(kSenderWindow, command, Widen(text));
}

template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// Writes raw bytes (half-closing afterwards when asked) and waits for the result: "closed" when
// the pet closes the connection unanswered, "timeout" when nothing happens for 30 seconds.
std::string RawExchange(const fs::path& path, const Bytes& bytes, bool halfClose) {
  const int fd = ConnectLocalSocket(path);
  if (fd < 0) return "no connection";
  send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  if (halfClose) shutdown(fd, SHUT_WR);
  std::array<std::uint8_t, kControlReplySize> reply{};
  std::size_t got = 0;
  std::string outcome = "timeout";
  pollfd entry{fd, POLLIN, 0};
  while (poll(&entry, 1, 30000) == 1) {
    const ssize_t n = recv(fd, reply.data() + got, reply.size() - got, 0);
    if (n <= 0) {
      outcome = "closed";
      break;
    }
    got += static_cast<std::size_t>(n);
    if (got == reply.size()) {
      outcome = std::to_string(DecodeControlReply(reply));
      break;
    }
  }
  close(fd);
  return outcome;
}

// A skin id read three characters at a time, as the settings program reads it.
std::string ReadId(const fs::path& socket, std::uint32_t message) {
  std::string id;
  for (std::uint64_t offset = 0; offset < 66; offset += 3) {
    const std::optional<std::int64_t> packed = SendControlFrame(socket, Query(message, offset), kPatientQuery);
    if (!packed || *packed == 0) break;
    for (int i = 0; i < 3 && ((*packed >> (8 * i)) & 0xFF) != 0; ++i) id += static_cast<char>((*packed >> (8 * i)) & 0xFF);
  }
  return id;
}

class ControlChannel : public ::testing::Test {
 protected:
  // A copy of the program folder whose settings program is the stand-in.
  void SetUp() override {
    bin_ = folders_.root / "bin";
    fs::create_directories(bin_ / "settings");
    fs::copy_file(PURRKEY_BIN_DIR "/Purrkey", bin_ / "Purrkey");
    fs::create_directory_symlink(PURRKEY_BIN_DIR "/skins", bin_ / "skins");
    fs::copy_file(CONTROL_SETTINGS_STAND_IN, bin_ / "settings" / "Purrkey.Settings");
    std::ofstream(folders_.scratch / "requests.hex");
  }

  void StartPet() {
    pet_ = std::make_unique<PetProcess>(folders_, std::vector<std::string>{},
                                        Environment{{"PURRKEY_STAND_IN_DIR", folders_.scratch.string()}},
                                        bin_ / "Purrkey");
    const std::optional<std::string> window = WaitForPetWindow(pet_->pid(), kPatience);
    ASSERT_TRUE(window.has_value()) << "no pet window";
    window_ = *window;
    ASSERT_TRUE(WaitFor([&] { return FindSocket(); }, kPatience)) << "no control socket";
    // Answers start with the frame loop.
    ASSERT_TRUE(WaitFor([&] { return SendControlFrame(socket_, Query(control_message::kPetState), kPatientQuery).value_or(0) != 0; }, kPatience));
  }

  bool FindSocket() {
    for (const fs::directory_entry& entry : fs::directory_iterator(folders_.runtime))
      if (std::regex_match(entry.path().filename().string(), std::regex("Purrkey-[0-9]+\\.ctl"))) {
        socket_ = entry.path();
        return true;
      }
    return false;
  }

  // Picks the menu item that many steps down from the top.
  void PickMenuItem(int downs) {
    ASSERT_TRUE(OpenPetMenu(pet_->pid(), window_, kPatience)) << "no menu";
    std::string keys = "xdotool key";
    for (int i = 0; i < downs; ++i) keys += " Down";
    ShellOutput(keys + " Return");
  }

  std::int64_t State() { return SendControlFrame(socket_, Query(control_message::kPetState), kPatientQuery).value_or(-1); }

  PetFolders folders_ = FreshPetFolders("control");
  fs::path bin_;
  fs::path socket_;
  std::unique_ptr<PetProcess> pet_;
  std::string window_;
};

constexpr int kMenuSkinLibrary = 4;  // steps down to "皮肤库…"
constexpr int kMenuShapeEditor = 5;  // "捏脸…"

TEST_F(ControlChannel, TheLaunchedSettingsProgramChangesThePetAndOthersOnlyRead) {
  const std::string strict = "1200,1000,1000,1000,1000,1000,351,1000,500,1000,1000,1000,1000,1000,1000,1000,1000,0,0,0,0,0";
  const std::string longestShape =  // 22 values of four digits: 109 characters, 220 bytes
      "1000,1000,1000,1000,1000,1000,0352,1000,0500,1000,1000,1000,1000,1000,1000,1000,1000,0000,0000,0000,0000,1000";
  ControlFrame noSender = Command(2, "1");
  noSender.wParam = 0;
  const struct {
    ControlFrame frame;
    std::string reply;
  } fromSettings[] = {
      {Query(control_message::kPetState), std::to_string(0x20 | 0x10 | 0x01 | 0x08 | 0x80)},
      {Command(2, "0"), "1"},
      {Command(2, "2"), "0"},
      {Command(11, "0"), "1"},
      {Query(control_message::kPetState), std::to_string(0x20 | 0x10 | 0x80)},
      {Command(1, "british-blue"), "1"},
      {Query(control_message::kPetRenderedSkin, 0), std::to_string('b' | 'r' << 8 | 'i' << 16)},
      {Command(1, "no-such-skin"), "0"},
      {Command(1, std::string(95, 'a')), "0"},
      {Command(1, std::string(96, 'a')), "0"},
      {Command(12, longestShape), "1"},
      {Command(12, "0" + longestShape), "0"},
      {Query(control_message::kPetShapeValue, 6, 0), "353"},
      {Query(control_message::kPetShapeValue, 21, 0), "1001"},
      {Query(control_message::kPetShapeValue, 22, 0), "0"},
      {Command(13, "british-blue|british-blue|" + strict), "1"},
      {Query(control_message::kPetShapeValue, 0, 0), "1201"},
      {Query(control_message::kPetActiveSkin, 0), std::to_string('b' | 'r' << 8 | 'i' << 16)},
      {Command(13, "british-blue|british-blue|" + strict + std::string(239 - 26 - strict.size(), '0')), "0"},
      {Command(13, "british-blue|british-blue|" + strict + std::string(240 - 26 - strict.size(), '0')), "0"},
      {Command(13, "siamese|siamese|" + strict), "0"},
      {Command(14, "0"), "0"},
      {Command(3, "1"), "0"},
      {noSender, "0"},
      {Command(4, "1"), "1"},
      {Command(4, "10"), "0"},
      {Command(15, "0"), "1"},
      {Query(control_message::kPetState), std::to_string(0x20 | 0x10 | 0x04)},
  };
  {
    std::ofstream requests(folders_.scratch / "requests.hex");
    for (const auto& row : fromSettings) requests << Hex(EncodeControlFrame(row.frame)) << "\n";
  }
  StartPet();

  // Before any settings program runs, and from this process later: reads only.
  EXPECT_EQ(State(), 0x20 | 0x10 | 0x01 | 0x08 | 0x80) << "nothing asked for yet: page 1";
  EXPECT_EQ(SendControlFrame(socket_, Command(2, "0"), kPatientQuery), 0);
  EXPECT_EQ(ReadId(socket_, control_message::kPetRenderedSkin), "classic");

  PickMenuItem(kMenuSkinLibrary);
  ASSERT_TRUE(WaitFor([&] { return fs::exists(folders_.scratch / "replies.txt"); }, kPatience)) << "the stand-in did not answer";
  ASSERT_TRUE(FindSocket()) << "the socket moves with a recreated window, and stays";
  std::istringstream replies(ReadWholeText(folders_.scratch / "replies.txt"));
  for (const auto& row : fromSettings) {
    std::string reply;
    std::getline(replies, reply);
    EXPECT_EQ(reply, row.reply) << Hex(EncodeControlFrame(row.frame)).substr(0, 80);
  }

  // The changes are the pet's own now; another process still cannot make any.
  EXPECT_EQ(State(), 0x20 | 0x10 | 0x04);
  EXPECT_EQ(ReadId(socket_, control_message::kPetRenderedSkin), "british-blue");
  EXPECT_EQ(ReadId(socket_, control_message::kPetActiveSkin), "british-blue");
  EXPECT_EQ(SendControlFrame(socket_, Command(2, "1"), kPatientQuery), 0);
  EXPECT_EQ(SendControlFrame(socket_, Command(1, "classic"), kPatientQuery), 0);
  EXPECT_EQ(State(), 0x20 | 0x10 | 0x04);
  const std::string preferences = ReadWholeText(folders_.data / "Purrkey-GPU" / "window.ini");
  EXPECT_NE(preferences.find("skin=british-blue\r\n"), std::string::npos) << preferences;
  EXPECT_NE(preferences.find("top=0\r\noffice=1\r\nkeyInk=0\r\nfollowKeyboard=0\r\n"), std::string::npos)
      << preferences;

  // Frames that are not one well-formed request go unanswered.
  Bytes reserved = EncodeControlFrame(Query(control_message::kPetState));
  reserved[4] = 1;
  Bytes oversized = EncodeControlFrame(Query(control_message::kPetState));
  oversized[25] = 0x20;  // 8192 bytes announced
  const Bytes state = EncodeControlFrame(Query(control_message::kPetState));
  EXPECT_EQ(RawExchange(socket_, reserved, false), "closed");
  EXPECT_EQ(RawExchange(socket_, oversized, false), "closed");
  EXPECT_EQ(RawExchange(socket_, Bytes(state.begin(), state.begin() + 20), true), "closed") << "ended early";
  EXPECT_EQ(RawExchange(socket_, Bytes(state.begin(), state.begin() + 20), false), "closed") << "stalled";
  EXPECT_EQ(RawExchange(socket_, state, true), std::to_string(0x20 | 0x10 | 0x04));

  // The running settings program is asked for the page and closed when the pet ends.
  PickMenuItem(kMenuShapeEditor);
  EXPECT_TRUE(WaitFor([&] { return ReadWholeText(folders_.scratch / "posted.txt") == "32810 2\n"; }, kPatience))
      << ReadWholeText(folders_.scratch / "posted.txt");
  EXPECT_EQ(State(), 0x20 | 0x40 | 0x04);
  pet_->Signal(SIGTERM);
  EXPECT_EQ(pet_->Wait(kPatience), 0);
  EXPECT_TRUE(WaitFor([&] { return ReadWholeText(folders_.scratch / "posted.txt") == "32810 2\n16 0\n"; }, kPatience))
      << ReadWholeText(folders_.scratch / "posted.txt");
  EXPECT_FALSE(fs::exists(socket_)) << "the socket outlived the pet";
}

TEST_F(ControlChannel, StalledDrippingAndCrowdingClientsNeitherStopFramesNorTheNextClient) {
  StartPet();
  // The first keys make the pet build the programs its typing frames use, which on a slow machine
  // holds it for longer than a query waits; the clients below are what is tested, not that.
  ShellOutput("xdotool key --delay 40 a s d f j k l");
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(SendControlFrame(socket_, Query(control_message::kPetState), kPatientQuery).has_value());

  std::atomic<bool> stop = false;
  std::vector<std::thread> clients;
  // Silent connections, far more than the pet keeps open, opened again and again.
  clients.emplace_back([&] {
    std::vector<int> held;
    while (!stop) {
      if (const int fd = ConnectLocalSocket(socket_); fd >= 0) held.push_back(fd);
      std::this_thread::sleep_for(10ms);
    }
    for (const int fd : held) close(fd);
  });
  // Requests dripped a byte at a time, each byte well within any per-read time-out.
  for (int i = 0; i < 3; ++i)
    clients.emplace_back([&] {
      const Bytes request = EncodeControlFrame(Query(control_message::kPetState));
      while (!stop) {
        const int fd = ConnectLocalSocket(socket_);
        for (std::size_t b = 0; fd >= 0 && b < request.size() && !stop; ++b) {
          if (send(fd, &request[b], 1, MSG_NOSIGNAL) != 1) break;
          std::this_thread::sleep_for(150ms);
        }
        if (fd >= 0) close(fd);
      }
    });

  // Keys typed meanwhile keep the pet drawing: its window must keep changing.
  std::set<std::vector<std::uint32_t>> pictures;
  int answered = 0;
  for (int round = 0; round < 8; ++round) {
    ShellOutput("xdotool key --delay 40 a s d f j k l");
    pictures.insert(ReadWindowPixels(window_).rgb);
    if (SendControlFrame(socket_, Query(control_message::kPetState), kSettingsQueryTimeout).value_or(0) & 0x20) ++answered;
  }
  stop = true;
  for (std::thread& client : clients) client.join();

  EXPECT_GE(pictures.size(), 3u) << "the pet stopped drawing";
  EXPECT_EQ(answered, 8) << "a good client went unanswered";
  EXPECT_NE(State(), -1);
  pet_->Signal(SIGTERM);
  EXPECT_EQ(pet_->Wait(kPatience), 0);
}

}  // namespace
