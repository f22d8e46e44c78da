/*
 * Plays parsed commands against a pet through a frame loop that runs on simulated time. The loop
 * reports frames through the callback given to it at construction, and WriteRow turns each report
 * into a line of frames.csv. Two pieces of state link the commands: clock_, the time reached so
 * far, and pictureStale_, which tells a png command that the last frame no longer matches the pet.
 * Execute must be called in script order and Finish once at the end, because the totals and the
 * last check of frames.csv happen there.
 */
#include "tools/replay/replay_session.h"

#include <algorithm>

#include "pet/base/hresult.h"
#include "pet/render/pet_state.h"
#include "pet/render/skin_resources.h"
#include "pet/skins/shape.h"
#include "platform/data_folders.h"
#include "platform/xml_document_reader.h"
#include "tools/replay/frame_table.h"

namespace {

// The stream buffers its output, so a write error may surface only at a later line or at the flush
// in Finish.
void WriteOrThrow(std::ofstream& stream, const std::string& text) {
  stream << text << '\n';
  if (!stream) ThrowHResult(HResultFromErrno());
}

}  // namespace

ReplaySession::ReplaySession(PetState& pet, const std::string& outDir)
    : pet_(pet),
      outDir_(outDir),
      framesCsv_(outDir + "/frames.csv", std::ios::binary | std::ios::trunc),
      loop_(pet, [this](double time, double step) { WriteRow(time, step); }) {
  if (!framesCsv_) ThrowHResult(HResultFromErrno());
  WriteOrThrow(framesCsv_, FrameTableHeader());
  // Comes after the header and with all members constructed, because from here on the loop may
  // call WriteRow, whose rows must follow the header.
  loop_.Show(0);
}

void ReplaySession::WriteRow(double time, double step) {
  // The report and the current frame block both describe the latest frame, so the row has to be
  // written before another one is rendered.
  const FrameReport& report = pet_.renderer->lastFrame();
  FrameRow row;
  row.time = time;
  row.step = step;
  row.changeClass = report.changeClass;
  row.partial = report.partial;
  row.dirty = report.dirty;
  // Borrowed from the pet and used only until the row text is built.
  row.frame = &pet_.frameState.current;
  WriteOrThrow(framesCsv_, FrameTableRow(row));
  ++counts_.frames;
  pictureStale_ = false;
}

// Leaves the choice of frames within the interval to the loop, whereas RenderAt asks for one at an
// exact time. The old clock is the start of the interval, so it is updated afterwards.
void ReplaySession::AdvanceTo(double time) {
  loop_.Run(clock_, time);
  clock_ = time;
}

void ReplaySession::RenderAt(double time) {
  clock_ = time;
  loop_.RenderFrame(time);
}

void ReplaySession::Execute(const ScriptCommand& command) {
  switch (command.verb) {
    case ScriptVerb::kSize:
      loop_.SetClientSize(command.width, command.height);
      pictureStale_ = true;
      break;
    case ScriptVerb::kSkin: ApplySkin(command); break;
    case ScriptVerb::kShape: {
      const std::optional<Shape> shape = ParseShapeText(command.text, false);
      // The parser checks only that the text is not empty; whether it describes a shape is known
      // here.
      if (!shape) throw ScriptError(command.line, "the shape text cannot be read");
      pet_.SetShape(*shape);
      pictureStale_ = true;
      break;
    }
    case ScriptVerb::kPrefs:
      for (const PreferenceSetting& setting : command.preferences) {
        if (setting.key == "office") loop_.SetLowLoad(setting.on);
        if (setting.key == "keyInk") loop_.SetKeyInk(setting.on);
        // A prefs command has no time of its own, so the change takes effect at the time reached
        // so far.
        if (setting.key == "followKeyboard") loop_.SetFollowKeyboard(clock_, setting.on);
      }
      break;
    case ScriptVerb::kPointer: {
      // Input commands move the clock without AdvanceTo. With "run 1", "pointer 2 none" and "run
      // 3", the second run covers 2 to 3.
      clock_ = command.time;
      SimulatedPointer pointer;
      pointer.available = command.pointerAvailable;
      if (pointer.available) {
        pointer.desktopX = static_cast<float>(command.desktopX);
        pointer.desktopY = static_cast<float>(command.desktopY);
        pointer.windowX = static_cast<float>(command.x);
        pointer.windowY = static_cast<float>(command.y);
      }
      loop_.MovePointer(command.time, pointer);
      break;
    }
    case ScriptVerb::kKey:
      clock_ = command.time;
      loop_.Key(command.time, command.virtualKey, command.down);
      break;
    case ScriptVerb::kButton:
      clock_ = command.time;
      loop_.Button(command.time, command.rightButton, command.down);
      break;
    case ScriptVerb::kPress:
      clock_ = command.time;
      loop_.Press(command.time, static_cast<float>(command.x), static_cast<float>(command.y));
      break;
    case ScriptVerb::kDrag:
      clock_ = command.time;
      loop_.Drag(command.time, command.dxPixels, command.dyPixels);
      break;
    case ScriptVerb::kRelease:
      clock_ = command.time;
      loop_.Release(command.time);
      break;
    case ScriptVerb::kFrames:
      for (long index = 0;; ++index) {
        // Computed from the index rather than by adding steps, so rounding errors do not build up.
        // The end is excluded: 0 to 1 at 4 per second renders 0, 0.25, 0.5 and 0.75.
        const double time = command.time + static_cast<double>(index) / command.fps;
        if (time >= command.until) break;
        RenderAt(time);
      }
      // The clock moves on to the end although the last frame lies before it, in line with the
      // time order the parser enforces.
      clock_ = command.until;
      break;
    case ScriptVerb::kRun: AdvanceTo(command.time); break;
    case ScriptVerb::kPng:
      // Reuses the last frame when it was drawn at exactly this time and nothing has changed its
      // look since. After "frames 0 1 4", "png 1" needs a new frame because the last one was at
      // 0.75.
      if (!loop_.renderedAny() || loop_.lastFrameTime() != command.time || pictureStale_) RenderAt(command.time);
      if (command.withLabels)
        ThrowIfFailed(labelShot_.Save(*pet_.renderer, loop_.keyInkLabels(), command.time,
                                      outDir_ + "/" + command.text + ".png"));
      else
        ThrowIfFailed(pet_.renderer->SaveFramePng(outDir_ + "/" + command.text + ".png"));
      break;
    case ScriptVerb::kEnd: clock_ = command.time; break;
  }
}

// As the pet switches to a skin picked in its dialog: the skin's constants and maps, and its own
// shape.
void ReplaySession::ApplySkin(const ScriptCommand& command) {
  // Loaded by the first skin command and kept, so later ones search the same catalogue without
  // reading the folders again.
  if (!catalogue_) {
    catalogue_.emplace();
    QtXmlReader reader;
    LoadSkinSet(*catalogue_, DefaultSkinFolders(), reader);
  }
  // Each byte becomes one UTF-16 unit, which matches ids made of ASCII characters.
  const std::u16string id(command.text.begin(), command.text.end());
  const auto skin = std::find_if(catalogue_->skins.begin(), catalogue_->skins.end(),
                                 [&id](const Skin& candidate) { return candidate.id == id; });
  if (skin == catalogue_->skins.end())
    throw ScriptError(command.line, "skin '" + command.text + "' is not in the catalogue");
  ThrowIfFailed(pet_.renderer->ApplySkinResources(SkinResourcesOf(*skin)));
  // The label layer belongs to labelShot_ and keeps its own colours, so it would go on drawing
  // those of the previous skin.
  ThrowIfFailed(labelShot_.Recolour(skin->keyInk));
  pet_.SetShape(skin->shape);
  loop_.WakeAfterSkinChange(clock_);
  // Makes a png at the same time as the last frame render again instead of saving the old skin.
  pictureStale_ = true;
}

void ReplaySession::Finish() {
  // Flushing first brings out write errors still hidden in the buffer, so no summary is started
  // for a table that failed.
  framesCsv_.flush();
  if (!framesCsv_) ThrowHResult(HResultFromErrno());
  // The loop tallies sleeps and labels itself; only frames are counted by the session, in
  // WriteRow.
  counts_.sleeps = loop_.sleeps();
  counts_.labels = loop_.labels();
  std::ofstream summary(outDir_ + "/summary.txt", std::ios::binary | std::ios::trunc);
  WriteOrThrow(summary, "frames " + std::to_string(counts_.frames));
  WriteOrThrow(summary, "sleeps " + std::to_string(counts_.sleeps));
  WriteOrThrow(summary, "labels " + std::to_string(counts_.labels));
  // Closing writes out what is still buffered, so the check has to follow it.
  summary.close();
  if (!summary) ThrowHResult(HResultFromErrno());
}
