#include "app/startup.hpp"

#include <system_error>

#include "db/connection.hpp"
#include "db/schema.hpp"

namespace orv::app {

std::unique_ptr<AppContext> initialize(const std::filesystem::path& data_dir) {
  std::filesystem::create_directories(data_dir);  // throws filesystem_error with the path
  if (!std::filesystem::is_directory(data_dir)) {
    throw std::filesystem::filesystem_error("not a folder", data_dir,
                                            std::make_error_code(std::errc::not_a_directory));
  }
  auto connection = db::Connection::open(data_dir / "orvenil.db");
  db::bring_up_to_date(connection);
  return std::make_unique<AppContext>(data_dir, std::move(connection));
}

}  // namespace orv::app
