// The preview service as the settings program uses it: a child process on two pipes that lists the
// catalogue, then answers one request per line with a PNG file or a frame in shared memory.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "pet/link/preview_line_reader.h"
#include "pet/link/preview_listing.h"
#include "pet/skins/shape.h"
#include "platform/shared_memory.h"
#include "tests/app/pet_process.h"

namespace {

namespace fs = std::filesystem;

// Room for the largest frame, 1280 x 1280 pixels of four bytes each, which is 6553600 bytes.
constexpr std::size_t kCapacity = 1280 * 1280 * 4;
const std::string kColours = R"(fur="#336699" cheek="#445566" eyes="#aabb00" nose="#221111")";

std::vector<std::string> Split(const std::string& text, char separator) {
  // Starting with one empty field means that empty text gives one field and not none, so
  // ReadListing may read header[0] even after the service has closed. Neighbouring separators give
  // empty fields: "a", two tabs and "b" make three.
  std::vector<std::string> fields(1);
  for (const char c : text) {
    if (c == separator)
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

std::string EditedShape() {
  Shape shape = DefaultShape();
  shape[0] = 1200;   // head size
  shape[17] = 1000;  // long hair
  return FormatShapeText(shape);
}

// Width and height from a PNG file's header.
std::optional<std::pair<int, int>> PngSize(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[24] = {};
  // The 24 bytes are the 8-byte signature, the length and type of the first chunk, and then width
  // at 16 and height at 20. A missing or shorter file gives nullopt, which fails the comparison
  // with an expected size.
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
  if (std::memcmp(header, "\x89PNG\r\n\x1a\n", 8) != 0) return std::nullopt;
  // PNG numbers are big-endian: a width of 504 is stored as 00 00 01 F8, which is 256 + 248.
  const auto word = [&](int at) {
    return static_cast<int>(header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]);
  };
  return std::make_pair(word(16), word(20));
}

// The 32 digits of a shared frame's name, new for every run so that runs at once on one machine never
// meet in /dev/shm. The first is a letter, so that the upper-case spelling is another name.
std::string UniqueMappingDigits() {
  std::random_device random;
  std::string digits(32, '0');
  for (char& digit : digits) digit = "0123456789abcdef"[random() % 16];
  digits[0] = "abcdef"[random() % 6];
  return digits;
}

// The pet program in preview mode, its standard input and output on pipes held by the test.
class PreviewProcess {
 public:
  PreviewProcess(const fs::path& dataHome, const std::vector<std::string>& arguments, bool inputIsPipe = true) {
    int input[2], output[2];
    // With O_CLOEXEC the original descriptors vanish at execv, while the copies made by dup2 stay
    // open. Otherwise the service would keep the writing end of its own input and never see that
    // input end.
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      // /dev/null stands for an input that is not a pipe, which RefusesToStartWithoutPipesOrFolder
      // needs.
      const int stdinSource = inputIsPipe ? input[0] : open("/dev/null", O_RDONLY);
      dup2(stdinSource, STDIN_FILENO);
      dup2(output[1], STDOUT_FILENO);
      setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
      std::vector<std::string> argv = {PURRKEY_BIN_DIR "/Purrkey", "--skin-previews"};
      argv.insert(argv.end(), arguments.begin(), arguments.end());
      // The pointers are taken once argv is complete, because a growing vector moves its strings
      // and would leave earlier pointers dangling.
      std::vector<char*> pointers;
      for (std::string& argument : argv) pointers.push_back(argument.data());
      pointers.push_back(nullptr);
      execv(pointers[0], pointers.data());
      _exit(127);
    }
    close(input[0]);
    // The parent must drop its copy of the writing end, or reading would never report the end of
    // output after the service has gone.
    close(output[1]);
    toService_ = input[1];
    fromService_ = output[0];
  }
  ~PreviewProcess() {
    CloseInput();
    close(fromService_);
    // A set exit code means that Wait has reaped the process; its id may then belong to another
    // one and must not be signalled. Otherwise the service is killed without being given time to
    // end, so a test that cares about the exit code calls Wait itself.
    if (!exitCode_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  void Send(const std::string& text) {
    ASSERT_EQ(write(toService_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  // The next line without its line feed; nullopt when the output ends (or nothing comes in time).
  std::optional<std::string> ReadLine() {
    for (;;) {
      // Lines already received are served before reading again, as one read may bring several
      // lines or part of one. After "ok\nerr" the caller gets "ok", and "err" waits in buffered_
      // for its remainder.
      if (const std::size_t end = buffered_.find('\n'); end != std::string::npos) {
        std::string line = buffered_.substr(0, end);
        buffered_.erase(0, end + 1);
        return line;
      }
      pollfd ready{fromService_, POLLIN, 0};
      // The time limit starts anew for each chunk. A closed output also counts as ready, and the
      // read after it returns 0.
      if (poll(&ready, 1, std::chrono::milliseconds(kPatience).count()) != 1) return std::nullopt;
      char chunk[4096];
      const ssize_t count = read(fromService_, chunk, sizeof chunk);
      if (count <= 0) return std::nullopt;
      buffered_.append(chunk, static_cast<std::size_t>(count));
    }
  }

  std::string Request(const std::string& line) {
    Send(line + "\n");
    // Each request is paired with exactly one answer line, so the listing must have been read
    // first or its lines would be taken for answers. "<closed>" cannot be confused with "ok" or
    // "error".
    return ReadLine().value_or("<closed>");
  }

  // Header fields, skin lines split at tabs, problems line.
  struct Listing {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> skins;
    std::string problems;
  };
  Listing ReadListing() {
    Listing listing;
    listing.header = Split(ReadLine().value_or(""), '\t');
    // The header's first field says how many skin lines follow. If the service closed at once the
    // field is empty, the count is 0, and the problems line becomes "<closed>".
    const int count = std::atoi(listing.header[0].c_str());
    for (int i = 0; i < count; ++i) listing.skins.push_back(Split(ReadLine().value_or(""), '\t'));
    listing.problems = ReadLine().value_or("<closed>");
    return listing;
  }

  void CloseInput() {
    if (toService_ >= 0) close(toService_);
    // The -1 makes a second call harmless, and the destructor always makes one.
    toService_ = -1;
  }

  // Exit code once the process has ended; 128 + signal when a signal ended it.
  int Wait() {
    int status = 0;
    // This waits without a limit, so the service must already have a reason to end, such as closed
    // input or a malformed request. It also reaps the process, and the stored code tells the
    // destructor so.
    waitpid(pid_, &status, 0);
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return *exitCode_;
  }

  // What is left on standard output until it closes.
  std::string Rest() {
    std::string rest;
    while (const std::optional<std::string> line = ReadLine()) rest += *line + "\n";
    // An unfinished last line never comes out of ReadLine but stays in buffered_; adding it keeps
    // stray output without a line feed from going unnoticed.
    return rest + buffered_;
  }

 private:
  pid_t pid_ = -1;
  int toService_ = -1;
  int fromService_ = -1;
  std::string buffered_;
  std::optional<int> exitCode_;
};

class PreviewService : public testing::Test {
 protected:
  void SetUp() override {
    // Both folders must exist before a test begins: the service refuses a missing output folder,
    // and WriteFile does not create folders.
    out = folders.scratch / "out";
    fs::create_directory(out);
    fs::create_directories(CustomSkins());
  }

  fs::path CustomSkins() const { return folders.data / "Purrkey" / "skins"; }

  void WriteFile(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

  // The shared frame the settings program would create for the service; a test without it cannot go on.
  void CreateMapping(std::size_t size) {
    // A failed ASSERT leaves only this helper, which is why the tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(SharedMemoryMapping::CreateReadOnly("/Purrkey-shape-" + digits, size, mapping), S_OK);
  }

  std::unique_ptr<PreviewProcess> Start(const std::vector<std::string>& extra = {}) {
    // The output folder is the first argument after the mode, and the name of a mapping may follow
    // it.
    std::vector<std::string> arguments = {out.string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return std::make_unique<PreviewProcess>(folders.data, arguments);
  }

  std::unique_ptr<PreviewProcess> StartWithMapping() {
    // The argument spells the name with the prefix "Local\" where CreateMapping uses a slash; the
    // digits must be the same for the service to find the block.
    return Start({"Local\\Purrkey-shape-" + digits});
  }

  PetFolders folders = FreshPetFolders("preview");
  fs::path out;
  const std::string digits = UniqueMappingDigits();
  std::unique_ptr<SharedMemoryMapping> mapping;
};

TEST_F(PreviewService, ListsTheCatalogueWithImportedSkinsAndRejectedFiles) {
  // Written as character references, the tab and the line feed survive XML parsing, whereas plain
  // ones in an attribute would already become spaces there. The listing must replace them itself,
  // or they would split a field or a line.
  WriteFile(CustomSkins() / "mine.xml",
            R"(<skin version="1" id="my-cat" name="我的&#9;猫" description="line&#10;break" )" + kColours + "/>");
  WriteFile(CustomSkins() / "broken.xml", "<skin version=");
  auto service = Start();
  const PreviewProcess::Listing listing = service->ReadListing();

  ASSERT_EQ(listing.header.size(), 2u);
  EXPECT_EQ(listing.header[1], CustomSkins().string());
  ASSERT_GE(listing.skins.size(), 3u);
  // The number of fields is asserted for every skin before single fields are read by index.
  for (const auto& skin : listing.skins) ASSERT_EQ(skin.size(), 7u) << skin[0];
  EXPECT_EQ(listing.skins[0][0], "classic");
  EXPECT_EQ(listing.skins[0][3], FormatShapeText(DefaultShape()));
  EXPECT_EQ(listing.skins[0][5], "0");
  EXPECT_EQ(listing.skins[1][4], "abyssinian") << "built-in skins carry their breed folder";
  const auto& mine = listing.skins.back();
  EXPECT_EQ(mine[0], "my-cat");
  EXPECT_EQ(mine[1], "我的 猫");
  EXPECT_EQ(mine[2], "line break");
  EXPECT_EQ(mine[4], "");
  EXPECT_EQ(mine[5], "1");
  EXPECT_EQ(listing.problems, "broken.xml");

  // The end of input is the regular way to stop the service, hence the exit code 0.
  service->CloseInput();
  EXPECT_EQ(service->Wait(), 0);
}

TEST_F(PreviewService, HeaderReplacesControlCharactersOfTheCustomFolder) {
  // Only the data folder is created, so the service also has to cope with a custom skin folder
  // that does not exist. Its path holds a tab, which would add a third header field if it were
  // passed on as it is.
  folders.data = folders.root / "da\tta";
  fs::create_directories(folders.data);
  auto service = Start();
  const std::vector<std::string> header = service->ReadListing().header;
  ASSERT_EQ(header.size(), 2u);
  EXPECT_EQ(header[1], (folders.root / "da ta" / "Purrkey" / "skins").string());
}

TEST_F(PreviewService, ThumbnailsAreWrittenIntoTheOutputFolder) {
  auto service = Start();
  const auto listing = service->ReadListing();
  ASSERT_GT(listing.skins.size(), 3u);

  EXPECT_EQ(service->Request("3"), "ok");
  EXPECT_EQ(PngSize(out / "3.png"), std::make_pair(504, 374));
  // The fields are skin index, camera and shape. With a shape the picture goes to "shape.png" and
  // not to a file named after the index.
  EXPECT_EQ(service->Request("3|0|" + EditedShape()), "ok");
  EXPECT_EQ(PngSize(out / "shape.png"), std::make_pair(504, 374));
  EXPECT_EQ(service->Request("00002\r"), "ok") << "leading zeros and a carriage return";
  EXPECT_TRUE(fs::exists(out / "2.png"));

  // Without a mapping the editor's cameras also go to "shape.png", 640 pixels square.
  EXPECT_EQ(service->Request("3|2|" + EditedShape()), "ok");
  EXPECT_EQ(PngSize(out / "shape.png"), std::make_pair(640, 640));

  // An index past the catalogue is an error, and the service goes on.
  EXPECT_EQ(service->Request(std::to_string(listing.skins.size())), "error");
  EXPECT_EQ(service->Request("0"), "ok");
  service->CloseInput();
  EXPECT_EQ(service->Wait(), 0);
}

TEST_F(PreviewService, SharedFrameHoldsThePremultipliedBgraRowsOfTheRender) {
  ASSERT_NO_FATAL_FAILURE(CreateMapping(kCapacity));
  const std::string shape = EditedShape();
  {
    auto service = StartWithMapping();
    const std::vector<std::string> header = service->ReadListing().header;
    // The count is compared with itself, so the catalogue may grow without breaking this test. The
    // last two fields appear only with an accepted mapping: the pixel format and the largest side.
    EXPECT_EQ(header, (std::vector<std::string>{header[0], CustomSkins().string(), "bgra1", "1280"}));
    EXPECT_EQ(service->Request("3|1|640|" + shape), "ok");
  }
  EXPECT_TRUE(fs::is_empty(out)) << "a shared frame writes no file";
  // Copied out after the service has gone; the test's own mapping keeps the block readable. The
  // frame takes 640 x 640 x 4 = 1638400 bytes at its start, and the rest must still be zero as in
  // a new block.
  const std::vector<std::uint8_t> frame(mapping->data(), mapping->data() + 640 * 640 * 4);
  EXPECT_TRUE(std::all_of(mapping->data() + frame.size(), mapping->data() + kCapacity, [](auto b) { return b == 0; }))
      << "bytes past the frame keep their content";

  // The same request through the file path gives the reference picture.
  {
    // Started without a mapping, so the same skin, camera and shape are rendered into "shape.png".
    auto reference = Start();
    reference->ReadListing();
    ASSERT_EQ(reference->Request("3|1|" + shape), "ok");
  }
  QImage png(QString::fromStdString((out / "shape.png").string()));
  ASSERT_EQ(png.size(), QSize(640, 640));
  // PNG stores colours not multiplied by alpha, so the reference went from premultiplied to
  // straight and back. The rounding on that way is why a difference of 2 per byte is allowed
  // below.
  png = png.convertToFormat(QImage::Format_ARGB32_Premultiplied);  // B, G, R, A in memory
  bool opaque = false, clear = false;
  int worst = 0;
  for (int y = 0; y < 640; ++y) {
    const std::uint8_t* expected = png.constScanLine(y);
    // The shared rows follow each other without padding, 640 x 4 = 2560 bytes apart, while QImage
    // is asked for each of its rows.
    const std::uint8_t* actual = frame.data() + y * 640 * 4;
    for (int i = 0; i < 640 * 4; ++i) worst = std::max(worst, std::abs(expected[i] - actual[i]));
    for (int x = 0; x < 640; ++x) {
      // Alpha is the fourth byte of a pixel. Finding both extremes rules out an empty or a
      // completely filled frame, which could otherwise match an equally wrong reference.
      opaque |= actual[x * 4 + 3] == 255;
      clear |= actual[x * 4 + 3] == 0;
    }
  }
  EXPECT_LE(worst, 2) << "straight-alpha round trip only";
  EXPECT_TRUE(opaque && clear) << "the frame shows the cat on a transparent ground";
}

TEST_F(PreviewService, EditorCamerasFrameTheCatDifferently) {
  ASSERT_NO_FATAL_FAILURE(CreateMapping(kCapacity));
  auto service = StartWithMapping();
  service->ReadListing();
  const std::size_t bytes = 384 * 384 * 4;
  ASSERT_EQ(service->Request("3|1|384|" + EditedShape()), "ok");
  // A copy is needed because the next request draws over the same bytes of the block.
  const std::vector<std::uint8_t> whole(mapping->data(), mapping->data() + bytes);
  ASSERT_EQ(service->Request("3|2|384|" + EditedShape()), "ok");
  EXPECT_FALSE(std::equal(whole.begin(), whole.end(), mapping->data())) << "the close-up shows the face alone";
  // The third request repeats the first after the close-up. Equality to the byte shows that the
  // camera does not carry over and that a render can be repeated exactly.
  ASSERT_EQ(service->Request("3|1|384|" + EditedShape()), "ok");
  EXPECT_TRUE(std::equal(whole.begin(), whole.end(), mapping->data())) << "back to the whole cat";
}

TEST_F(PreviewService, SmallMappingLimitsTheSideTo640) {
  // Exactly the 1638400 bytes of a frame with side 640; a side of 641 would need 1643524.
  ASSERT_NO_FATAL_FAILURE(CreateMapping(640 * 640 * 4));
  auto service = StartWithMapping();
  const std::vector<std::string> header = service->ReadListing().header;
  ASSERT_EQ(header.size(), 4u);
  EXPECT_EQ(header[3], "640");
  EXPECT_EQ(service->Request("3|2|640|" + EditedShape()), "ok");
  // A side over the announced limit counts as a malformed request, which ends the service, and not
  // as a failed render, which would answer "error".
  EXPECT_EQ(service->Request("3|2|641|" + EditedShape()), "<closed>");
  EXPECT_NE(service->Wait(), 0);
}

// Each block exists under the name the argument would turn into, so only the checks keep it out.
TEST_F(PreviewService, MappingsThatAreNotOursAreIgnored) {
  struct Case {
    std::string argument;
    std::string object;
    fs::perms permissions;
  };
  std::string upper = digits;
  for (char& digit : upper) digit = static_cast<char>(std::toupper(digit));
  const fs::perms own = fs::perms::owner_read | fs::perms::owner_write;
  // In order: the prefix is missing, a digit is missing, there is a digit too many, the digits are
  // in upper case, and the name is right but other users may read the block.
  const Case cases[] = {
      {"Purrkey-shape-" + digits, "/Purrkey-shape-" + digits, own},
      {"Local\\Purrkey-shape-" + digits.substr(1), "/Purrkey-shape-" + digits.substr(1), own},
      {"Local\\Purrkey-shape-" + digits + "0", "/Purrkey-shape-" + digits + "0", own},
      {"Local\\Purrkey-shape-" + upper, "/Purrkey-shape-" + upper, own},
      {"Local\\Purrkey-shape-" + digits, "/Purrkey-shape-" + digits, own | fs::perms::others_read},
  };
  for (const Case& c : cases) {
    std::unique_ptr<SharedMemoryMapping> block;
    ASSERT_EQ(SharedMemoryMapping::CreateReadOnly(c.object, kCapacity, block), S_OK) << c.object;
    // On Linux a shared memory object is a file under /dev/shm, so its mode can be changed like
    // any other file's.
    fs::permissions("/dev/shm" + c.object, c.permissions);
    auto service = Start({c.argument});
    // Two header fields instead of four show that the mapping was turned down, while the service
    // itself carries on and writes files.
    EXPECT_EQ(service->ReadListing().header.size(), 2u) << c.argument;
    EXPECT_EQ(service->Request("3|1|" + EditedShape()), "ok") << c.argument;
    EXPECT_EQ(PngSize(out / "shape.png"), std::make_pair(640, 640)) << c.argument;
    // Removed so that the next case cannot pass on the picture left by this one.
    fs::remove(out / "shape.png");
  }
}

TEST_F(PreviewService, MalformedRequestsEndTheService) {
  ASSERT_NO_FATAL_FAILURE(CreateMapping(kCapacity));
  const std::string shape = EditedShape();
  // The rows break one rule each, among them: six digits for the index, a camera that does not
  // exist, one value too many in the shape, a side left out although there is a mapping, a side of
  // 1281 where 1280 is the limit, a side with leading zeros, and a line of 129 characters.
  for (const std::string& request : {
           std::string("3a"), std::string("3 "), std::string(""), std::string("123456"), "|0|" + shape,
           std::string("3|"), std::string("3|0"), std::string("3|0|"), "3|3|" + shape, "3|01|" + shape,
           "3|0|" + shape + ",1000", "3|0|" + shape + "|", "3|1|" + shape, "3|1||" + shape, "3|1|0|" + shape,
           "3|1|1281|" + shape, "3|1|00640|" + shape, std::string(129, '1')}) {
    // A new service for each request, since a malformed one ends it.
    auto service = StartWithMapping();
    service->ReadListing();
    // The valid request "0" follows in the same write. Empty output then shows that nothing after
    // the malformed line was answered either.
    service->Send(request + "\n0\n");
    EXPECT_EQ(service->Rest(), "") << request;
    EXPECT_NE(service->Wait(), 0) << request;
  }
}

TEST_F(PreviewService, FailedSkinAnswersErrorAndTheServiceGoesOn) {
  WriteFile(CustomSkins() / "torn.png", "not a picture");
  // The skin file itself is well formed, so the skin gets into the catalogue; its map "torn.png"
  // is no picture, and that shows only when the skin is drawn.
  WriteFile(CustomSkins() / "torn.xml", R"(<skin version="1" id="torn" name="撕破" map="torn.png" )" + kColours + "/>");
  auto service = Start();
  const auto listing = service->ReadListing();
  ASSERT_EQ(listing.skins.back()[0], "torn");
  const std::string torn = std::to_string(listing.skins.size() - 1);
  EXPECT_EQ(service->Request(torn), "error");
  // A sound skin between the two failures shows that a failed render does not spoil the next one.
  EXPECT_EQ(service->Request("1"), "ok");
  EXPECT_EQ(service->Request(torn), "error") << "the failed skin is tried again";
  EXPECT_EQ(service->Request("1"), "ok");
}

TEST_F(PreviewService, NamesThatAreNotUtf8AreListedAmongTheProblems) {
  // The bytes FF and FE never occur in UTF-8. Only the skin file is expected among the problems,
  // with its bad byte replaced by U+FFFD; the picture is passed over.
  WriteFile(CustomSkins() / "\xff.png", "");
  WriteFile(CustomSkins() / "\xfe.xml", R"(<skin version="1" id="odd-name" name="odd" )" + kColours + "/>");
  auto service = Start();
  const auto listing = service->ReadListing();
  EXPECT_EQ(listing.problems, "\uFFFD.xml");
  EXPECT_NE(listing.skins.back()[0], "odd-name");
  EXPECT_EQ(service->Request("1"), "ok");
}

// Whoever may open the frame block may also shrink it while the service holds it.
TEST_F(PreviewService, AShrunkenFrameBlockAnswersErrorAndTheServiceGoesOn) {
  ASSERT_NO_FATAL_FAILURE(CreateMapping(kCapacity));
  auto service = StartWithMapping();
  ASSERT_EQ(service->ReadListing().header.size(), 4u);
  const int fd = shm_open(("/Purrkey-shape-" + digits).c_str(), O_RDWR, 0);
  ASSERT_GE(fd, 0);
  // Only 4096 bytes remain where the frame needs 1638400. Touching a mapped page past the end of
  // its object raises SIGBUS, which would end an unprepared service instead of giving an answer.
  ASSERT_EQ(ftruncate(fd, 4096), 0);
  close(fd);
  EXPECT_EQ(service->Request("3|1|640|" + EditedShape()), "error");
  // A thumbnail goes to a file and does not need the block, so it must still work.
  EXPECT_EQ(service->Request("3"), "ok");
}

TEST_F(PreviewService, NeverWritesThroughALinkInTheOutputFolder) {
  const fs::path outside = folders.scratch / "outside.png";
  WriteFile(outside, "keep");
  // The link bears the name that the thumbnail of skin 3 will get. Following it would overwrite
  // "keep", which is read back below.
  fs::create_symlink(outside, out / "3.png");
  auto service = Start();
  service->ReadListing();
  EXPECT_EQ(service->Request("3"), "error");
  EXPECT_EQ(ReadWholeText(outside), "keep");
  EXPECT_EQ(service->Request("4"), "ok");
}

TEST_F(PreviewService, RefusesToStartWithoutPipesOrFolder) {
  struct Case {
    const char* what;
    bool inputIsPipe;
    fs::path folder;
  };
  for (const Case& c : {Case{"input from a file", false, out}, Case{"missing folder", true, out / "missing"},
                        Case{"folder is a file", true, folders.scratch / "file"}}) {
    WriteFile(folders.scratch / "file", "x");
    // The test keeps its end of the input open, so in the two cases with a pipe the service cannot
    // be stopping because its input ended.
    PreviewProcess service(folders.data, {c.folder.string()}, c.inputIsPipe);
    EXPECT_EQ(service.Rest(), "") << c.what;
    // 1 is the pet's own refusal; a program that could not be started would give 127.
    EXPECT_EQ(service.Wait(), 1) << c.what;
  }
}

// The reader's limits, without a process.
TEST(PreviewLineReader, AcceptsLinesUpTo128CharactersOfTheRequestAlphabet) {
  struct Case {
    std::string input;
    std::vector<std::string> lines;
    PreviewLineReader::End end;
  };
  const std::string longest(128, '7');
  // Lines before a malformed one are still delivered, and nothing after it is. A last line without
  // a line feed is dropped, yet counts as a plain end of input: "1\n22" gives just "1". The 600
  // carriage returns are more than one read of 512 can hold, and they do not count towards the 128
  // characters.
  const Case cases[] = {
      {"1\r\n2|0|3\n", {"1", "2|0|3"}, PreviewLineReader::End::kEndOfInput},
      {longest + "\n", {longest}, PreviewLineReader::End::kEndOfInput},
      {longest + "7\n", {}, PreviewLineReader::End::kMalformed},
      {"1\n\n2\n", {"1"}, PreviewLineReader::End::kMalformed},
      {"1\n2x\n", {"1"}, PreviewLineReader::End::kMalformed},
      {"1\n22", {"1"}, PreviewLineReader::End::kEndOfInput},
      {std::string(600, '\r') + "5\n", {"5"}, PreviewLineReader::End::kEndOfInput},
  };
  for (const Case& c : cases) {
    std::size_t offset = 0;
    // Stands in for reading from a pipe: it hands out as much as fits and returns 0 once the input
    // is used up, which the reader takes as the end.
    PreviewLineReader reader([&](char* buffer, std::size_t capacity) {
      EXPECT_LE(capacity, 512u);
      const std::size_t count = std::min<std::size_t>(capacity, c.input.size() - offset);
      std::memcpy(buffer, c.input.data() + offset, count);
      offset += count;
      return static_cast<long>(count);
    });
    std::vector<std::string> lines;
    while (const std::optional<std::string> line = reader.NextLine()) lines.push_back(*line);
    EXPECT_EQ(lines, c.lines) << c.input.substr(0, 20);
    EXPECT_EQ(reader.end(), c.end) << c.input.substr(0, 20);
  }
}

TEST(PreviewListing, FieldsCannotBeSplitAndReplacedIdsAreListedWithTheirSkin) {
  SkinSet set;
  set.customFolder = "/home/a\tb/skins";
  Skin skin = ClassicSkin();
  skin.id = u"tabby";
  skin.name = u"虎\t斑\n";
  // The cat is a valid surrogate pair and is kept, while the lone surrogate D800 has no UTF-8 form
  // and becomes U+FFFD.
  skin.description = u"\U0001F431 cat \xD800";
  skin.folder = u"br\reed";
  set.skins = {ClassicSkin(), skin};
  // Two old ids lead to "tabby" and must share the last field of its line, joined by a comma;
  // "gone" goes to the classic skin's line.
  set.replacements = {{u"old-tabby", u"tabby"}, {u"older-tabby", u"tabby"}, {u"gone", u"classic"}};
  set.rejected = {u"a/x.xml", u"b\ty.xml"};

  const std::string shape = FormatShapeText(DefaultShape());
  EXPECT_EQ(PreviewListing(set, 1280),
            "2\t/home/a b/skins\tbgra1\t1280\n"
            "classic\t经典灰猫\t灰蓝毛色 · 奶油脸颊 · 金色眼睛\t" + shape + "\t\t0\tgone\n"
            "tabby\t虎 斑 \t\U0001F431 cat \uFFFD\t" + shape + "\tbr eed\t0\told-tabby,older-tabby\n"
            "a/x.xml、b y.xml\n");
  // Without a side the header stops after the folder. The 19 characters are the 17 of the header,
  // its line feed and the "c" of "classic", so a leftover tab or format field would show.
  EXPECT_EQ(PreviewListing(set, std::nullopt).substr(0, 19), "2\t/home/a b/skins\nc");
}

}  // namespace
