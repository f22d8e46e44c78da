#pragma once
// The desktop's accessibility tree (AT-SPI on the test's session bus), read as a screen reader
// reads it: controls found by their role and accessible name, with their place on the screen.
// Programs show up in it when they start with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1.
#include <QRect>
#include <QString>
#include <memory>
#include <optional>

class QDBusConnection;

struct AccessibleControl {
  QRect screenRect;
  // Sliders and other value controls.
  std::optional<double> value;
  std::optional<double> minimum;
  std::optional<double> maximum;
};

class AccessibleTree {
 public:
  // Starts the accessibility bus and its registry if they are not running yet; call it before the
  // programs to be read start, so that they find the bus.
  AccessibleTree();
  ~AccessibleTree();
  AccessibleTree(const AccessibleTree&) = delete;
  AccessibleTree& operator=(const AccessibleTree&) = delete;

  bool connected() const;
  // The first showing control of that role ("slider", "label", …; empty: any) and name in any program.
  std::optional<AccessibleControl> Find(const QString& role, const QString& name) const;

 private:
  std::unique_ptr<QDBusConnection> bus_;
};
