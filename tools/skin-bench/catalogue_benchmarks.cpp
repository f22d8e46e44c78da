// Scanning the whole built-in catalogue, as the pet does at start and the preview service for
// every listing: each skin file read, parsed and checked. The files stay in the page cache after
// the first iteration, so this is the parsing and checking cost, not the disk's.
#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK(BM_ScanBuiltInCatalogue)->Unit(benchmark::kMillisecond);
