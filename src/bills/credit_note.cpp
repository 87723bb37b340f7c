#include "bills/credit_note.hpp"

#include <fmt/format.h>

#include "bills/dues.hpp"
#include "bills/messages.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "db/bind.hpp"

namespace orv::bills {
namespace {

double line_amount(const Json& line) {
  const double v = number_field(line, "totalValue");
  return std::isfinite(v) && v > 0 ? v : 0;
}

// The buyer as the credit note shows them, as stored now.
Json buyer_of(db::Connection& conn, const std::optional<std::string>& customer) {
  if (!customer) return nullptr;
  auto st = db::prepare(conn,
                        "SELECT name, phone, address, city, state, gstin, pan_number FROM customers WHERE id = ?1",
                        {*customer});
  if (!st.step()) return nullptr;
  Json b = {{"id", *customer}};
  const char* keys[] = {"name", "phone", "address", "city", "state", "gstin", "pan"};
  for (int i = 0; i < 7; ++i) b[keys[i]] = db::column_text_if(st, i).value_or("");
  return b;
}

}  // namespace

ReturnedBill returned_bill(db::Connection& conn, const std::string& bill_id) {
  auto st = db::prepare(conn,
                        "SELECT bill_number, bill_type, date, customer_id, COALESCE(subtotal, 0), "
                        "COALESCE(discount_amount, 0), COALESCE(cgst, 0), COALESCE(sgst, 0), COALESCE(igst, 0) "
                        "FROM bills WHERE id = ?1",
                        {bill_id});
  if (!st.step()) throw CommandError(msg::kBillNotFound);
  ReturnedBill b;
  b.id = bill_id;
  b.number = st.column_text(0);
  b.type = st.column_text(1);
  b.date = db::column_text_if(st, 2).value_or("");
  b.customer = unless_blank(db::column_text_if(st, 3));
  b.subtotal = st.column_double(4);
  b.discount = st.column_double(5);
  b.cgst = st.column_double(6);
  b.sgst = st.column_double(7);
  b.igst = st.column_double(8);
  return b;
}

ReturnValue whole_bill_value(const ReturnedBill& bill) {
  return {to_paise(std::max(0.0, bill.subtotal - bill.discount)), to_paise(bill.cgst), to_paise(bill.sgst),
          to_paise(bill.igst)};
}

ReturnValue lines_value(const ReturnedBill& bill, const Json& lines) {
  if (!(bill.subtotal > 0) || !lines.is_array()) return {};
  double amount = 0;
  for (const Json& line : lines) amount += line_amount(line);
  const double share = std::min(1.0, amount / bill.subtotal);
  return {to_paise(std::max(0.0, bill.subtotal - bill.discount) * share), to_paise(bill.cgst * share),
          to_paise(bill.sgst * share), to_paise(bill.igst * share)};
}

EarlierReturns earlier_returns(db::Connection& conn, const std::string& bill_id) {
  EarlierReturns e;
  auto st = db::prepare(conn, "SELECT lines, taxable_value, cgst, sgst, igst FROM bill_returns WHERE bill_id = ?1",
                        {bill_id});
  while (st.step()) {
    e.any = true;
    const Json lines = parse_json(st.column_text(0));
    if (lines.is_array()) {
      for (const Json& line : lines) {
        const std::string id = text_field(line, "id");
        if (!id.empty()) e.line_ids.insert(id);
      }
    }
    e.value.taxable += st.column_double(1);
    e.value.cgst += st.column_double(2);
    e.value.sgst += st.column_double(3);
    e.value.igst += st.column_double(4);
  }
  return e;
}

std::string next_credit_note_number(db::Connection& conn) {
  auto st = db::prepare(conn,
                        "SELECT COALESCE(MAX(CAST(substr(credit_note_number, 4) AS INTEGER)), 0) FROM bill_returns "
                        "WHERE credit_note_number LIKE 'CN-%'");
  const std::int64_t last = st.step() ? st.column_int(0) : 0;
  return fmt::format("CN-{}", last + 1);
}

RecordedReturn record_return(db::Connection& conn, const ReturnedBill& bill, const Json& lines, bool whole,
                             const ReturnValue& value, const std::string& reason, const std::string& user) {
  RecordedReturn r{new_uuid(), bill.type == "GST Invoice" ? next_credit_note_number(conn) : ""};
  db::execute(conn,
              "INSERT INTO bill_returns (id, bill_id, bill_number, bill_date, credit_note_number, whole, lines, buyer, "
              "taxable_value, cgst, sgst, igst, total, reason, date, created_by, created_at) VALUES (?1, ?2, ?3, ?4, "
              "?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'), ?15, "
              "strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'))",
              {r.id, bill.id, bill.number, bill.date,
               r.credit_note_number.empty() ? db::Param(nullptr) : db::Param(r.credit_note_number),
               std::int64_t{whole ? 1 : 0}, dump_json(lines), dump_json(buyer_of(conn, bill.customer)), value.taxable,
               value.cgst, value.sgst, value.igst, to_paise(value.total()), reason, user});
  return r;
}

Json credit_note_json(db::Connection& conn, const std::string& return_id) {
  auto st = db::prepare(conn,
                        "SELECT credit_note_number, date, bill_id, bill_number, bill_date, buyer, lines, taxable_value, "
                        "cgst, sgst, igst, total, reason, whole FROM bill_returns WHERE id = ?1",
                        {return_id});
  if (!st.step()) return nullptr;
  const auto text = [&](int i) { return db::column_text_if(st, i).value_or(""); };
  const Json buyer = parse_json(text(5));
  const Json lines = parse_json(text(6));
  return {{"id", return_id},
          {"number", text(0)},
          {"date", text(1)},
          {"billId", text(2)},
          {"billNumber", text(3)},
          {"billDate", text(4)},
          {"buyer", buyer.is_object() ? buyer : Json()},
          {"lines", lines.is_array() ? lines : Json::array()},
          {"taxableValue", st.column_double(7)},
          {"cgst", st.column_double(8)},
          {"sgst", st.column_double(9)},
          {"igst", st.column_double(10)},
          {"total", st.column_double(11)},
          {"reason", text(12)},
          {"whole", st.column_int(13) != 0}};
}

}  // namespace orv::bills
