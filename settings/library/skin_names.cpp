/*
 * Checks, compares and generates skin names, and tells the two kinds of skin id apart. Names go
 * through Composed, which trims them and applies NFC, before they are measured, compared or
 * suggested, so an accented letter counts and matches the same however it was typed. Length is
 * measured in grapheme clusters, not UTF-16 units. Ids are tested character by character and are
 * never altered.
 */
#include "settings/library/skin_names.h"

#include <QTextBoundaryFinder>
#include <QUuid>

#include "settings/library/settings_error.h"

namespace {

constexpr int kMaxBaseIdLength = 64;
const QString kPersonalPrefix = QStringLiteral("user:");

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

QString Composed(const QString& text) { return text.trimmed().normalized(QString::NormalizationForm_C); }

// Positions after each user-perceived character.
QList<qsizetype> CharacterEnds(const QString& text) {
  QList<qsizetype> ends;
  // The finder starts at 0, which is not recorded, so the list's size is the character count and
  // its last entry is text.size(). One letter followed by a surrogate-pair emoji gives {1, 3}.
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  while (finder.toNextBoundary() > 0) ends.append(finder.position());
  return ends;
}

bool HasControlCharacter(const QString& text) {
  for (const char32_t c : text.toUcs4())
    if (IsControl(c)) return true;
  return false;
}

QString WithoutControlCharacters(const QString& text) {
  QString kept;
  for (const char32_t c : text.toUcs4())
    if (!IsControl(c)) kept.append(QString::fromUcs4(&c, 1));
  return kept;
}

bool IsLowerHex(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); }

}  // namespace

QString CleanSkinName(const QString& text) {
  const QString name = Composed(text);
  if (name.isEmpty()) throw SettingsError(QStringLiteral("请输入皮肤名称。"));
  if (CharacterEnds(name).size() > kMaxSkinNameLength) throw SettingsError(QStringLiteral("皮肤名称最多 40 个字符。"));
  if (HasControlCharacter(name)) throw SettingsError(QStringLiteral("皮肤名称不能包含换行或控制字符。"));
  return name;
}

// Add and Contains share this key, so " Cat " and "cat" are one entry.
QString ReservedNames::Key(const QString& name) { return Composed(name).toCaseFolded(); }

void ReservedNames::Add(const QString& name) { keys_.insert(Key(name)); }

bool ReservedNames::Contains(const QString& name) const { return keys_.contains(Key(name)); }

QString SuggestedSkinName(const QString& baseName, const ReservedNames& reserved) {
  // Control characters go first, so a space that stood behind one at either end is trimmed as
  // well.
  QString base = Composed(WithoutControlCharacters(baseName));
  if (base.isEmpty()) base = QStringLiteral("皮肤");
  const QList<qsizetype> ends = CharacterEnds(base);
  for (int n = 1;; ++n) {
    const QString suffix = u' ' + QString::number(n).rightJustified(2, u'0');
    // The suffix " 01" takes 3 of the 40 characters and leaves 37 for the base; from 100 on it
    // takes 4 and leaves 36. ends[kept - 1] turns that count into a UTF-16 offset, so the cut
    // cannot split a character.
    const qsizetype kept = std::min<qsizetype>(ends.size(), kMaxSkinNameLength - suffix.size());
    const QString candidate = base.left(kept > 0 ? ends[kept - 1] : 0) + suffix;
    if (!reserved.Contains(candidate)) return candidate;
  }
}

bool IsBaseSkinId(const QString& id) {
  if (id.isEmpty() || id.size() > kMaxBaseIdLength) return false;
  for (const QChar c : id) {
    const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
    if (!allowed) return false;
  }
  return true;
}

bool IsPersonalSkinId(const QString& id) {
  if (!id.startsWith(kPersonalPrefix)) return false;
  const QStringView guid = QStringView(id).mid(kPersonalPrefix.size());
  static constexpr int kGroupLengths[] = {8, 4, 4, 4, 12};
  qsizetype pos = 0;
  for (int group = 0; group < 5; ++group) {
    // The length test comes before the index, so a guid that is too short returns false instead of
    // reading past its end.
    if (group > 0 && (pos >= guid.size() || guid[pos++] != u'-')) return false;
    for (int i = 0; i < kGroupLengths[group]; ++i)
      if (pos >= guid.size() || !IsLowerHex(guid[pos++])) return false;
  }
  // Anything after the 36th character makes the id invalid.
  return pos == guid.size();
}

QString NewPersonalSkinId() { return kPersonalPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces); }
