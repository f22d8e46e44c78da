#pragma once
// Names and ids of skins: the rules for personal skin names, the set of names in use, and the two
// kinds of skin id.
#include <QSet>
#include <QString>
#include <QStringList>

constexpr int kMaxSkinNameLength = 40;  // user-perceived characters

// Trimmed and in composed form; throws SettingsError when the result is empty, longer than 40
// user-perceived characters or holds a control character, checked in that order.
QString CleanSkinName(const QString& text);

// Skin names compared ordinally, ignoring letter case.
class ReservedNames {
 public:
  // Adds the name trimmed and in composed form.
  void Add(const QString& name);
  bool Contains(const QString& name) const;

 private:
  static QString Key(const QString& name);
  QSet<QString> keys_;
};

// "base name NN": the base name without control characters (or "皮肤" when nothing is left),
// cut so that the whole name has at most 40 characters, and the first free number from 01.
QString SuggestedSkinName(const QString& baseName, const ReservedNames& reserved);

// 1 to 64 characters of a-z, 0-9, "-" and "_".
bool IsBaseSkinId(const QString& id);
// "user:" and a hyphenated lower-case GUID.
bool IsPersonalSkinId(const QString& id);
QString NewPersonalSkinId();
