#include "db/db_commands.hpp"

#include <string>
#include <vector>

#include "app/app_context.hpp"
#include "auth/permissions.hpp"
#include "db/catalogue.hpp"
#include "db/executor.hpp"
#include "db/messages.hpp"
#include "ipc/command_table.hpp"

namespace orv::db {
namespace {

using ipc::ArgKind;
using ipc::Args;
using ipc::CommandContext;
using ipc::Json;
using ipc::Result;

// paramsList is a list of texts; a value of another kind is refused the way the argument reader
// refuses a wrong type, before anything else is looked at.
std::vector<std::string> params_of(const Args& args) {
  std::vector<std::string> params;
  for (const Json& value : args.json("paramsList")) {
    if (auto err = ipc::check_arg(args.command(), Json{{"paramsList", value}},
                                  ipc::required("paramsList", ArgKind::String))) {
      throw CommandError(*err);
    }
    params.push_back(value.get<std::string>());
  }
  return params;
}

// The statement to run: the catalogue's own text for `query`. Refusals come in this order:
// no session, a statement that is not in the catalogue, a caller without the permission the
// statement names.
CatalogueEntry admitted_statement(CommandContext& ctx, const Args& args) {
  const auto user = ctx.app.sessions.user_for(args.str("token"));
  if (!user) throw CommandError(kUnauthorized);
  auto entry = find_in_catalogue(args.str("query"));
  if (!entry) throw CommandError(kStatementNotAllowed);
  if (!entry->needs_module.empty()) {
    const bool allowed = ctx.app.db.with([&](Connection& conn) {
      return auth::has_permission(conn, *user, std::string(entry->needs_module), std::string(entry->needs_action));
    });
    if (!allowed) throw CommandError(kPermissionDenied);
  }
  return *entry;
}

Result db_query(CommandContext& ctx, const Args& args) {
  const auto params = params_of(args);
  const auto entry = admitted_statement(ctx, args);
  // The rows go straight from the statement into the text the transports send.
  ipc::RawJson rows;
  ctx.app.db.with([&](Connection& conn) { run_query_json(conn, entry.sql, params, rows.blocks()); });
  return rows;
}

Result db_execute(CommandContext& ctx, const Args& args) {
  const auto params = params_of(args);
  const auto entry = admitted_statement(ctx, args);
  return ctx.app.db.with([&](Connection& conn) { return run_execute(conn, entry.sql, params); });
}

}  // namespace

void register_db_commands(ipc::CommandTable& table) {
  const std::vector<ipc::ArgSpec> args = {
      ipc::required("token", ArgKind::String),
      ipc::required("query", ArgKind::String),
      ipc::required("paramsList", ArgKind::Array),
  };
  table.add({"db_query", args, db_query});
  table.add({"db_execute", args, db_execute});
}

}  // namespace orv::db
