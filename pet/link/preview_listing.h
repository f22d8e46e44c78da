#pragma once
// The catalogue listing the preview service writes before its first request: a header, one line
// per skin (its position is its request index) and the rejected files. UTF-8, "\n" after each line.
#include <optional>
#include <string>
#include <string_view>

#include "pet/skins/skin_set.h"

// UTF-16 to UTF-8 with every character below U+0020 (tab and line breaks included) made a space,
// so no text can split a field or a line. An unpaired surrogate becomes U+FFFD.
std::string ListingText(std::u16string_view text);

// sharedFrameSide: the largest side of the shared frame when one is in use; the header then
// announces it after "bgra1".
std::string PreviewListing(const SkinSet& set, std::optional<int> sharedFrameSide);
