/*
 * Builds the exceptions the settings program shows to its user and translates HRESULTs into their
 * messages. ThrowIfSystemFailed joins the two for callers that get an HRESULT from the platform
 * layer.
 */
#include "settings/library/settings_error.h"

SettingsError::SettingsError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

// what() carries both lines, while message() stays free of the technical detail.
SettingsError::SettingsError(const QString& message, const QString& detail)
    : std::runtime_error((message + u'\n' + detail).toStdString()), message_(message), detail_(detail) {}

QString SystemErrorMessage(HRESULT hr) {
  // Only system errors carry a Win32 code in their low word.
  const bool isSystem = (static_cast<std::uint32_t>(hr) & 0xFFFF0000u) == 0x80070000u;
  // 0x80070005 selects case 5. Any other kind of HRESULT selects 0, which has no case, so its low
  // word cannot be mistaken for a system code.
  switch (isSystem ? static_cast<std::uint32_t>(hr) & 0xFFFFu : 0u) {
    case 2: return QStringLiteral("系统找不到指定的文件。");
    case 3: return QStringLiteral("系统找不到指定的路径。");
    case 4: return QStringLiteral("系统无法打开文件。");
    case 5: return QStringLiteral("拒绝访问。");
    case 8: return QStringLiteral("存储空间不足，无法处理此命令。");
    case 19: return QStringLiteral("介质受写入保护。");
    case 32:
    case 33: return QStringLiteral("另一个程序正在使用此文件，进程无法访问。");
    case 109: return QStringLiteral("管道已结束。");
    case 112: return QStringLiteral("磁盘空间不足。");
    case 183: return QStringLiteral("当文件已存在时，无法创建该文件。");
    case 206: return QStringLiteral("文件名或扩展名太长。");
    case 1117: return QStringLiteral("由于 I/O 设备错误，无法运行此项请求。");
    case 1460: return QStringLiteral("超时时间已到。");
    default: {
      // Shows the whole HRESULT, padded to eight digits.
      const QString code = QString::number(static_cast<std::uint32_t>(hr), 16).toUpper().rightJustified(8, u'0');
      return QStringLiteral("操作未能完成（错误 0x%1）。").arg(code);
    }
  }
}

void ThrowIfSystemFailed(HRESULT hr) {
  if (Failed(hr)) throw SettingsError(SystemErrorMessage(hr));
}
