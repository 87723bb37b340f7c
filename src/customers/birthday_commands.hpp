#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "db/connection.hpp"

namespace orv::ipc {
class CommandTable;
}

namespace orv::customers {

// Customers whose date of birth falls on the month and day of `today` (YYYY-MM-DD). Someone born
// on 29 February is only found on a 29 February, that is in leap years.
nlohmann::json birthdays_on(db::Connection& conn, const std::string& today);

// get_birthday_alerts: today's birthdays in local time.
void register_birthday_commands(ipc::CommandTable& table);

}  // namespace orv::customers
