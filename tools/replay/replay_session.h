#pragma once
// Runs a parsed script against one pet on a headless renderer and writes what it showed.
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pet/app/reference_frame_loop.h"
#include "pet/skins/skin_set.h"
#include "tools/replay/label_shot.h"
#include "tools/replay/replay_script.h"

class PetState;

struct ReplayCounts {
  int frames = 0;
  int sleeps = 0;
  int labels = 0;
};

class ReplaySession {
 public:
  // Writes frames.csv into outDir as frames are rendered.
  ReplaySession(PetState& pet, const std::string& outDir);

  // Throws ScriptError for a command the pet refuses (such as a shape text it cannot read or a
  // skin it does not have) and HResultError for a renderer failure.
  void Execute(const ScriptCommand& command);

  // Flushes frames.csv and writes summary.txt.
  void Finish();

 private:
  void RenderAt(double time);
  void WriteRow(double time, double step);
  void AdvanceTo(double time);
  void ApplySkin(const ScriptCommand& command);

  PetState& pet_;
  std::string outDir_;
  std::ofstream framesCsv_;
  ReferenceFrameLoop loop_;
  ReplayCounts counts_;
  LabelShot labelShot_;
  double clock_ = 0;
  bool pictureStale_ = false;  // the skin, shape or size changed since the last frame
  std::optional<SkinSet> catalogue_;  // read by the first skin command
};
