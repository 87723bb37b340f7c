/*
 * Lists the customers whose birthday is today. The command takes the date from the local clock and
 * hands it to birthdays_on, which leaves the comparison to SQLite.
 */
#include "customers/birthday_commands.hpp"

#include "app/app_context.hpp"
#include "core/local_time.hpp"
#include "db/bind.hpp"
#include "ipc/command_table.hpp"

namespace orv::customers {

nlohmann::json birthdays_on(db::Connection& conn, const std::string& today) {
  // Compares month and day only, so the birth year does not matter. A dob that is NULL or not a
  // date gives NULL, which matches nothing.
  auto st = db::prepare(conn, "SELECT id, name, phone, dob FROM customers WHERE strftime('%m-%d', dob) = strftime('%m-%d', ?)",
                        {today});
  nlohmann::json list = nlohmann::json::array();
  while (st.step()) {
    list.push_back({{"id", db::column_text_json(st, 0)},
                    {"name", db::column_text_json(st, 1)},
                    {"phone", db::column_text_json(st, 2)},
                    {"dob", db::column_text_json(st, 3)}});
  }
  return list;
}

void register_birthday_commands(ipc::CommandTable& table) {
  table.add({"get_birthday_alerts", {}, [](ipc::CommandContext& ctx, const ipc::Args&) -> ipc::Result {
               const std::string today = local_timestamp().substr(0, 10);
               return ctx.app.db.with([&](db::Connection& conn) { return birthdays_on(conn, today); });
             }});
}

}  // namespace orv::customers
