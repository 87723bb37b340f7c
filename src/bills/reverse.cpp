/*
 * Finds everything that hangs on a bill and undoes it. dependency_report reads the bill, works out
 * the money still to go back, matches its lines to stock pieces and collects linked purchases,
 * repairs and schemes, both as fields for the code and as JSON for the answer.
 * reverse_bill_effects then acts on that report, so the report must be made first and in the same
 * transaction. put_piece_back also serves returns of single lines. Deciding whether a bill may be
 * undone, and changing its status or type, is left to the caller.
 */
#include "bills/reverse.hpp"

#include <algorithm>

#include "bills/bill_numbers.hpp"
#include "bills/bill_stock.hpp"
#include "bills/loyalty.hpp"
#include "bills/credit_note.hpp"
#include "bills/dues.hpp"
#include "bills/messages.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "db/bind.hpp"

namespace orv::bills {
namespace {

struct Piece {
  std::string id;
  std::string name;
  std::string sku;
};

// Reads the columns by position, so each query passed in must select id, name and SKU in that
// order. The SKU is wrapped in COALESCE there because the column may be NULL.
std::optional<Piece> piece_of(db::Statement& st) {
  if (!st.step()) return std::nullopt;
  return Piece{st.column_text(0), st.column_text(1), st.column_text(2)};
}

// Both lookups count a piece as this bill's only when the latest movement that made it "sold" is
// the bill's: a piece put back and sold again on another bill since belongs to that bill now, and
// undoing this one must not take it from there.

// The desk's "SALE" movement that refers to the line, the bill or its number.
std::optional<Piece> piece_by_sale(db::Connection& conn, const db::Param& line_id, const std::string& bill_id,
                                   const std::string& number) {
  // A line without an id passes NULL, which matches nothing in an IN list, so only the bill's id
  // and number count then. The largest rowid stands for the latest movement to "sold".
  auto st = db::prepare(conn,
                        "SELECT i.id, i.name, COALESCE(i.sku, '') FROM stock_movements m JOIN items i ON i.id = "
                        "m.item_id WHERE UPPER(m.movement) = 'SALE' AND m.ref_id IN (?1, ?2, ?3) AND i.status = "
                        "'sold' AND m.rowid = (SELECT MAX(l.rowid) FROM stock_movements l WHERE l.item_id = m.item_id "
                        "AND l.to_status = 'sold') ORDER BY m.created_at DESC LIMIT 1",
                        {line_id, bill_id, number});
  return piece_of(st);
}

// A sold piece with the line's SKU whose latest sale refers to this bill (`refs`: a JSON list of
// the bill's id, its number and its line ids). A piece with no sale movement at all cannot be
// told apart and is taken as this bill's.
std::optional<Piece> piece_by_sku(db::Connection& conn, const std::string& sku, const std::string& refs) {
  // Case and outer spaces are ignored: "ab-12 " in stock matches "AB-12" on the line. The caller
  // trims the line's SKU and skips an empty one, which would otherwise match pieces whose SKU is
  // blank.
  auto st = db::prepare(conn,
                        "SELECT i.id, i.name, COALESCE(i.sku, '') FROM items i WHERE UPPER(TRIM(i.sku)) = UPPER(?1) "
                        "AND i.status = 'sold' AND (NOT EXISTS (SELECT 1 FROM stock_movements l WHERE l.item_id = "
                        "i.id AND l.to_status = 'sold') OR (SELECT l.ref_id FROM stock_movements l WHERE l.item_id = "
                        "i.id AND l.to_status = 'sold' ORDER BY l.rowid DESC LIMIT 1) IN (SELECT value FROM "
                        "json_each(?2))) LIMIT 1",
                        {sku, refs});
  return piece_of(st);
}

// A piece this bill's own save marked sold ("sale_out") and still holds.
std::optional<Piece> piece_held(db::Connection& conn, const std::string& item_id, const std::string& bill_id) {
  // The bill's hold is checked first, so a piece that has since gone elsewhere is not claimed
  // through an old item id.
  if (item_id.empty() || !bill_still_holds(conn, item_id, bill_id)) return std::nullopt;
  auto st = db::prepare(conn, "SELECT id, name, COALESCE(sku, '') FROM items WHERE id = ?1", {item_id});
  return piece_of(st);
}

void resolve_lines(db::Connection& conn, const std::string& bill_id, const std::string& number,
                   const std::optional<std::string>& items, DependencyReport& report) {
  Json stock = Json::array();
  Json unregistered = Json::array();
  // Two lines can lead to the same piece. It is listed once, so that reverse_bill_effects writes
  // one movement for it and not two.
  const auto add = [&](const Piece& piece) {
    auto& ids = report.stock_item_ids;
    if (std::find(ids.begin(), ids.end(), piece.id) != ids.end()) return;
    ids.push_back(piece.id);
    stock.push_back({{"id", piece.id}, {"name", piece.name}, {"sku", piece.sku}});
  };
  const Json lines = items ? parse_json(*items) : Json();
  if (lines.is_array()) {
    // The ids of all lines are gathered before any line is matched, so a sale recorded under
    // another line of this bill still counts as this bill's.
    Json refs = Json::array({bill_id, number});
    for (const Json& line : lines) {
      if (line.is_object() && line.contains("id") && line["id"].is_string()) refs.push_back(line["id"]);
    }
    const std::string refs_text = dump_json(refs);
    for (const Json& line : lines) {
      // Added before anything can skip the line, so line_pieces keeps one entry per line and the
      // same index fits both lists. secure_process_return depends on that.
      report.line_pieces.emplace_back();
      const std::string name = text_field(line, "name");
      if (is_blank(name)) continue;
      const db::Param line_id = line.is_object() && line.contains("id") && line["id"].is_string()
                                    ? db::Param(line["id"].get<std::string>())
                                    : db::Param(nullptr);
      // The lookups run from the most exact to the loosest: the item id on the line, then a sale
      // movement, then the SKU. A later one runs only when those before it found nothing.
      auto piece = piece_held(conn, text_field(line, "itemId"), bill_id);
      if (!piece) piece = piece_by_sale(conn, line_id, bill_id, number);
      const std::string sku = trimmed(text_field(line, "sku"));
      if (!piece && !sku.empty()) piece = piece_by_sku(conn, sku, refs_text);
      if (!piece) {
        // The line's entry in line_pieces stays empty, so a return can credit the line without
        // touching stock.
        unregistered.push_back(name);
        continue;
      }
      report.line_pieces.back() = piece->id;
      add(*piece);
    }
    report.lines = lines;
  }
  // The save's own sales whose line was passed over (no name): the bill holds them all the same.
  for (const auto& item_id : pieces_sold_by_bill(conn, bill_id)) {
    // add skips pieces already found through a line. Those new here belong to no entry of
    // line_pieces, so only a reversal of the whole bill puts them back.
    if (auto piece = piece_held(conn, item_id, bill_id)) add(*piece);
  }
  report.json["stockItems"] = std::move(stock);
  report.json["unregisteredLines"] = std::move(unregistered);
}

Json payments_summary(const std::optional<std::string>& payments) {
  const Json list = payments ? parse_json(*payments) : Json();
  if (!list.is_array()) return {{"count", 0}, {"amount", 0}};
  double amount = 0;
  // Adds each amount as it is read, while received_for_bill leaves out negative ones, so the two
  // figures can differ.
  for (const Json& p : list) amount += number_field(p, "amount");
  return {{"count", list.size()}, {"amount", amount}};
}

std::int64_t count_or_zero(db::Connection& conn, const char* sql, const std::string& bill_id) {
  // A failed read counts as 0, so that a side count does not stop the whole report.
  return read_or(conn, std::int64_t{0}, [&] {
    auto st = db::prepare(conn, sql, {bill_id});
    return st.step() ? st.column_int(0) : std::int64_t{0};
  });
}

}  // namespace

DependencyReport dependency_report(db::Connection& conn, const std::string& bill_id) {
  DependencyReport r;
  std::optional<std::string> items, payments;
  Json customer_name;
  double balance_due = 0, advance_used = 0, advance_added = 0, dues_paid = 0;
  {
    // The LEFT JOIN keeps a bill whose customer is missing, and a bill without a status counts as
    // final. The block ends the statement before the next queries run.
    auto st = db::prepare(conn,
                          "SELECT b.bill_number, b.bill_type, COALESCE(b.status, 'final'), b.customer_id, c.name, "
                          "COALESCE(b.total, 0), COALESCE(b.balance_due, 0), b.items, b.payments, "
                          "COALESCE(b.points_awarded, 0), COALESCE(b.advance_used, 0), COALESCE(b.advance_added, 0), "
                          "COALESCE(b.dues_paid, 0) FROM bills b LEFT JOIN customers c ON c.id = b.customer_id "
                          "WHERE b.id = ?1",
                          {bill_id});
    if (!st.step()) throw CommandError(msg::kBillNotFound);
    r.number = st.column_text(0);
    r.type = st.column_text(1);
    r.status = st.column_text(2);
    r.customer_id = unless_blank(db::column_text_if(st, 3));
    if (auto name = db::column_text_if(st, 4)) customer_name = *name;
    r.total = st.column_double(5);
    balance_due = st.column_double(6);
    items = db::column_text_if(st, 7);
    payments = db::column_text_if(st, 8);
    r.points_awarded = st.column_int(9);
    advance_used = st.column_double(10);
    advance_added = st.column_double(11);
    dues_paid = st.column_double(12);
  }
  r.balance_due = balance_due;
  // The received amount and the advance used are kept for every bill, because a return of some
  // lines passes them to money_back_up_to with its own limit.
  r.money = {received_for_bill(payments, r.total, advance_added, dues_paid), advance_used};
  // An undone bill or a draft has nothing to give back, so the two amounts keep their defaults.
  if (!r.undone() && r.status != "draft") {
    const MoneyBack back = money_back(conn, bill_id, r.money);
    r.advance_to_restore = back.advance;
    r.money_to_settle = back.money;
  }
  r.json = {{"bill",
             {{"number", r.number},
              {"type", r.type},
              {"status", r.status},
              {"customer", customer_name},
              {"total", r.total},
              {"balanceDue", balance_due}}}};
  // Has to come after r.json is assigned, since it adds keys that the assignment would wipe out.
  // It also fills r.lines, which the loop at the end reads.
  resolve_lines(conn, bill_id, r.number, items, r);

  Json urd = Json::array();
  {
    // A purchase without a register number is shown by its id.
    auto st =
        db::prepare(conn, "SELECT COALESCE(urd_number, id), status FROM urd_purchases WHERE bill_id = ?1", {bill_id});
    while (st.step()) {
      const auto status = db::column_text_if(st, 1);
      urd.push_back({{"ref", st.column_text(0)}, {"status", status ? Json(*status) : Json()}});
    }
  }
  Json repairs = Json::array();
  {
    auto st = db::prepare(conn, "SELECT receipt_number FROM repairs WHERE bill_id = ?1", {bill_id});
    while (st.step()) repairs.push_back(st.column_text(0));
  }
  r.json["urdPurchases"] = std::move(urd);
  r.json["loyaltyPoints"] = r.points_awarded;
  r.json["advanceToRestore"] = r.advance_to_restore;
  r.json["moneyToSettle"] = r.money_to_settle;
  r.json["payments"] = payments_summary(payments);
  r.json["repairs"] = std::move(repairs);
  r.json["schemeEnrollments"] =
      count_or_zero(conn, "SELECT COUNT(*) FROM scheme_enrollments WHERE adjusted_bill_id = ?1", bill_id);
  r.json["editHistory"] = count_or_zero(conn, "SELECT COUNT(*) FROM bill_edits WHERE bill_id = ?1", bill_id);
  // Tells beforehand whether deleting would free the number, by the same test that
  // secure_delete_bill uses.
  r.json["numberFreed"] = bill_series(r.number).has_value();

  // The lines a return may take back, with the value (tax included) each would credit.
  const ReturnedBill figures = returned_bill(conn, bill_id);
  const EarlierReturns earlier = earlier_returns(conn, bill_id);
  Json lines = Json::array();
  for (const Json& line : r.lines) {
    // Entries that are not objects are left out, so positions in this JSON list can differ from
    // those in r.lines; a return names lines by id.
    if (!line.is_object()) continue;
    const std::string id = text_field(line, "id");
    // Each line is valued alone with lines_value, the function that also values a return of some
    // lines.
    lines.push_back({{"id", id},
                     {"name", text_field(line, "name")},
                     {"value", to_paise(lines_value(figures, Json::array({line})).total())},
                     {"returned", !id.empty() && earlier.line_ids.count(id) != 0}});
  }
  r.json["lines"] = std::move(lines);
  return r;
}

// Used for one returned line as well as for a whole bill; `movement` tells the cases apart in the
// stock history.
void put_piece_back(db::Connection& conn, const std::string& item_id, const std::string& bill_id,
                    const std::string& movement, const std::string& user_id) {
  // The status test leaves alone a piece that is no longer marked sold.
  db::execute(conn, "UPDATE items SET status = 'in_stock' WHERE id = ?1 AND status = 'sold'", {item_id});
  db::execute(conn,
              "INSERT INTO stock_movements (id, item_id, movement, ref_type, ref_id, from_status, to_status, "
              "created_by, created_at) VALUES (?1, ?2, ?3, 'bill', ?4, 'sold', 'in_stock', ?5, "
              "strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'))",
              {new_uuid(), item_id, movement, bill_id, user_id});
}

// Undoes the bill's effects outside its own row, apart from the points kept there. It gives no
// money back and opens no transaction: the caller calls give_money_back and commits.
void reverse_bill_effects(db::Connection& conn, const std::string& bill_id, const DependencyReport& report,
                          const std::string& movement, const std::string& user_id) {
  for (const auto& item_id : report.stock_item_ids) put_piece_back(conn, item_id, bill_id, movement, user_id);
  // Only purchases still marked received are changed; other statuses stay as they are.
  db::execute(conn,
              "UPDATE urd_purchases SET status = 'returned', updated_at = strftime('%Y-%m-%dT%H:%M:%S', 'now', "
              "'localtime') WHERE bill_id = ?1 AND status = 'received'",
              {bill_id});
  // With 50 points awarded the customer gets -50. Setting the bill's own count to 0 means a later
  // report reads none, so deleting a bill after its return does not take the points twice.
  if (report.points_awarded != 0) {
    if (report.customer_id) {
      add_loyalty_points(conn, *report.customer_id, -report.points_awarded);
    }
    db::execute(conn, "UPDATE bills SET points_awarded = 0 WHERE id = ?1", {bill_id});
  }
  // Repairs only lose their link to the bill, while scheme enrollments adjusted against it also
  // become active again.
  db::execute(conn, "UPDATE repairs SET bill_id = NULL WHERE bill_id = ?1", {bill_id});
  db::execute(conn,
              "UPDATE scheme_enrollments SET adjusted_bill_id = NULL, status = 'active' WHERE adjusted_bill_id = ?1",
              {bill_id});
}

}  // namespace orv::bills
