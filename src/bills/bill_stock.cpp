#include "bills/bill_stock.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <set>
#include <unordered_map>

#include "bills/messages.hpp"
#include "core/error.hpp"
#include "core/random.hpp"
#include "core/uuid.hpp"
#include "db/bind.hpp"

namespace orv::bills {
namespace {

void write_movement(db::Connection& conn, const std::string& item_id, const char* movement, const db::Param& from,
                    const char* to, const BillStockInput& in) {
  db::execute(conn,
              "INSERT INTO stock_movements (id, item_id, movement, ref_type, ref_id, from_status, to_status, "
              "created_by, created_at) VALUES (?1, ?2, ?3, 'bill', ?4, ?5, ?6, ?7, ?8)",
              {new_uuid(), item_id, std::string(movement), in.bill_id, from, std::string(to), in.user_id, in.now});
}

std::string folded(std::string s, int (*fold)(int)) {
  for (auto& c : s) c = static_cast<char>(fold(static_cast<unsigned char>(c)));
  return s;
}

// The fields that say which piece a line is; a line whose fields changed is matched afresh.
bool same_piece_fields(const Json& a, const Json& b) {
  for (const char* key : {"name", "purity", "huid", "sku"}) {
    if (folded(trimmed(text_field(a, key)), ::tolower) != folded(trimmed(text_field(b, key)), ::tolower)) return false;
  }
  return true;
}

// Pieces sold and still held by this bill: the latest movement that made each one sold refers to
// the bill (its own save's "sale_out"), its number or one of its lines (an older desk's "SALE").
std::set<std::string> pieces_held(db::Connection& conn, const std::string& refs) {
  auto st = db::prepare(conn,
                        "SELECT DISTINCT m.item_id FROM stock_movements m JOIN items i ON i.id = m.item_id WHERE "
                        "m.ref_id IN (SELECT value FROM json_each(?1)) AND m.to_status = 'sold' AND i.status = 'sold' "
                        "AND m.rowid = (SELECT MAX(l.rowid) FROM stock_movements l WHERE l.item_id = m.item_id AND "
                        "l.to_status = 'sold')",
                        {refs});
  std::set<std::string> ids;
  while (st.step()) ids.insert(st.column_text(0));
  return ids;
}

// An "unregistered" record this bill's save wrote.
bool unregistered_of_bill(db::Connection& conn, const std::string& item_id, const std::string& bill_id) {
  auto st = db::prepare(conn,
                        "SELECT 1 FROM items i WHERE i.id = ?1 AND i.status = 'unregistered' AND EXISTS (SELECT 1 "
                        "FROM stock_movements m WHERE m.item_id = i.id AND m.ref_id = ?2)",
                        {item_id, bill_id});
  return st.step();
}

std::optional<std::string> first_id(db::Connection& conn, const char* sql, std::initializer_list<db::Param> params) {
  auto st = db::prepare(conn, sql, params);
  if (!st.step()) return std::nullopt;
  return st.column_text(0);
}

// The piece in stock a line without a piece id sells: by HUID, else SKU, else name and purity.
std::optional<std::string> find_in_stock(db::Connection& conn, const Json& line) {
  const std::string huid = folded(trimmed(text_field(line, "huid")), ::toupper);
  const std::string sku = trimmed(text_field(line, "sku"));
  if (!huid.empty()) {
    if (auto id = first_id(conn, "SELECT id FROM items WHERE status = 'in_stock' AND UPPER(TRIM(huid)) = ?1 LIMIT 1",
                           {huid})) {
      return id;
    }
  }
  if (!sku.empty()) {
    if (auto id = first_id(conn, "SELECT id FROM items WHERE sku = ?1 AND status = 'in_stock' LIMIT 1", {sku})) return id;
  }
  return first_id(conn, kPieceInStockByNameSql,
                  {folded(trimmed(text_field(line, "name")), ::tolower),
                   folded(trimmed(text_field(line, "purity")), ::tolower)});
}

double number_or_zero(const Json& line, const char* key) {
  if (!line.is_object() || !line.contains(key)) return 0;
  const Json& v = line[key];
  if (v.is_number()) return std::isfinite(v.get<double>()) ? v.get<double>() : 0;
  if (v.is_string()) {
    try {
      const double d = std::stod(v.get<std::string>());
      return std::isfinite(d) ? d : 0;
    } catch (...) {
      return 0;
    }
  }
  return 0;
}

bool taken(db::Connection& conn, const char* sql, const std::string& value) {
  auto st = db::prepare(conn, sql, {value});
  return st.step();
}

// A record of a piece sold that was never in stock: weights as negatives (it went out without
// coming in), status "unregistered". Its id and SKU carry the time; both are kept unique.
std::string write_unregistered(db::Connection& conn, const Json& line, const BillStockInput& in) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  std::string id;
  do {
    id = fmt::format("unreg_{}_{}", ms, std::stoul(random_hex(2), nullptr, 16) % 1000);
  } while (taken(conn, "SELECT 1 FROM items WHERE id = ?1", id));
  const std::string base = fmt::format("UNREG-{:06}", ms % 1000000);
  std::string sku = base;
  for (int n = 2; taken(conn, "SELECT 1 FROM items WHERE sku = ?1", sku); ++n) sku = fmt::format("{}-{}", base, n);

  const auto or_default = [&](const char* key, const char* fallback) {
    const std::string t = trimmed(text_field(line, key));
    return t.empty() ? std::string(fallback) : t;
  };
  const std::string category = or_default("category", "Gold");
  const double gross = number_or_zero(line, "grossWeight");
  const double net = std::max(0.0, gross - number_or_zero(line, "stoneWeight"));
  db::execute(conn,
              "INSERT INTO items (id, sku, barcode, name, category, subcategory, metal_type, purity, gross_weight, "
              "stone_weight, net_weight, fine_weight, making_charge_type, making_charge_value, hsn_code, huid, "
              "purchase_price, mrp, status, photo_path, vendor_id, created_at) VALUES (?1, ?2, ?2, ?3, ?4, 'General', "
              "?4, ?5, ?6, 0, ?7, 0, 'per_gram', 0, '7113', ?8, 0, 0, 'unregistered', '', '', "
              "strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'))",
              {id, sku, or_default("name", "Unregistered Item"), category, or_default("purity", "22K"), -gross, -net,
               trimmed(text_field(line, "huid"))});
  write_movement(conn, id, "sale_out", nullptr, "unregistered", in);
  return id;
}

void mark_sold(db::Connection& conn, const std::string& item_id, const BillStockInput& in) {
  db::execute(conn, "UPDATE items SET status = 'sold' WHERE id = ?1", {item_id});
  write_movement(conn, item_id, "sale_out", std::string("in_stock"), "sold", in);
}

// The stored status of a piece; nothing when there is no such piece.
std::optional<std::optional<std::string>> piece_status(db::Connection& conn, const std::string& item_id) {
  return read_or(conn, std::optional<std::optional<std::string>>{}, [&]() -> std::optional<std::optional<std::string>> {
    auto st = db::prepare(conn, "SELECT status FROM items WHERE id = ?1", {item_id});
    if (!st.step()) return std::nullopt;
    return db::column_text_if(st, 0);
  });
}

}  // namespace

std::vector<std::string> pieces_sold_by_bill(db::Connection& conn, const std::string& bill_id) {
  auto st = db::prepare(conn,
                        "SELECT item_id FROM stock_movements WHERE ref_type = 'bill' AND ref_id = ?1 AND "
                        "movement = 'sale_out' AND to_status = 'sold' ORDER BY rowid",
                        {bill_id});
  std::vector<std::string> ids;
  while (st.step()) {
    auto id = db::column_text_if(st, 0);
    if (id && !id->empty() && std::find(ids.begin(), ids.end(), *id) == ids.end()) ids.push_back(std::move(*id));
  }
  return ids;
}

bool bill_still_holds(db::Connection& conn, const std::string& item_id, const std::string& bill_id) {
  auto st = db::prepare(conn,
                        "SELECT i.status = 'sold' AND COALESCE((SELECT m.movement = 'sale_out' AND m.ref_type = 'bill' "
                        "AND m.ref_id = ?2 FROM stock_movements m WHERE m.item_id = i.id AND m.to_status = 'sold' "
                        "ORDER BY m.rowid DESC LIMIT 1), 0) FROM items i WHERE i.id = ?1",
                        {item_id, bill_id});
  return st.step() && db::column_int_if(st, 0) == 1;
}

bool mark_bill_stock(db::Connection& conn, const BillStockInput& in, Json& lines) {
  Json refs = Json::array({in.bill_id, in.bill_number});
  std::unordered_map<std::string, const Json*> stored;
  if (in.stored_lines && in.stored_lines->is_array()) {
    for (const Json& line : *in.stored_lines) {
      const std::string id = text_field(line, "id");
      if (id.empty()) continue;
      refs.push_back(id);
      stored.emplace(id, &line);
    }
  }
  // Only a stored bill that booked stock can hold pieces; a new bill's number may be one a deleted
  // bill left behind, with that bill's movements.
  const std::set<std::string> held = in.stored_lines ? pieces_held(conn, dump_json(refs)) : std::set<std::string>{};
  std::set<std::string> kept;
  bool changed = false;
  const auto set_piece = [&](Json& line, const std::string& item_id) {
    if (text_field(line, "itemId") == item_id) return;
    if (item_id.empty()) {
      line.erase("itemId");
    } else {
      line["itemId"] = item_id;
    }
    changed = true;
  };

  if (in.books_stock && lines.is_array()) {
    for (Json& line : lines) {
      if (!line.is_object()) continue;
      std::string item_id = trimmed(text_field(line, "itemId"));
      if (is_blank(text_field(line, "name")) && item_id.empty()) continue;
      const auto before = stored.find(text_field(line, "id"));
      const bool unchanged = before != stored.end() && same_piece_fields(line, *before->second);
      if (item_id.empty() && unchanged) item_id = trimmed(text_field(*before->second, "itemId"));

      if (!item_id.empty()) {
        if ((held.count(item_id) != 0 || unregistered_of_bill(conn, item_id, in.bill_id)) &&
            kept.insert(item_id).second) {
          set_piece(line, item_id);
          continue;
        }
        const auto status = piece_status(conn, item_id);
        if (status) {
          if (*status != "in_stock") {
            std::string name = text_field(line, "name");
            if (name.empty()) name = item_id;
            throw CommandError(fmt::format(fmt::runtime(msg::kNoLongerInStock), name, status->value_or("")));
          }
          mark_sold(conn, item_id, in);
          kept.insert(item_id);
          set_piece(line, item_id);
          continue;
        }
        // No such piece: the line is matched like one typed by hand.
        set_piece(line, "");
      }
      // A line the stored bill already had, unchanged, sold nothing then and sells nothing now.
      if (unchanged) continue;
      if (const auto found = find_in_stock(conn, line)) {
        mark_sold(conn, *found, in);
        kept.insert(*found);
        set_piece(line, *found);
      } else {
        set_piece(line, write_unregistered(conn, line, in));
      }
    }
  }

  for (const auto& item_id : held) {
    if (kept.count(item_id) != 0) continue;
    db::execute(conn, "UPDATE items SET status = 'in_stock' WHERE id = ?1", {item_id});
    write_movement(conn, item_id, "edit_revert", std::string("sold"), "in_stock", in);
  }
  return changed;
}

}  // namespace orv::bills
