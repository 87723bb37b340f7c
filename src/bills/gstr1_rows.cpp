#include "app/app_context.hpp"
#include "auth/permissions.hpp"
#include "bills/commands.hpp"
#include "bills/messages.hpp"
#include "db/executor.hpp"

namespace orv::bills {
namespace {

// Every customer's GSTIN and sales leave with the answer: only staff who may see reports get it.
constexpr const char* kDenyReports = "UNAUTHORIZED_IPC_CALL: You do not have permission to view reports.";

// The sale bills of the period, drafts left out, cancelled bills kept (the documents table counts
// them). A bill returned whole has the type "returned": it stays an invoice of its day when it was
// returned with a credit note (the note then reports the return), and is left out otherwise
// (returns made before credit notes were kept).
constexpr const char* kInvoices =
    "SELECT b.id, b.bill_number, b.date, b.items, b.subtotal, b.discount_amount, b.cgst, b.sgst, b.igst, b.total, "
    "b.status, b.old_gold_exchange, c.name AS customer_name, c.gstin AS customer_gstin, c.state AS customer_state "
    "FROM bills b LEFT JOIN customers c ON c.id = b.customer_id WHERE (b.bill_type IN ('GST Invoice', 'sale', "
    "'sales') OR (b.bill_type = 'returned' AND EXISTS (SELECT 1 FROM bill_returns r WHERE r.bill_id = b.id AND "
    "r.credit_note_number IS NOT NULL))) AND COALESCE(b.status, 'final') != 'draft' AND date(b.date) >= date(?1) "
    "AND date(b.date) <= date(?2) ORDER BY b.date, b.bill_number";

// The credit notes issued in the period, with the buyer as the note names them and the invoice they
// credit as it stands now (nulls when it was deleted): its figures say which table a note goes to.
constexpr const char* kCreditNotes =
    "SELECT r.id, r.credit_note_number, r.date, r.bill_id, r.bill_number, r.bill_date, r.whole, r.lines, "
    "r.taxable_value, r.cgst, r.sgst, r.igst, r.total, CASE WHEN json_valid(r.buyer) THEN r.buyer ->> '$.name' END "
    "AS buyer_name, CASE WHEN json_valid(r.buyer) THEN r.buyer ->> '$.gstin' END AS buyer_gstin, CASE WHEN "
    "json_valid(r.buyer) THEN r.buyer ->> '$.state' END AS buyer_state, b.bill_type AS invoice_type, b.status AS "
    "invoice_status, b.subtotal AS invoice_subtotal, b.discount_amount AS invoice_discount_amount, b.cgst AS "
    "invoice_cgst, b.sgst AS invoice_sgst, b.igst AS invoice_igst, b.total AS invoice_total, b.old_gold_exchange "
    "AS invoice_old_gold_exchange, c.name AS customer_name, c.gstin AS customer_gstin, c.state AS customer_state "
    "FROM bill_returns r LEFT JOIN bills b ON b.id = r.bill_id LEFT JOIN customers c ON c.id = b.customer_id WHERE "
    "r.credit_note_number IS NOT NULL AND date(r.date) >= date(?1) AND date(r.date) <= date(?2) ORDER BY r.date, "
    "CAST(substr(r.credit_note_number, 4) AS INTEGER), r.credit_note_number";

}  // namespace

// The figures behind the GSTR-1 return of a period: {creditNotes, invoices}, each a list of rows
// keyed by column name, values as stored. The rows go straight from the statements into the
// answer's text: a month of a busy shop is some 15,000 invoices and 20 MB, which the front end
// reads faster than the engine could cut each bill's lines down to the few fields it adds up.
Result generate_gstr1(CommandContext& ctx, const Args& args) {
  auth::guard(ctx.app, args.str("token"), {"reports", "view"}, msg::kLogInAgain, kDenyReports);
  const std::vector<std::string> range = {args.str("startDate"), args.str("endDate")};
  ipc::RawJson answer;
  ctx.app.db.with([&](db::Connection& conn) {
    auto& blocks = answer.blocks();
    blocks.back() += R"({"creditNotes":)";
    db::run_query_json(conn, kCreditNotes, range, blocks);
    blocks.back() += R"(,"invoices":)";
    db::run_query_json(conn, kInvoices, range, blocks);
    blocks.back() += '}';
  });
  return answer;
}

}  // namespace orv::bills
