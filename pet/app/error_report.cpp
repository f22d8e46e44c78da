/*
 * Turns a failure code into one message and gives it at most one destination, tried in order: a
 * file in the output directory, nothing for a named mode, then a message box or stderr.
 */
#include "pet/app/error_report.h"

#include <QMessageBox>
#include <cstdio>
#include <filesystem>
#include <fstream>

void ReportFailure(HRESULT failure, const PetCommandLine& commandLine, bool withGui) {
  const std::string message = FormatFailureMessage(failure);
  if (!commandLine.outputDir.empty()) {
    const std::filesystem::path folder = commandLine.outputDir;
    std::error_code ignored;  // opening the file then fails, and there is nowhere else to report
    std::filesystem::create_directories(folder, ignored);
    // The temporary stream is closed at the end of this statement; trunc replaces the report of an
    // earlier run.
    std::ofstream(folder / "error.txt", std::ios::binary | std::ios::trunc) << message;
    return;
  }
  if (!commandLine.mode.empty()) return;
  if (withGui)
    QMessageBox::critical(nullptr, QStringLiteral("Purrkey"), QString::fromStdString(message));
  else
    std::fprintf(stderr, "%s\n", message.c_str());
}
