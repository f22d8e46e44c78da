// Coat maps are files users drop in: only a regular PNG file of bounded size is read, and nothing
// standing in a map's place (a FIFO, a folder, a huge sparse file) holds the reader.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <vector>

#include "platform/gl_png.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

class CoatMapFile : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(folder_); }

  std::string ValidMap(const std::string& name) {
    const std::string path = (folder_ / name).string();
    const std::vector<std::uint8_t> pixels(4 * 2 * 4, 200);
    EXPECT_EQ(WritePngRgba(path, 4, 2, pixels.data()), S_OK);
    return path;
  }

  static HRESULT Read(const std::string& path) {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    return ReadPngRgba(path, width, height, pixels);
  }

  const fs::path folder_ = MakeTempFolder("coat-map-file");
};

TEST_F(CoatMapFile, AValidPictureIsReadUpToTheLimitAndRefusedPastIt) {
  struct Case {
    const char* name;
    std::uintmax_t size;  // 0: as written; else extended with a sparse tail to this size
    HRESULT result;
  };
  const Case cases[] = {
      {"plain.png", 0, S_OK},
      {"at-limit.png", kMaxPngFileBytes, S_OK},
      // The decoder stops at the picture's end, so without a bound this would read 2 GiB and succeed.
      {"huge-tail.png", std::uintmax_t{2} << 30, E_INVALIDARG},
  };
  for (const Case& c : cases) {
    const std::string path = ValidMap(c.name);
    if (c.size != 0) fs::resize_file(path, c.size);
    EXPECT_EQ(Read(path), c.result) << c.name;
    fs::remove(path);
  }
}

TEST_F(CoatMapFile, AFolderInTheMapsPlaceIsRefused) {
  fs::create_directory(folder_ / "folder.png");
  EXPECT_EQ(Read((folder_ / "folder.png").string()), E_INVALIDARG);
}

TEST_F(CoatMapFile, AFifoInTheMapsPlaceIsRefusedWithoutWaitingForAWriter) {
  const std::string fifo = (folder_ / "fifo.png").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto read = std::async(std::launch::async, [&] { return Read(fifo); });
  if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "the reader waits on the FIFO";
    // Let the blocked reader go: a writer that comes and leaves gives it the end of the file.
    const int writer = open(fifo.c_str(), O_WRONLY);
    close(writer);
  }
  EXPECT_EQ(read.get(), E_INVALIDARG);
}

}  // namespace
