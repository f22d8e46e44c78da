#pragma once
// A settings window in this process on the private X server, linked to a stand-in pet served on a
// control socket (or to no pet), with a data folder of its own that goes with the test.
#include <gtest/gtest.h>

#include <QCursor>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/control_client.h"
#include "platform/instance.h"
#include "settings/app/main_window.h"
#include "tests/settings/app/dialog_answers.h"
#include "tests/settings/app/window_test_support.h"
#include "tests/settings/fake_pet_answers.h"
#include "tests/unit/temp_folder.h"

class SettingsWindowFixture : public ::testing::Test {
 protected:
  explicit SettingsWindowFixture(const char* folderName) : data_(MakeTempFolder(folderName)) { WindowTestApplication(); }
  ~SettingsWindowFixture() override {
    window_.reset();
    pet_.reset();
    std::filesystem::remove_all(data_);
  }

  // Shown, active and loaded; the pet (when there is one) answers from `answers_`.
  MainWindow& OpenWindow(bool withPet = true, const QString& appearance = QStringLiteral("Light")) {
    const std::uint64_t petWindow = UniquePetWindow();
    if (withPet)
      pet_ = std::make_unique<FakePetSocket>(RuntimeDirectory() / PetControlSocketName(petWindow),
                                             [this](const ControlFrame& frame) { return AnswerAsPet(answers_, frame); });
    window_ = std::make_unique<MainWindow>(
        SettingsCommandLine{withPet ? QString::number(petWindow) : QString(), appearance, data_});
    QCursor::setPos(0, 0);  // no tile starts out under the pointer
    window_->show();
    window_->activateWindow();
    EXPECT_TRUE(PumpUntil([&] { return window_->loaded() && window_->isActiveWindow(); }));
    return *window_;
  }
  // The commands (not the queries) the stand-in pet has received so far.
  std::vector<ControlFrame> Commands() const { return ::Commands(*pet_); }

  std::filesystem::path data_;
  PetAnswers answers_;
  std::unique_ptr<FakePetSocket> pet_;
  std::unique_ptr<MainWindow> window_;
};
