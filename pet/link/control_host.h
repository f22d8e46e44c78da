#pragma once
// What the pet's control requests read and change, as the request dispatcher sees the pet.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "pet/base/hresult.h"
#include "pet/skins/shape.h"
#include "pet/skins/skin.h"
#include "pet/skins/skin_choice.h"
#include "pet/skins/skin_set.h"

// The four switches of the preferences the state word reports.
struct PetSwitches {
  bool top = false;             // always on top
  bool office = false;          // low-load mode
  bool keyInk = false;
  bool followKeyboard = false;
};

class ControlHost {
 public:
  virtual ~ControlHost() = default;

  // False until the frame loop runs: before then every request is answered 0.
  virtual bool Answering() const = 0;
  // The settings process the pet started, while it runs (its id cannot pass to another process
  // before the pet has reaped it).
  virtual std::optional<pid_t> LaunchedSettingsProcess() = 0;

  virtual PetSwitches Switches() const = 0;
  virtual const SkinChoice& Choice() const = 0;
  // The page the last request for the settings program asked for.
  virtual int LastRequestedPage() const = 0;
  // The skin record the renderer is drawing, and the shape it draws now.
  virtual const Skin& RenderedSkin() const = 0;
  virtual const Shape& LiveShape() const = 0;

  // A fresh read of the skin catalogue.
  virtual SkinSet LoadSkins() = 0;
  // The skin switch transaction: renderer, preferences and "window.ini" change together or not at all.
  virtual HRESULT SwitchSkin(const Skin& record, const std::optional<Shape>& shape, const std::u16string& picked) = 0;
  // Writes "window.ini" with the skin choice `next`; false when it could not be written.
  virtual bool SaveChoice(const SkinChoice& next) = 0;
  // Takes a saved choice with a new shape for the rendered skin and shows the shape.
  virtual void AdoptShape(const SkinChoice& next) = 0;
  // Sets one switch (preference option number), does what it implies and saves; false on failure.
  virtual bool SetOption(int option, bool on) = 0;
  virtual bool OpenResizeEditor() = 0;
};
