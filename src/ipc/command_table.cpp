#include "ipc/command_table.hpp"

#include <stdexcept>

#include <fmt/format.h>

#include "app/host_commands.hpp"
#include "auth/admin_pin.hpp"
#include "auth/biometric_commands.hpp"
#include "auth/role_commands.hpp"
#include "auth/user_commands.hpp"
#include "customers/birthday_commands.hpp"
#include "finance/finance_commands.hpp"
#include "trade/trade_commands.hpp"
#include "devices/bullion/bullion_commands.hpp"
#include "devices/printers/printer_commands.hpp"
#include "bills/bill_commands.hpp"
#include "audit/audit_commands.hpp"
#include "backup/backup_commands.hpp"
#include "db/db_commands.hpp"
#include "devices/scanner/scanner_commands.hpp"

namespace orv::ipc {

bool Command::declares_token() const {
  for (const auto& spec : args) {
    if (spec.key == "token") return true;
  }
  return false;
}

void CommandTable::add(Command command) {
  auto name = command.name;
  if (!commands_.emplace(name, std::move(command)).second) {
    throw std::logic_error("command registered twice: " + name);
  }
}

const Command* CommandTable::find(const std::string& name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

std::vector<std::string> CommandTable::names() const {
  std::vector<std::string> out;
  for (const auto& [name, _] : commands_) out.push_back(name);
  return out;
}

std::string unknown_command_text(const std::string& name) { return fmt::format("command {} not found", name); }

CommandTable build_command_table() {
  CommandTable table;
  app::register_host_commands(table);
  db::register_db_commands(table);
  audit::register_audit_commands(table);
  devices::scanner::register_scanner_commands(table);
  auth::register_user_commands(table);
  auth::register_biometric_commands(table);
  auth::register_admin_pin_commands(table);
  auth::register_role_commands(table);
  devices::bullion::register_bullion_commands(table);
  devices::printers::register_printer_commands(table);
  customers::register_birthday_commands(table);
  finance::register_finance_commands(table);
  trade::register_trade_commands(table);
  bills::register_bill_commands(table);
  backup::register_backup_commands(table);
  return table;
}

}  // namespace orv::ipc
