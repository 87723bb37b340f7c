#include "app/app_context.hpp"
#include "auth/identity.hpp"
#include "bills/commands.hpp"
#include "bills/messages.hpp"
#include "db/executor.hpp"

namespace orv::bills {

// The sale bills of a period for the GSTR-1 return: drafts left out, cancelled bills kept (the
// documents table counts them), returned bills left out by their type.
Result generate_gstr1(CommandContext& ctx, const Args& args) {
  auth::user_for_token(ctx.app.sessions, args.str("token"), msg::kLogInAgain);
  const std::vector<std::string> range = {args.str("startDate"), args.str("endDate")};
  return ctx.app.db.with([&](db::Connection& conn) {
    return ipc::Json{
        {"invoices",
         db::run_query(conn,
                       "SELECT b.id, b.bill_number, b.date, b.items, b.subtotal, b.discount_amount, b.cgst, b.sgst, "
                       "b.igst, b.total, b.status, b.old_gold_exchange, c.name AS customer_name, c.gstin AS "
                       "customer_gstin, c.state AS customer_state FROM bills b LEFT JOIN customers c ON c.id = "
                       "b.customer_id WHERE b.bill_type IN ('GST Invoice', 'sale', 'sales') AND COALESCE(b.status, "
                       "'final') != 'draft' AND date(b.date) >= date(?1) AND date(b.date) <= date(?2) ORDER BY "
                       "b.date, b.bill_number",
                       range)}};
  });
}

}  // namespace orv::bills
