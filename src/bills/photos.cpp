#include "bills/photos.hpp"

#include <fcntl.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/app_context.hpp"
#include "auth/identity.hpp"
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
  if (item_id.empty() || item_id == ".") return false;  // ".webp" and "..webp": hidden names, not items
  return item_id.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
         item_id.find("..") == std::string_view::npos;
}

std::string_view photo_base64(std::string_view data) {
  const auto first = data.find(',');
  if (first == std::string_view::npos) return data;
  const auto rest = data.substr(first + 1);
  return rest.substr(0, rest.find(','));
}

Result save_item_photo(CommandContext& ctx, const Args& args) {
  auth::user_for_token(ctx.app.sessions, args.str("token"), msg::kUnauthorized);
  const std::string item_id = args.str("itemId");
  if (!safe_item_id(item_id)) throw CommandError(msg::kInvalidItemId);

  const auto folder = ctx.app.data_dir / "photos" / "items";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) throw CommandError(msg::kPhotoFolderFailed + ec.message());

  const auto decoded = base64::decode(photo_base64(args.str("dataBase64")));
  if (const auto* err = std::get_if<base64::DecodeError>(&decoded)) {
    throw CommandError(msg::kInvalidFileData + err->message);
  }
  const std::string file = item_id + ".webp";
  write_file(folder / file, std::get<std::vector<std::uint8_t>>(decoded));
  return "photos/items/" + file;
}

}  // namespace orv::bills
