/*
 * Copies the renderer's share of a skin into plain values, with the three map paths as strings.
 */
#include "pet/render/skin_resources.h"

SkinResources SkinResourcesOf(const Skin& skin) {
  SkinResources resources;
  resources.colours = skin.constants;
  resources.coatMapPath = skin.coatMap.string();
  resources.limbMapPath = skin.limbMap.string();
  resources.hindMapPath = skin.hindMap.string();
  resources.keyInk = skin.keyInk;
  return resources;
}
