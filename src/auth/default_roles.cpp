#include "auth/default_roles.hpp"

#include "db/bind.hpp"

namespace orv::auth {
namespace {

using Json = nlohmann::json;

// Whoever bills also finds, adds and corrects customers at the desk (the customer field reads the
// customer list, and a new customer is created from it); only a manager deletes them. The counter
// also takes scheme instalments and collects what customers owe; lending against pledged
// jewellery, opening schemes and paying a scheme out into the advance are a manager's. The counter
// takes in repairs and hands them back; buying from vendors and giving metal to karigars are a
// manager's.
Json cashier_map() {
  return {{"billing", {{"create", true}}},
          {"inventory", {{"edit", true}}},
          {"urd", {{"manage", true}}},
          {"customers", {{"view", true}, {"create", true}, {"edit", true}}},
          {"schemes", {{"view", true}, {"edit", true}}},
          {"credit_payments", {{"view", true}, {"collect", true}}},
          {"repairs", {{"view", true}, {"create", true}, {"edit", true}}}};
}

Json manager_map() {
  Json map = cashier_map();
  map["billing"]["edit"] = true;
  map["billing"]["delete"] = true;
  map["inventory"]["delete"] = true;
  map["customers"]["delete"] = true;
  map["girvi"] = {{"view", true}, {"create", true}, {"edit", true}};
  map["schemes"]["create"] = true;
  map["schemes"]["redeem"] = true;
  map["purchases"] = {{"view", true}, {"create", true}, {"edit", true}};
  map["karigars"] = {{"view", true}, {"create", true}, {"edit", true}};
  return map;
}

// Every action the back end asks about (the guarded commands and the catalogue's "-- needs:"
// lines), and the screens' own view and export actions. Approving a bill over a customer's
// credit limit (with the admin's PIN at the desk) is the admin's alone.
Json admin_map() {
  return {
      {"billing", {{"view", true}, {"create", true}, {"edit", true}, {"delete", true}, {"approve_credit", true}}},
      {"inventory", {{"view", true}, {"create", true}, {"edit", true}, {"delete", true}}},
      {"customers", {{"view", true}, {"create", true}, {"edit", true}, {"delete", true}}},
      {"urd", {{"manage", true}}},
      {"girvi", {{"view", true}, {"create", true}, {"edit", true}}},
      {"schemes", {{"view", true}, {"create", true}, {"edit", true}, {"redeem", true}}},
      {"credit_payments", {{"view", true}, {"collect", true}}},
      {"purchases", {{"view", true}, {"create", true}, {"edit", true}}},
      {"karigars", {{"view", true}, {"create", true}, {"edit", true}}},
      {"repairs", {{"view", true}, {"create", true}, {"edit", true}}},
      {"reports", {{"view", true}, {"export", true}}},
      {"settings", {{"view", true}, {"edit", true}}},
      {"users", {{"view", true}}},
      {"audit", {{"view", true}}},
  };
}

}  // namespace

const std::vector<DefaultRole>& default_roles() {
  static const std::vector<DefaultRole> roles = {
      {"cashier", "Cashier", cashier_map()},
      {"manager", "Manager", manager_map()},
      {"admin", "Admin", admin_map()},
  };
  return roles;
}

void ensure_default_roles(db::Connection& conn) {
  for (const auto& role : default_roles()) {
    db::execute(conn, "INSERT INTO roles (id, name, permissions) VALUES (?1, ?2, ?3) ON CONFLICT(id) DO NOTHING",
                {std::string(role.id), std::string(role.name), role.permissions.dump()});
  }
}

}  // namespace orv::auth
