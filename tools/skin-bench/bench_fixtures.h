#pragma once
// What the skin benchmarks share: the built-in catalogue scanned once, one headless pet
// for the whole run (creating its renderer compiles every shader), and failure reporting.
#include <benchmark/benchmark.h>

#include <memory>

#include "pet/render/logic/stage_layout.h"
#include "pet/render/pet_state.h"
#include "tools/skin-bench/built_in_catalogue.h"

// The built-in catalogue, scanned once.
const SkinSet& BuiltInCatalogue();

// The shared pet, with the default shape. One headless context for the whole run: destroying a
// second one would terminate the EGL display under the first.
PetState& SharedPet();

// The shared pet's frame after half a second at rest in a width x height window, and the stage
// layout of that size.
Frame RestingFrame(int width, int height, StageLayout& layout);

// Runs `body`; a failure stops the benchmark with the pet's "Purrkey 0x%08X" message.
template <class Body>
void Guarded(benchmark::State& state, Body body) {
  try {
    body();
  } catch (const HResultError& error) {
    state.SkipWithError(FormatFailureMessage(error.code()).c_str());
  }
}
