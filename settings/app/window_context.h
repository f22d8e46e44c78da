#pragma once
// What the main window offers its pages: the ways of telling the user something, the one-dialog
// rule, the window's life-cycle flags, the link to the pet and the data folder.
#include <QString>
#include <cstdint>
#include <filesystem>

#include "settings/app/modal_dialog.h"

class PetConnection;
class QWidget;

class WindowContext {
 public:
  virtual ~WindowContext() = default;

  virtual void Warn(const QString& title, const QString& message) = 0;
  virtual void DismissWarning() = 0;
  virtual void Confirm(const QString& text) = 0;
  // NoAnswer when a dialog is already open or the window is closing.
  virtual DialogResult Ask(ModalDialog& dialog) = 0;

  virtual QWidget* window() = 0;
  // The top-level window's id, the sender of commands to the pet.
  virtual std::uint64_t windowId() = 0;
  virtual bool loaded() const = 0;
  virtual bool closing() const = 0;
  virtual bool dialogOpen() const = 0;

  virtual const PetConnection& pet() const = 0;
  // The pet's process is known (commands can reach it).
  virtual bool petKnown() const = 0;
  virtual const std::filesystem::path& dataFolder() const = 0;
};
