#pragma once
// Runs a parsed script against one pet on a headless renderer and writes what it showed.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "pet/app/reference_frame_loop.h"
#include "tools/replay/replay_script.h"

class PetState;

struct ReplayCounts {
  int frames = 0;
  int sleeps = 0;
  int labels = 0;
};

// Commands this build cannot honour yet; a script using one is refused before anything runs.
// Throws ScriptError naming the first such line.
void RefuseUnavailableCommands(const std::vector<ScriptCommand>& commands);

class ReplaySession {
 public:
  // Writes frames.csv into outDir as frames are rendered.
  ReplaySession(PetState& pet, const std::string& outDir);

  // Throws ScriptError for a command the pet refuses (such as a shape text it cannot read) and
  // HResultError for a renderer failure.
  void Execute(const ScriptCommand& command);

  // Flushes frames.csv and writes summary.txt.
  void Finish();

 private:
  void RenderAt(double time);
  void WriteRow(double time, double step);
  void AdvanceTo(double time);

  PetState& pet_;
  std::string outDir_;
  std::ofstream framesCsv_;
  ReferenceFrameLoop loop_;
  ReplayCounts counts_;
  double clock_ = 0;
};
