#pragma once
// The desktop's light/dark preference, read from the settings portal (org.freedesktop.appearance
// color-scheme) on the session bus, and its changes while the program runs.
#include <QDBusMessage>
#include <QObject>
#include <optional>

class DesktopColorScheme : public QObject {
  Q_OBJECT

 public:
  explicit DesktopColorScheme(QObject* parent = nullptr);

  // True when the desktop prefers dark, false when it prefers light or has no preference, nullopt
  // when no portal answered within a short time (a later answer then arrives as Changed).
  std::optional<bool> PrefersDark();

 signals:
  void Changed(bool prefersDark);

 private slots:
  void SettingChanged(const QDBusMessage& message);
};
