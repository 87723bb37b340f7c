#include "app/startup.hpp"

#include <system_error>

#include "auth/default_roles.hpp"
#include "db/connection.hpp"
#include "db/schema.hpp"
#include "platform/file_io.hpp"

namespace orv::app {

std::unique_ptr<AppContext> initialize(const std::filesystem::path& data_dir) {
  std::filesystem::create_directories(data_dir);  // throws filesystem_error with the path
  if (!std::filesystem::is_directory(data_dir)) {
    throw std::filesystem::filesystem_error("not a folder", data_dir,
                                            std::make_error_code(std::errc::not_a_directory));
  }
  // PIN hashes, customers' PAN and Aadhaar digits: nobody but the shop's own account reads them.
  platform::make_private_folder(data_dir);
  const auto db_file = data_dir / "orvenil.db";
  platform::make_private_file(db_file, /*create=*/true);  // SQLite gives -wal and -shm the same mode
  for (const char* suffix : {"-wal", "-shm"}) platform::make_private_file(db_file.string() + suffix, false);
  auto connection = db::Connection::open(db_file);
  db::bring_up_to_date(connection);
  auth::ensure_default_roles(connection);
  return std::make_unique<AppContext>(data_dir, std::move(connection));
}

}  // namespace orv::app
