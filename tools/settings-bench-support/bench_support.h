#pragma once
// What the settings program's benchmark tools share: a monotonic clock in milliseconds, a private
// data folder, and a series of window pictures taken by child runs at each scale and appearance.
#include <time.h>

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

inline double MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// A fresh folder "/tmp/<prefix>-XXXXXX"; empty when it cannot be made.
inline std::filesystem::path PrivateDataFolder(const std::string& prefix) {
  std::string pattern = "/tmp/" + prefix + "-XXXXXX";
  return mkdtemp(pattern.data()) != nullptr ? std::filesystem::path(pattern) : std::filesystem::path();
}

// Runs this program as "shot OUTPUT APPEARANCE" for every scale and both appearances, writing
// FOLDER/<name>-<appearance>-<scale>x.png; 1 when a picture could not be taken.
inline int ShotSeries(const QString& folder, const QString& name, std::initializer_list<const char*> scales) {
  std::filesystem::create_directories(folder.toStdString());
  for (const char* scale : scales) {
    for (const char* appearance : {"Light", "Dark"}) {
      const QString output = folder + QStringLiteral("/%1-%2-%3x.png")
                                          .arg(name, QString::fromLatin1(appearance).toLower(), QString::fromLatin1(scale));
      QProcess child;
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
      environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
      child.setProcessEnvironment(environment);
      child.setProcessChannelMode(QProcess::ForwardedChannels);
      child.start(QApplication::applicationFilePath(), {QStringLiteral("shot"), output, QString::fromLatin1(appearance)});
      if (!child.waitForFinished(150000) || child.exitCode() != 0) return 1;
      std::printf("%s\n", output.toUtf8().constData());
    }
  }
  return 0;
}
