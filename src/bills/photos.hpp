#pragma once

#include <string_view>

namespace orv::bills {

// True when `item_id` can name a file inside the photos folder: no "/", "\", ".." or NUL.
bool safe_item_id(std::string_view item_id);

// The Base64 text of a photo sent as plain Base64 or as a data URL: after the first comma, up to
// a second one.
std::string_view photo_base64(std::string_view data);

}  // namespace orv::bills
