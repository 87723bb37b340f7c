#pragma once

#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/connection.hpp"

namespace orv::auth {

// One role the application starts with: its id (the value users.role_id holds), name and map.
struct DefaultRole {
  std::string_view id;
  std::string_view name;
  nlohmann::json permissions;
};

// "cashier", "manager" and "admin", in that order.
const std::vector<DefaultRole>& default_roles();

// Inserts each default role whose id has no roles row yet. An existing row, whatever its map,
// is left exactly as it is: the shop may have changed it.
void ensure_default_roles(db::Connection& conn);

}  // namespace orv::auth
