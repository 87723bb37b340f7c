#include "bills/photos.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

namespace orv::bills {
namespace {

// Writes `bytes` to `path`, replacing the file; never follows a link planted in its place.
void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) throw CommandError(msg::kWriteFailed + std::string(std::strerror(errno)));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      throw CommandError(msg::kWriteFailed + std::string(std::strerror(err)));
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) throw CommandError(msg::kWriteFailed + std::string(std::strerror(errno)));
}

}  // namespace

bool safe_item_id(std::string_view item_id) {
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
