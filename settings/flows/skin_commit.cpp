/*
 * Applies a skin to the pet first and writes the library second, so that a failed write can be
 * undone by sending the pet its previous skin.
 */
#include "settings/flows/skin_commit.h"

#include <QStringList>

#include "settings/library/settings_error.h"
#include "settings/library/skin_collection.h"

namespace {

const QString kNotApplied = QStringLiteral("无法应用皮肤，请检查桌宠连接和原始花色。");
const QString kNotRestored = QStringLiteral("皮肤库未写入，桌宠也未能恢复原造型。请刷新后重试。");

}  // namespace

QString SkinCommandText(const QString& id, const QString& baseId, const Shape& shape) {
  QStringList values;
  // Values follow in index order: id a, base b and values 1, 2, 3 begin "a|b|1,2,3".
  for (const std::int32_t value : shape) values << QString::number(value);
  return id + QLatin1Char('|') + baseId + QLatin1Char('|') + values.join(QLatin1Char(','));
}

void CommitSkin(SkinTarget& pet, SkinCollection& library, bool write, const std::optional<QString>& id,
                const QString& baseId, const Shape& shape) {
  library.EnsureUnchanged();
  // Read before anything is sent, since the rollback needs the earlier state.
  const QString activeBefore = pet.ActiveSkin(false);
  const QString renderedBefore = pet.ActiveSkin(true);
  std::optional<Shape> liveBefore;
  if (id) {
    liveBefore = pet.LiveShape();
    if (!liveBefore || !pet.SendSkin(*id, baseId, shape)) throw SettingsError(kNotApplied);
  }
  if (!write) return;
  try {
    library.Save();
  } catch (const SettingsError& error) {
    // No earlier shape means nothing was sent, so there is nothing to roll back.
    if (!liveBefore) throw;
    if (!pet.SendSkin(activeBefore, renderedBefore, *liveBefore)) throw SettingsError(kNotRestored, error.message());
    throw;
  }
}
