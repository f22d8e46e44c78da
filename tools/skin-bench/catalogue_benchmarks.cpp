// Scanning the whole built-in catalogue, as the pet does at start and the preview service for
// every listing: each skin file read, parsed and checked; and a large custom folder whose skins
// share their maps. The files stay in the page cache after
// the first iteration, so this is the parsing and checking cost, not the disk's.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/xml_document_reader.h"
#include "tools/skin-bench/bench_fixtures.h"

namespace {

void BM_ScanBuiltInCatalogue(benchmark::State& state) {
  const SkinFolders folders = BuiltInCatalogueFolders();
  QtXmlReader reader;
  SkinSet set;
  for (auto _ : state) {
    LoadSkinSet(set, folders, reader);
    benchmark::DoNotOptimize(set.skins.data());
  }
  state.counters["skins"] = static_cast<double>(set.skins.size());
  state.counters["rejected"] = static_cast<double>(set.rejected.size());
}

// A custom folder of `count` skins whose three maps all lie in "_shared", as a collection of
// recoloured breeds does it. Removed again when the benchmark ends.
class SharedMapsCollection {
 public:
  explicit SharedMapsCollection(int count) {
    std::string pattern = (std::filesystem::temp_directory_path() / "purrkey-shared-maps-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    std::filesystem::create_directory(root_ / "_shared");
    for (const char* map : {"coat.png", "limb.png", "hind.png"}) std::ofstream(root_ / "_shared" / map) << "png";
    for (int i = 0; i < count; ++i) {
      const std::string id = "shared-" + std::to_string(i);
      std::ofstream(root_ / (id + ".xml"))
          << "<skin version=\"1\" id=\"" << id << "\" name=\"" << id
          << "\" fur=\"#808080\" cheek=\"#ffffff\" eyes=\"#00ff00\" nose=\"#ff8080\" map=\"coat.png\" "
             "limbMap=\"limb.png\" hindMap=\"hind.png\"/>";
    }
  }
  ~SharedMapsCollection() { std::filesystem::remove_all(root_); }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

void BM_ScanSkinsWithSharedMaps(benchmark::State& state) {
  const SharedMapsCollection folder(static_cast<int>(state.range(0)));
  QtXmlReader reader;
  SkinSet set;
  for (auto _ : state) {
    LoadSkinSet(set, {{}, folder.root()}, reader);
    benchmark::DoNotOptimize(set.skins.data());
  }
  state.counters["skins"] = static_cast<double>(set.skins.size());
  state.counters["rejected"] = static_cast<double>(set.rejected.size());
}

}  // namespace

BENCHMARK(BM_ScanBuiltInCatalogue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanSkinsWithSharedMaps)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
