// The settings program's link to the pet: the handle on the command line, each query and command
// on the wire, the replies read back, the time limits, and the answers when there is no pet.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>

#include "platform/control_client.h"
#include "settings/link/pet_connection.h"
#include "tests/settings/unit/fake_pet_socket.h"
#include "tests/unit/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Has to be nonzero, because a zero handle means that there is no pet. The socket's file name is
// derived from it.
constexpr std::uint64_t kPetWindow = 4242;

class PetConnectionTest : public ::testing::Test {
 protected:
  ~PetConnectionTest() override { fs::remove_all(folder_); }
  fs::path Socket(std::uint64_t window = kPetWindow) const { return folder_ / PetControlSocketName(window); }
  // Takes the handle as text, as it would stand on the command line, so these tests go through the
  // parsing too. By default it matches the path that Socket() returns.
  PetConnection Connection(const QString& argument = QString::number(kPetWindow)) const {
    return PetConnection(argument, folder_);
  }

  fs::path folder_ = MakeTempFolder("purrkey-pet-connection");
};

// The whole argument has to be a decimal number: trailing letters, hex or an inner space give 0
// instead of a partial result. The last case is one more than the largest signed 64-bit value and
// gives 0 as well, not a clamped number.
TEST(PetHandle, DecimalWithSpaceAndSignElseZero) {
  const struct {
    const char* argument;
    std::int64_t handle;
  } cases[] = {
      {"10597060", 10597060}, {"  42 ", 42}, {"+42", 42}, {"-7", -7}, {"", 0},
      {"abc", 0},             {"4x", 0},     {"0x10", 0}, {"1 2", 0}, {"9223372036854775808", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParsePetHandle(QString::fromUtf8(c.argument)), c.handle) << c.argument;
}

TEST_F(PetConnectionTest, WithoutAPetNothingIsSentAndEveryAnswerSaysSo) {
  // A listener on the socket a zero handle would name proves that nothing is sent.
  FakePetSocket pet(Socket(0), [](const ControlFrame&) { return 1; });
  // No argument, an unreadable one and a literal zero must all behave alike. The listener would
  // answer 1, so a request that did go out would also change the results below.
  for (const char* argument : {"", "abc", "0"}) {
    const PetConnection connection = Connection(QString::fromUtf8(argument));
    EXPECT_EQ(connection.handle(), 0);
    EXPECT_EQ(connection.State(), 0u);
    EXPECT_EQ(connection.ActiveSkin(false), "classic");
    EXPECT_FALSE(connection.ShapeValue(0, false));
    EXPECT_FALSE(connection.Apply(7, control_command::kSelectSkin, QStringLiteral("ragdoll")));
    EXPECT_FALSE(connection.OwnerProcessId());
  }
  EXPECT_TRUE(pet.requests().empty());
}

TEST_F(PetConnectionTest, AGonePetAnswersNoPet) {
  // The handle is valid this time, but nothing listens on its socket. The failed connection must
  // give the same answers as having no pet, without an exception.
  const PetConnection connection = Connection();
  EXPECT_EQ(connection.State(), 0u);
  EXPECT_EQ(connection.ActiveSkin(true), "classic");
  EXPECT_FALSE(connection.Apply(7, control_command::kOptionKeyInk, QStringLiteral("1")));
  EXPECT_FALSE(connection.OwnerProcessId());
}

TEST_F(PetConnectionTest, StateWordAndOwner) {
  FakePetSocket pet(Socket(), [](const ControlFrame&) { return 0x2D; });
  const PetConnection connection = Connection();
  EXPECT_EQ(connection.State(), 0x2Du);
  ASSERT_EQ(pet.requests().size(), 1u);
  EXPECT_EQ(pet.requests()[0], (ControlFrame{control_message::kPetState, 0, 0, {}}));
  // The fake pet runs inside the test process, so the owner found through its socket is this
  // process itself.
  EXPECT_EQ(connection.OwnerProcessId(), getpid());
}

TEST_F(PetConnectionTest, SkinIdsAreReadThreeCharactersAtATime) {
  const std::string longId(70, 'a');
  // Reading goes on until a reply of 0, even after a partly filled one: "ab" takes two calls. The
  // 41-character user id takes 13 full reads, one of two characters and the final 0, 15 in all. An
  // empty id falls back to "classic". A longer id is cut at 22 reads, 66 characters, with no 0
  // awaited.
  const struct {
    std::string id;
    bool rendered;
    QString read;
    std::size_t calls;
  } cases[] = {
      {"british-blue", false, "british-blue", 5},  // 4 full reads and the 0 after them
      {"abc", true, "abc", 2},
      {"ab", false, "ab", 2},
      {"", false, "classic", 1},
      {longId, true, QString(66, u'a'), 22},
      {"user:0f8fad5b-d9cb-469f-a165-70867728950e", false, "user:0f8fad5b-d9cb-469f-a165-70867728950e", 15},
  };
  for (const auto& c : cases) {
    FakePetSocket pet(Socket(), [&](const ControlFrame& frame) { return PackedIdAt(c.id, frame.wParam); });
    EXPECT_EQ(Connection().ActiveSkin(c.rendered), c.read) << c.id;
    const std::vector<ControlFrame> requests = pet.requests();
    ASSERT_EQ(requests.size(), c.calls) << c.id;
    for (std::size_t i = 0; i < requests.size(); ++i) {
      EXPECT_EQ(requests[i].message, c.rendered ? control_message::kPetRenderedSkin : control_message::kPetActiveSkin);
      // Each request names the character offset it wants: 0, 3, 6 and so on. The pet needs no
      // memory of earlier reads.
      EXPECT_EQ(requests[i].wParam, 3 * i);
    }
  }
}

TEST_F(PetConnectionTest, ShapeValuesComeBackOneLessAndZeroMeansNone) {
  const struct {
    std::int64_t reply;
    std::optional<std::int32_t> value;
  } cases[] = {{1, 0}, {0, std::nullopt}, {501, 500}, {1001, 1000}, {0x1'0000'0001, 0}};
  // The pet sends the value plus one, which frees 0 to mean that there is none: 501 reads as 500
  // and 1 as a real 0. Only the low 32 bits of the reply count, so 0x1'0000'0001 is also 1 and
  // reads as 0.
  for (const auto& c : cases) {
    FakePetSocket pet(Socket(), [&](const ControlFrame&) { return c.reply; });
    EXPECT_EQ(Connection().ShapeValue(21, true), c.value) << c.reply;
    ASSERT_EQ(pet.requests().size(), 1u);
    // The slot travels in wParam and the rendered flag in lParam, as 1 or 0.
    EXPECT_EQ(pet.requests()[0], (ControlFrame{control_message::kPetShapeValue, 21, 1, {}}));
  }
  FakePetSocket pet(Socket(), [](const ControlFrame&) { return 7; });
  EXPECT_EQ(Connection().ShapeValue(3, false), 6);
  EXPECT_EQ(pet.requests()[0].lParam, 0);
}

TEST_F(PetConnectionTest, CommandsCarryTheirTextFromTheSenderWindow) {
  // The handler captures this by reference, so each assignment below sets the answer to the next
  // command. Any nonzero reply is a success, hence the 2.
  std::int64_t reply = 1;
  FakePetSocket pet(Socket(), [&](const ControlFrame&) { return reply; });
  const PetConnection connection = Connection();
  EXPECT_TRUE(connection.Apply(0x1234, control_command::kSelectSkin, QStringLiteral("ragdoll")));
  reply = 0;
  EXPECT_FALSE(connection.Apply(0x1234, control_command::kOptionTopmost, QStringLiteral("1")));
  reply = 2;
  EXPECT_TRUE(connection.Apply(9, control_command::kApplySkin, QStringLiteral("名|a|1")));
  const std::vector<ControlFrame> requests = pet.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0], CopyDataFrame(0x1234, control_command::kSelectSkin, u"ragdoll"));
  EXPECT_EQ(requests[0].bytes.size(), 16u);  // seven UTF-16 units and the NUL
  EXPECT_EQ(requests[1], CopyDataFrame(0x1234, control_command::kOptionTopmost, u"1"));
  // UTF-16 with the low byte first: 名 is U+540D and goes out as 0x0D, 0x54. Five units and the
  // closing NUL make 12 bytes.
  EXPECT_EQ(requests[2].bytes, (std::vector<std::uint8_t>{0x0D, 0x54, '|', 0, 'a', 0, '|', 0, '1', 0, 0, 0}));
}

// Each kind of request gives up on a pet that takes the request and never answers, after its own
// time limit and not before.
TEST_F(PetConnectionTest, AStalledPetFailsEachRequestAfterItsTimeLimit) {
  // An empty optional means no reply at all, unlike 0, which is an answer.
  FakePetSocket pet(Socket(), [](const ControlFrame&) { return std::nullopt; });
  const PetConnection connection = Connection();
  const struct {
    const char* name;
    // Runs one request and is true when it gave the same result as without a pet, since a timeout
    // isn't reported separately.
    std::function<bool()> failed;
    milliseconds limit;
  } cases[] = {
      {"state", [&] { return connection.State() == 0; }, kPetStateTimeout},
      {"skin id", [&] { return connection.ActiveSkin(false) == "classic"; }, kPetReadTimeout},
      {"shape value", [&] { return !connection.ShapeValue(0, false); }, kPetReadTimeout},
      {"command", [&] { return !connection.Apply(1, control_command::kSetShape, QStringLiteral("0")); }, kPetCommandTimeout},
  };
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(c.failed()) << c.name;
    const auto waited = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
    // The 20 ms allow for rounding and timer differences. The upper bound is loose so that a busy
    // machine doesn't fail the test, yet a request that hangs is still noticed.
    EXPECT_GE(waited, c.limit - milliseconds(20)) << c.name;
    EXPECT_LT(waited, c.limit + milliseconds(5000)) << c.name;
  }
}

}  // namespace
