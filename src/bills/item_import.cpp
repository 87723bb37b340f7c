/*
 * Turns JSON rows into new stock pieces. Each row is first read into a NewItem in memory, then
 * checked against the stored tags and inserted; a refusal travels back as one side of a variant,
 * while database failures arrive as exceptions. Rows run in order on one connection, so a row sees
 * the pieces stored before it, and a SKU or barcode repeated within the batch is refused the
 * second time. The audit entry joins the same transaction as the rows it counts.
 */
#include "bills/item_import.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>
#include <variant>

#include "app/app_context.hpp"
#include "audit/audit.hpp"
#include "auth/permissions.hpp"
#include "bills/fields.hpp"
#include "bills/messages.hpp"
#include "bills/sku.hpp"
#include "db/bind.hpp"

namespace orv::bills {
namespace {

using Json = nlohmann::json;

// Longest text a column of an imported item may hold.
constexpr std::size_t kMaxText = 200;

// A row after its defaults and checks: amounts are finite and at least 0. An empty sku asks
// insert_item to generate one, while an empty barcode or an absent huid is stored as NULL.
struct NewItem {
  std::string sku, barcode, name, category, subcategory, metal_type, purity, making_charge_type, hsn_code;
  std::optional<std::string> huid;
  double gross = 0, stone = 0, fine = 0, making = 0, purchase = 0, mrp = 0;
};

// A refused row: the reason goes back to the screen.
struct Refusal {
  std::string reason;
};

// Changes ASCII letters only and leaves the bytes of other UTF-8 characters intact. SQLite's
// built-in UPPER does the same, which lets holder compare the two results.
std::string ascii_upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The first `n` characters of UTF-8 `text`.
std::string first_chars(const std::string& text, std::size_t n) {
  // Continuation bytes have the form 10xxxxxx, so masking them with 0xC0 gives 0x80. The inner
  // loop steps over them, and the cut never splits a character.
  std::size_t end = 0;
  for (std::size_t count = 0; end < text.size() && count < n; ++count) {
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  return text.substr(0, end);
}

// Characters (not bytes) of UTF-8 `text`.
std::size_t char_count(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The trimmed text at `key`, `fallback` when absent, blank or not text.
std::variant<std::string, Refusal> text_of(const Json& item, const char* key, const char* fallback = "") {
  std::string value = trimmed(text_field(item, key));
  if (value.empty()) return std::string(fallback);
  // The limit applies after trimming and counts characters, so 200 letters of three bytes each
  // still fit.
  if (char_count(value) > kMaxText) return Refusal{fmt::format(msg::kImportTooLong, key, kMaxText)};
  return value;
}

// The amount at `key`: absent, null and blank text count 0; otherwise a number, or text that is
// a plain decimal number, of at least 0.
std::variant<double, Refusal> amount_of(const Json& item, const char* key, const char* label) {
  // The row must already be known to be an object; read_item checks that before calling here.
  const auto it = item.find(key);
  if (it == item.end() || it->is_null()) return 0.0;
  double value = 0;
  if (it->is_number()) {
    value = it->get<double>();
  } else if (it->is_string()) {
    const std::string text = trimmed(it->get_ref<const std::string&>());
    if (text.empty()) return 0.0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const bool minus = *first == '-';
    // from_chars accepts no leading '+', so a sign is stepped over before parsing.
    if (minus || *first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
    // The fixed format takes no exponent, so "12.5" is read whole, while "1e3" stops at the e and
    // "1,200" at the comma; both are refused because end is not last. A sign alone is caught by
    // first == last.
    if (first == last || error != std::errc() || end != last) return Refusal{fmt::format(msg::kImportNotANumber, label)};
    if (minus) value = -value;
  } else {
    return Refusal{fmt::format(msg::kImportNotANumber, label)};
  }
  // from_chars also reads "inf" and "nan" as numbers, so they have to be stopped here.
  if (!std::isfinite(value)) return Refusal{fmt::format(msg::kImportNotANumber, label)};
  if (value < 0) return Refusal{fmt::format(msg::kImportNegative, label)};
  return value == 0 ? 0.0 : value;  // no -0 in the table
}

// Expects text that has been through ascii_upper; lower-case letters fail the test.
bool huid_shape(const std::string& huid) {
  return huid.size() == 6 &&
         std::all_of(huid.begin(), huid.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

// The item a row describes, with the shop's defaults for what it leaves blank, or why it is refused.
std::variant<NewItem, Refusal> read_item(const Json& row) {
  if (!row.is_object()) return Refusal{msg::kImportNotAnItem};
  NewItem item;
  // Each entry pairs a JSON key with the member it fills, so one loop applies the same checks to
  // the whole table. The first refusal ends the row.
  const struct {
    const char* key;
    const char* fallback;
    std::string NewItem::* field;
  } texts[] = {
      {"sku", "", &NewItem::sku},
      {"barcode", "", &NewItem::barcode},
      {"name", "Imported Item", &NewItem::name},
      {"category", "Gold", &NewItem::category},
      {"subcategory", "Misc", &NewItem::subcategory},
      {"metal_type", "Gold", &NewItem::metal_type},
      {"purity", "22K", &NewItem::purity},
      {"making_charge_type", "per_gram", &NewItem::making_charge_type},
      {"hsn_code", "7113", &NewItem::hsn_code},
  };
  for (const auto& t : texts) {
    auto value = text_of(row, t.key, t.fallback);
    if (auto* refused = std::get_if<Refusal>(&value)) return *refused;
    item.*t.field = std::get<std::string>(std::move(value));
  }
  const struct {
    const char* key;
    const char* label;
    double NewItem::* field;
  } amounts[] = {
      {"gross_weight", "Gross weight", &NewItem::gross},
      {"stone_weight", "Stone weight", &NewItem::stone},
      {"fine_weight", "Fine weight", &NewItem::fine},
      {"making_charge_value", "Making charge", &NewItem::making},
      {"purchase_price", "Purchase price", &NewItem::purchase},
      {"mrp", "MRP", &NewItem::mrp},
  };
  for (const auto& a : amounts) {
    const auto value = amount_of(row, a.key, a.label);
    if (const auto* refused = std::get_if<Refusal>(&value)) return *refused;
    item.*a.field = std::get<double>(value);
  }
  // "ab1234" is stored as "AB1234". A value that is not text reads as empty, so it counts as
  // absent.
  const std::string huid = ascii_upper(trimmed(text_field(row, "huid")));
  if (!huid.empty()) {
    if (!huid_shape(huid)) return Refusal{msg::kHuidFormat};
    item.huid = huid;
  }
  return item;
}

int local_year() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

// "itm_" and the milliseconds since 1970, never repeated by this process and never an id in use.
std::string new_item_id(db::Connection& conn) {
  // The last number given out, shared by every thread that calls this function.
  static std::atomic<std::int64_t> last{0};
  for (;;) {
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::int64_t previous = last.load();
    // If the clock still shows 1000 and 1000 was already given out, the next number is 1001. A
    // failed exchange reloads previous, and the number is worked out again from it.
    std::int64_t next = std::max(now, previous + 1);
    while (!last.compare_exchange_weak(previous, next)) next = std::max(now, previous + 1);
    const std::string id = fmt::format("itm_{}", next);
    auto st = db::prepare(conn, "SELECT 1 FROM items WHERE id = ?1", {id});
    // When the id is taken, the loop goes round with a higher number, because last has already
    // moved on.
    if (!st.step()) return id;
  }
}

// The name of a piece that already answers to `tag` by the lookup `sql`, if any.
std::optional<std::string> holder(db::Connection& conn, const char* sql, const std::string& tag) {
  // The lookups compare UPPER(TRIM(column)), so the tag must arrive trimmed, as text_of leaves it.
  // A stored " ab-1 " and a given "AB-1" are then the same tag.
  auto st = db::prepare(conn, sql, {ascii_upper(tag)});
  if (!st.step()) return std::nullopt;
  // A piece without a name still holds its tag, so NULL becomes an empty name rather than "no
  // holder".
  return db::column_text_if(st, 0).value_or("");
}

// Stores one item; answers its SKU, or throws DbError / answers a refusal.
std::variant<std::string, Refusal> insert_item(db::Connection& conn, NewItem item, int year) {
  if (item.sku.empty()) {
    // For the category "Gold" the text handed on is "Gol".
    item.sku = next_sku(conn, first_chars(item.category, 3), year);
  } else if (const auto used = holder(conn, "SELECT name FROM items WHERE UPPER(TRIM(sku)) = ?1 LIMIT 1", item.sku)) {
    return Refusal{fmt::format(msg::kImportSkuUsed, item.sku, *used)};
  }
  // A barcode is a tag the desk scans: it may not name another piece by its barcode or its SKU.
  if (!item.barcode.empty()) {
    if (const auto used = holder(conn,
                                 "SELECT name FROM items WHERE UPPER(TRIM(barcode)) = ?1 OR UPPER(TRIM(sku)) = ?1 "
                                 "LIMIT 1",
                                 item.barcode)) {
      return Refusal{fmt::format(msg::kImportBarcodeUsed, item.barcode, *used)};
    }
  }
  // Rounded to three decimals: 10.5 gross less 0.2504 stone is 10.2496, stored as 10.25. A stone
  // weight above the gross weight gives 0.
  const double net = std::max(0.0, std::round((item.gross - item.stone) * 1000) / 1000);
  db::execute(conn,
              "INSERT INTO items (id, sku, barcode, name, category, subcategory, metal_type, purity, gross_weight, "
              "stone_weight, net_weight, fine_weight, making_charge_type, making_charge_value, hsn_code, huid, "
              "purchase_price, mrp, status, photo_path, vendor_id, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
              "?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, 'in_stock', NULL, NULL, "
              "strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'))",
              {new_item_id(conn), item.sku, db::text_or_null(item.barcode.empty() ? std::nullopt
                                                                                 : std::optional(item.barcode)),
               item.name, item.category, item.subcategory, item.metal_type, item.purity, item.gross, item.stone, net,
               item.fine, item.making_charge_type, item.making, item.hsn_code, db::text_or_null(item.huid),
               item.purchase, item.mrp});
  return item.sku;
}

}  // namespace

ipc::Result secure_import_items(ipc::CommandContext& ctx, const ipc::Args& args) {
  const std::string user =
      auth::guard(ctx.app, args.str("token"), {"inventory", "create"}, msg::kUnauthorized, msg::kDenyImportItems);
  const Json& rows = args.json("items");
  if (rows.size() > kImportBatchMax) throw CommandError(fmt::format(msg::kImportTooMany, kImportBatchMax));

  Json failed = Json::array();
  Json skus = Json::array();
  // Read once, so all SKUs generated in this call use the same year even if it changes midway.
  const int year = local_year();
  ctx.app.db.with([&](db::Connection& conn) {
    db::Transaction tx(conn);
    for (std::size_t index = 0; index < rows.size(); ++index) {
      const auto refuse = [&](const std::string& reason) { failed.push_back({{"index", index}, {"reason", reason}}); };
      // Reading comes before the savepoint, so a malformed row is refused without touching the
      // database.
      auto item = read_item(rows[index]);
      if (const auto* refused = std::get_if<Refusal>(&item)) {
        refuse(refused->reason);
        continue;
      }
      try {
        db::Savepoint row(conn, "import_row");
        const auto stored = insert_item(conn, std::get<NewItem>(std::move(item)), year);
        if (const auto* refused = std::get_if<Refusal>(&stored)) {
          refuse(refused->reason);
          continue;  // the savepoint rolls back the nothing it holds
        }
        // Releasing comes before the SKU is listed: if the release fails, the row is reported as
        // failed and not also counted as saved.
        row.release();
        skus.push_back(std::get<std::string>(stored));
      } catch (const db::DbError& e) {
        // A failure that ended the transaction (a full disk) must not let later rows run outside it.
        if (!in_transaction(conn)) throw;
        refuse(e.what());
      }
    }
    // A batch in which no row was stored leaves no audit entry.
    if (!skus.empty()) {
      audit::write_audit_in(conn, {user, "inventory", "import", fmt::format("{} items", skus.size()), "{}",
                                   dump_json({{"saved", skus.size()}, {"failed", failed.size()}, {"skus", skus}})});
    }
    tx.commit();
  });
  return Json{{"saved", skus.size()}, {"failed", std::move(failed)}};
}

}  // namespace orv::bills
