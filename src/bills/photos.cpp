/*
 * Stores an item's photo, sent as Base64 text, as a .webp file in the photos/items folder under
 * the data directory. save_item_photo checks the permission, the item id and the text's length
 * before it touches the disk, then decodes, checks the real size and writes. The item id becomes
 * the file name, so it has to pass safe_item_id before a path is built from it.
 */
#include "bills/photos.hpp"

#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/app_context.hpp"
#include "auth/permissions.hpp"
#include "bills/commands.hpp"
#include "bills/messages.hpp"
#include "core/base64.hpp"
#include "core/error.hpp"
#include "platform/file_io.hpp"

namespace orv::bills {
namespace {

// Writes `bytes` to `path`, replacing the file; never follows a link planted in its place.
void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  try {
    auto fd = platform::open_file(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
    platform::write_all(fd.get(), bytes.data(), bytes.size());
    fd.close();
  } catch (const std::system_error& e) {
    throw CommandError(msg::kWriteFailed + e.code().message());
  }
}

}  // namespace

bool safe_item_id(std::string_view item_id) {
  if (item_id.empty() || item_id.size() > 64) return false;
  // The ranges are spelled out because isalnum depends on the locale and is undefined for negative
  // char values.
  return std::all_of(item_id.begin(), item_id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

std::string_view photo_base64(std::string_view data) {
  const auto first = data.find(',');
  if (first == std::string_view::npos) return data;
  // "data:image/webp;base64,AAAA" gives "AAAA". The result is a view into `data`, which must
  // outlive it.
  const auto rest = data.substr(first + 1);
  return rest.substr(0, rest.find(','));
}

Result save_item_photo(CommandContext& ctx, const Args& args) {
  auth::guard(ctx.app, args.str("token"), {"inventory", "edit"}, msg::kUnauthorized, msg::kDenyItemPhoto);
  const std::string item_id = args.str("itemId");
  if (!safe_item_id(item_id)) throw CommandError(msg::kInvalidItemId);
  // Four Base64 characters carry three bytes: a longer text is refused before it is decoded.
  const std::string_view text = photo_base64(args.json("dataBase64").get_ref<const std::string&>());
  // The limit of 10485760 bytes rounds up to 3495254 groups of three, so up to 13981016 characters
  // pass.
  if (text.size() > (kMaxPhotoBytes + 2) / 3 * 4) throw CommandError(msg::kPhotoTooLarge);

  const auto folder = ctx.app.data_dir / "photos" / "items";
  std::error_code ec;
  // A folder that already exists is no error here.
  std::filesystem::create_directories(folder, ec);
  if (ec) throw CommandError(msg::kPhotoFolderFailed + ec.message());

  const auto decoded = base64::decode(text);
  if (const auto* err = std::get_if<base64::DecodeError>(&decoded)) {
    throw CommandError(msg::kInvalidFileData + err->message);
  }
  const std::string file = item_id + ".webp";
  const auto& bytes = std::get<std::vector<std::uint8_t>>(decoded);
  // The length check rounds up to whole groups and can let two bytes too many through, so the
  // decoded size is checked exactly.
  if (bytes.size() > kMaxPhotoBytes) throw CommandError(msg::kPhotoTooLarge);
  write_file(folder / file, bytes);
  return "photos/items/" + file;
}

}  // namespace orv::bills
