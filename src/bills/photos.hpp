#pragma once

#include <cstddef>
#include <string_view>

namespace orv::bills {

// The largest item photo stored, decoded.
inline constexpr std::size_t kMaxPhotoBytes = 10 * 1024 * 1024;

// True when `item_id` may name an item's photo file: 1 to 64 ASCII letters, digits, "_" or "-".
// Anything else (a path, a line feed, a dot) would be a name that the photos folder, the photo
// address or a backup cannot hold.
bool safe_item_id(std::string_view item_id);

// The Base64 text of a photo sent as plain Base64 or as a data URL: after the first comma, up to
// a second one.
std::string_view photo_base64(std::string_view data);

}  // namespace orv::bills
