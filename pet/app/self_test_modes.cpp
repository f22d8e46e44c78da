/*
 * Drives the pet through scripted inputs, with a time computed from the frame number in steps of
 * 1/60 second. Reference renders draw the scripted views, then the prebuilt poses, then run the
 * optional checks. The benchmark takes GPU times and then an idle frame count for each width, and
 * the capture run shows the window and triggers one capture. The modes work on the app's one pet,
 * so each reference view and each benchmark width begins with a reset.
 */
#include "pet/app/self_test_modes.h"

#include <cmath>
#include <string>

#include "pet/app/pet_app.h"
#include "pet/app/reference_checks.h"
#include "pet/app/reference_files.h"
#include "pet/app/reference_idle.h"
#include "pet/app/reference_inputs.h"
#include "pet/app/reference_poses.h"
#include "pet/base/hresult.h"
#include "pet/render/logic/stage_layout.h"
#include "pet/render/pet_state.h"
#include "platform/pet_window.h"

namespace {

constexpr double kFrameStep = 1.0 / 60;
constexpr int kTimedFrames = 128;
constexpr int kIdleSeconds = 60;
constexpr int kReferenceFrames = 30;
constexpr int kCaptureFrames = 40;
// Twelve frames after the scripted key strike at frame 24, with the key still held; frames 37 to
// 39 follow it.
constexpr int kCapturedFrame = 36;

struct ReferenceView {
  int width, height, cameraMode;
  const char* file;
};

constexpr ReferenceView kReferenceViews[] = {
    {336, 250, kCameraNormal, "reference-336x250.png"},
    {504, 374, kCameraNormal, "reference-504x374.png"},
    {1100, 817, kCameraNormal, "reference-1100x817.png"},
    {640, 640, kCameraWholeCat, "reference-640x640-camera1.png"},
    {640, 640, kCameraFace, "reference-640x640-camera2.png"},
};

// Window height of the benchmark at this width: width × 428 / 576, ties to even.
int BenchmarkHeight(int width) { return static_cast<int>(std::nearbyint(width * 428.0 / 576.0)); }

void RenderReference(PetState& pet, const ReferenceView& view, const std::string& outDir) {
  pet.SetCameraMode(view.cameraMode);
  pet.Reset();
  pet.renderer->MarkLayersDirty();
  // Only the last of the 30 frames is saved. The key goes down at frame 24, so the saved frame 29
  // is the sixth with it held.
  for (int frame = 0; frame < kReferenceFrames; ++frame)
    pet.Update(view.width, view.height, frame * kFrameStep, kFrameStep, CaptureOnceInput(frame), false);
  ThrowIfFailed(pet.renderer->SaveFramePng(outDir + "/" + view.file));
}

// Taking the array by reference keeps its length in the type, so a buffer of another size does not
// compile.
std::string GpuTimesTable(const double (&microseconds)[kTimedFrames]) {
  std::string table = "frame,gpu_us\n";
  for (int frame = 0; frame < kTimedFrames; ++frame) {
    char value[64];
    std::snprintf(value, sizeof value, "%.3f", microseconds[frame]);
    table += std::to_string(frame) + "," + value + "\n";
  }
  return table;
}

}  // namespace

void RunReferenceRenders(PetApp& app, const std::string& outDir, bool fullVerification) {
  CreateOutputFolder(outDir);
  PetState& pet = *app.pet;
  WriteOutputFile(outDir, "device.txt", pet.renderer->adapterDescription() + "\n");
  for (const ReferenceView& view : kReferenceViews) RenderReference(pet, view, outDir);
  WriteReferencePoses(pet, outDir);
  // The last reference view left the face camera set, so the normal one is restored before the
  // checks or the early return.
  pet.SetCameraMode(kCameraNormal);
  if (!fullVerification) return;

  const CheckResult checks[] = {CheckPartialFramesMatchFull(pet, 504, 374), CheckReadBacksAgree(pet)};
  std::string results;
  bool allPassed = true;
  for (const CheckResult& check : checks) {
    results += ResultLine(check) + "\n";
    allPassed = allPassed && check.passed;
  }
  // Written before the verdict, so a failing run still leaves a line for each check.
  WriteOutputFile(outDir, "results.txt", results);
  if (!allPassed) ThrowHResult(E_FAIL);
}

void RunBenchmark(PetApp& app, const std::string& outDir) {
  CreateOutputFolder(outDir);
  PetState& pet = *app.pet;
  for (const int width : {336, 504}) {
    // Width 336 gives 249.67 and so 250; width 504 gives exactly 374.5, a tie that goes to the
    // even 374.
    const int height = BenchmarkHeight(width);
    pet.Reset();
    ThrowIfFailed(pet.renderer->BeginGpuTiming());
    // The 128 frames take in six key strikes (frames 2, 26, 50, 74, 98 and 122) and three button
    // frames (16, 64 and 112).
    for (int frame = 0; frame < kTimedFrames; ++frame)
      pet.Update(width, height, frame * kFrameStep, kFrameStep, BenchmarkInput(frame), false);
    double microseconds[kTimedFrames];
    ThrowIfFailed(pet.renderer->EndGpuTiming(microseconds));
    WriteOutputFile(outDir, std::to_string(width) + ".csv", GpuTimesTable(microseconds));
    const std::vector<int> idle = MeasureIdleFrames(pet, width, height, kIdleSeconds);
    WriteOutputFile(outDir, "idle-" + std::to_string(width) + ".csv", IdleFramesTable(idle));
  }
}

void RunCaptureOnce(PetApp& app) {
  app.window->ShowNoActivate(app.preferences.top);
  PetState& pet = *app.pet;
  for (int frame = 0; frame < kCaptureFrames; ++frame) {
    // Triggered ahead of the update, because that update renders the frame to be recorded.
    if (frame == kCapturedFrame) ThrowIfFailed(pet.renderer->TriggerFrameCapture());
    pet.Update(504, 374, frame * kFrameStep, kFrameStep, CaptureOnceInput(frame), true);
  }
}
