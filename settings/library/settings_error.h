#pragma once
// Failures of the settings program: each carries the Chinese message the user is shown. The flows
// catch them at their top and show the message in the warning bar.
#include <stdexcept>

#include <QString>

#include "pet/base/hresult.h"

class SettingsError : public std::runtime_error {
 public:
  explicit SettingsError(const QString& message);
  // The message followed by a detail (for example a parser's error) on its own line.
  SettingsError(const QString& message, const QString& detail);

  const QString& message() const { return message_; }
  const QString& detail() const { return detail_; }

 private:
  QString message_;
  QString detail_;
};

// The operating system's message for a failed HRESULT of the platform layer, worded as the
// desktop shows it to users ("拒绝访问。", "磁盘空间不足。", …).
QString SystemErrorMessage(HRESULT hr);

// Throws SettingsError with SystemErrorMessage(hr) when hr failed.
void ThrowIfSystemFailed(HRESULT hr);
