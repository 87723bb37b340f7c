/*
 * Exercises stock pieces through the requests that move them, delete them, number them with SKUs
 * and save their photos. The fixture tests send a request through `call`, then read the database
 * or the photos folder back, so the answer is compared along with what was left behind. SKU
 * numbering, time formatting and photo-name checks are also called directly where a case needs a
 * fixed year, a fixed instant or raw text. Cases inside one test share its database and folder, so
 * some clear earlier state and others rely on it.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "bills/photos.hpp"
#include "bills/sku.hpp"
#include "bills/stock.hpp"
#include "bills_support.hpp"
#include "core/base64.hpp"

using namespace orv;
using ipc::Json;

namespace {

// True when `text` has the shape of `shape`, where '9' stands for any digit.
bool shaped(const std::string& text, const std::string& shape) {
  // Equal lengths keep `shape[i]` in range for every `i` and rule out trailing text.
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The cast is needed because std::isdigit is undefined for negative values, which a plain char
    // holding a non-ASCII byte can have. A '9' in the shape takes any digit while other digits
    // match literally: "SIL99-0001" accepts "SIL26-0001" but not "SIL26-0002".
    if (shape[i] == '9' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i]) return false;
  }
  return true;
}

// Local RFC 3339 time with an offset and none, 3, 6 or 9 fraction digits.
bool rfc3339_with_offset(const std::string& text) {
  // Four fractions and two signs give eight accepted layouts, so a time ending in "Z" or with two
  // fraction digits matches none. Only the layout is tested; a month of 99 would pass.
  for (const char* fraction : {"", ".999", ".999999", ".999999999"}) {
    for (const char* sign : {"+", "-"}) {
      if (shaped(text, std::string("9999-99-99T99:99:99") + fraction + sign + "99:99")) return true;
    }
  }
  return false;
}

// The fraction takes the shortest of 0, 3, 6 or 9 digits that loses nothing: 100 ms prints as
// ".100", not ".1", and 1 µs needs six digits.
TEST(BillStockTime, MovementTimesCarryOnlyTheFractionDigitsNeeded) {
  // POSIX zone strings count west of UTC as positive, so "IST-5:30" lies 5:30 ahead of UTC.
  test::ScopedTimeZone ist("IST-5:30");
  using namespace std::chrono;
  // 1738312509 is 08:35:09 UTC on 2025-01-31, which becomes 14:05:09 in the zone set above.
  const auto second = system_clock::time_point(seconds(1738312509));
  struct Case {
    nanoseconds extra;
    const char* text;
  } cases[] = {
      {nanoseconds(0), "2025-01-31T14:05:09+05:30"},
      {milliseconds(123), "2025-01-31T14:05:09.123+05:30"},
      {milliseconds(100), "2025-01-31T14:05:09.100+05:30"},
      {microseconds(123456), "2025-01-31T14:05:09.123456+05:30"},
      {microseconds(1), "2025-01-31T14:05:09.000001+05:30"},
      {nanoseconds(1), "2025-01-31T14:05:09.000000001+05:30"},
      {nanoseconds(987654321), "2025-01-31T14:05:09.987654321+05:30"},
  };
  for (const auto& c : cases) {
    // Adding nanoseconds can give a finer time point than the system clock's own, hence the cast
    // back. A clock with coarser ticks would drop the last digits here, so the 1 ns case needs a
    // nanosecond clock.
    EXPECT_EQ(bills::movement_time(time_point_cast<system_clock::duration>(second + c.extra)), c.text);
  }
}

class BillStock : public test::BillTest {
 protected:
  // An empty `token` stands for the admin session, so this helper cannot send an empty token
  // itself.
  ipc::Result move(const std::string& item, const std::string& to, const std::string& token = "") {
    return call("secure_move_stock", {{"token", token.empty() ? admin : token},
                                      {"itemId", item},
                                      {"movement", "SALE"},
                                      {"refType", "BILL"},
                                      {"refId", "line-1"},
                                      {"toStatus", to}});
  }

  // Calls the numbering directly because the `generate_sku` request carries no year.
  std::string sku(const std::string& prefix, int year) {
    return app->db.with([&](db::Connection& c) { return bills::next_sku(c, prefix, year); });
  }

  std::filesystem::path photos() const { return app->data_dir / "photos" / "items"; }

  // Binary mode keeps the bytes unchanged for comparison with what was sent. A missing file reads
  // as an empty string, the same as an empty one.
  static std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(BillStock, MovingAPieceWritesOneLedgerRow) {
  add_item("i1", "GOL26-0001", "in_stock");
  const auto r = move("i1", "sold");
  EXPECT_EQ(test::error_text(r), "(ok)");
  EXPECT_EQ(r.value(), "Stock moved successfully");
  EXPECT_EQ(item_status("i1"), "sold");
  const auto rows = query(
      "SELECT item_id, movement, ref_type, ref_id, from_status, to_status, created_by, created_at "
      "FROM stock_movements");
  ASSERT_EQ(rows.size(), 1u);
  const std::string at = rows[0]["created_at"];
  EXPECT_TRUE(rfc3339_with_offset(at)) << at;
  Json expected = {{"item_id", "i1"},           {"movement", "SALE"},  {"ref_type", "BILL"},       {"ref_id", "line-1"},
                   {"from_status", "in_stock"}, {"to_status", "sold"}, {"created_by", "usr_admin"}};
  Json got = rows[0];
  // The time comes from the clock, so its layout is checked above and the remaining columns are
  // compared exactly.
  got.erase("created_at");
  EXPECT_EQ(got, expected);

  // Already there: a success that writes nothing.
  EXPECT_EQ(move("i1", "sold").value(), "Item is already in target status");
  EXPECT_EQ(count("SELECT COUNT(*) FROM stock_movements"), 1);
  EXPECT_EQ(test::error_text(move("missing", "sold")), "Query returned no rows");
}

// The "stock" role grants inventory edit, which is enough to move a piece but not to delete it.
TEST_F(BillStock, MovingAndDeletingNeedTheirInventoryPermissions) {
  add_item("i1", "GOL26-0001");
  const std::string stock = session_with_role("stock");
  struct Case {
    std::string token;
    const char* move;
    const char* remove;
  } cases[] = {
      {"nope", "Unauthorized", "Unauthorized: Invalid session token"},
      {cashier, "UNAUTHORIZED_IPC_CALL: You do not have permission to move stock.",
       "UNAUTHORIZED_IPC_CALL: You do not have permission to delete inventory items."},
      {stock, "(ok)", "UNAUTHORIZED_IPC_CALL: You do not have permission to delete inventory items."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(test::error_text(move("i1", "on_display", c.token)), c.move) << c.token;
    EXPECT_EQ(test::error_text(call("secure_delete_inventory_item", {{"token", c.token}, {"itemId", "i1"}})), c.remove)
        << c.token;
  }
  // The last case's move went through and its deletion did not, so the piece still exists with the
  // new status. The empty audit log shows that neither a refused deletion nor a plain move is
  // recorded there.
  EXPECT_EQ(item_status("i1"), "on_display");
  EXPECT_EQ(count("SELECT COUNT(*) FROM audit_log"), 0);

  // Deleting an id that has no row still succeeds and is still audited, which is why two audit
  // rows follow from one stored piece.
  for (const char* id : {"i1", "never-existed"}) {
    const auto r = call("secure_delete_inventory_item", {{"token", admin}, {"itemId", id}});
    EXPECT_EQ(test::error_text(r), "(ok)");
    EXPECT_EQ(r.value(), "Item securely deleted");
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM items"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM audit_log"), 2);
  EXPECT_EQ(query("SELECT record_ref FROM audit_log WHERE user_id = 'usr_admin' AND module = 'inventory' AND "
                  "action = 'delete' AND before_state = '{}' AND after_state = '{}' ORDER BY rowid"),
            Json::parse(R"([{"record_ref": "i1"}, {"record_ref": "never-existed"}])"));
}

// The next number is one above the highest stored for the same prefix and two-digit year, compared
// as a number: as text "9999" would beat "10007" and give 10000 instead of 10008. The prefix is
// matched without regard to case and written in capitals. Suffixes that are empty or not numeric
// count as nothing, and 2105 shares "05" with 2005.
TEST_F(BillStock, SkusContinuePerPrefixAndYear) {
  struct Case {
    std::vector<std::string> stored;
    const char* prefix;
    int year;
    const char* next;
  } cases[] = {
      {{"GOL26-0009", "GOL26-0010", "SIL26-0500"}, "gol", 2026, "GOL26-0011"},
      {{}, "gol", 2026, "GOL26-0001"},
      {{"GOL26-0009", "GOL26-0010"}, "GOL", 2027, "GOL27-0001"},
      {{"GOL26-10007", "GOL26-9999"}, "GOL", 2026, "GOL26-10008"},
      {{"gol26-0042"}, "Gol", 2026, "GOL26-0043"},
      {{"GOL26-"}, "GOL", 2026, "GOL26-0001"},
      {{"GOL26-abc"}, "GOL", 2026, "GOL26-0001"},
      {{"GOL05-0003"}, "GOL", 2105, "GOL05-0004"},
      // Wildcards in the prefix match only themselves.
      {{"GOL26-0005"}, "G_L", 2026, "G_L26-0001"},
      {{"ABC26-0007"}, "%", 2026, "%26-0001"},
      {{"G_L26-0004", "GOL26-0009"}, "G_L", 2026, "G_L26-0005"},
  };
  for (const auto& c : cases) {
    // Each case must see only its own SKUs; rows left from an earlier one could raise the highest
    // number. Emptying the table also lets the ids start again at "it1".
    exec("DELETE FROM items");
    int n = 0;
    for (const auto& s : c.stored) add_item("it" + std::to_string(++n), s);
    EXPECT_EQ(sku(c.prefix, c.year), c.next) << c.prefix << " " << c.year;
  }

  // The cashier's role grants nothing, so a valid session is all this request needs. The year
  // comes from the clock, so only its two digits are left open, and no "SIL" piece is stored,
  // which makes the number 0001.
  const auto r = call("generate_sku", {{"token", cashier}, {"categoryPrefix", "Sil"}});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(shaped(r.value().get<std::string>(), "SIL99-0001")) << r.value();
  EXPECT_EQ(test::error_text(call("generate_sku", {{"token", "nope"}, {"categoryPrefix", "GOL"}})), "Unauthorized");
}

TEST_F(BillStock, PhotosAreStoredInsideThePhotosFolder) {
  const std::string stocker = session_with_role("stock");  // inventory.edit
  const char raw[] = "RIFF\x10\0\0\0WEBPVP8 some picture";
  // The explicit length keeps the zero bytes inside the picture, where a plain C string would
  // stop, and the minus one drops the terminator.
  const std::string bytes(raw, sizeof raw - 1);
  const std::string b64 = base64::encode(bytes);
  // The same picture is sent bare, as a data URL, and as a data URL with further text after a
  // second comma, which is ignored.
  for (const std::string& data : {b64, "data:image/webp;base64," + b64, "data:image/webp;base64," + b64 + ",tail"}) {
    // Without this, a file left by the previous form could hide a save that wrote nothing. It also
    // shows that the save creates the missing folder.
    std::filesystem::remove_all(photos());
    const auto r = call("save_item_photo", {{"token", stocker}, {"itemId", "itm_17"}, {"dataBase64", data}});
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value(), "photos/items/itm_17.webp");
    EXPECT_EQ(read_file(photos() / "itm_17.webp"), bytes);
  }
  // A second photo replaces the first.
  ASSERT_TRUE(
      call("save_item_photo", {{"token", stocker}, {"itemId", "itm_17"}, {"dataBase64", base64::encode("new")}}).ok());
  // "new" is shorter than the first picture, so bytes left over from the old file would show here.
  EXPECT_EQ(read_file(photos() / "itm_17.webp"), "new");

  // An id that could leave the folder or break a file name is refused before anything is stored.
  // The length 5 keeps the zero byte and the "x" after it, and byte 33 in the decoding error is
  // the code of "!".
  struct Case {
    std::string token, item, data;
    std::string error;
  } refusals[] = {
      {"nope", "itm_1", b64, "Unauthorized"},
      {cashier, "itm_1", b64, "UNAUTHORIZED_IPC_CALL: You do not have permission to change item photos."},
      {stocker, "../escape", b64, "Invalid item id"},
      {stocker, "a/b", b64, "Invalid item id"},
      {stocker, "a\\b", b64, "Invalid item id"},
      {stocker, "..", b64, "Invalid item id"},
      {stocker, "", b64, "Invalid item id"},
      {stocker, ".", b64, "Invalid item id"},
      {stocker, "itm\n2", b64, "Invalid item id"},  // a name that once stopped every backup
      {stocker, std::string("itm\0x", 5), b64, "Invalid item id"},
      {stocker, "itm_2", "!!!!", "Invalid file data: Invalid byte 33, offset 0."},
      {stocker, "itm_3", "data:image/webp;base64,abc", "Invalid file data: Invalid padding"},
  };
  for (const auto& c : refusals) {
    EXPECT_EQ(
        test::error_text(call("save_item_photo", {{"token", c.token}, {"itemId", c.item}, {"dataBase64", c.data}})),
        c.error)
        << c.item;
  }
  // Walking the whole photos tree catches a refused photo stored under any name; only the earlier
  // successful save may appear.
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(app->data_dir / "photos")) {
    if (e.is_regular_file()) files.push_back(std::filesystem::relative(e.path(), app->data_dir).string());
  }
  EXPECT_EQ(files, std::vector<std::string>{"photos/items/itm_17.webp"});
  // Seen from photos/items, "../escape" would land here.
  EXPECT_FALSE(std::filesystem::exists(app->data_dir / "photos" / "escape.webp"));
}

TEST_F(BillStock, APhotoOverTenMegabytesIsRefused) {
  const std::string stocker = session_with_role("stock");
  const auto save = [&](const std::string& item, const std::string& data) {
    return call("save_item_photo", {{"token", stocker}, {"itemId", item}, {"dataBase64", data}});
  };
  constexpr std::size_t kLimit = 10 * 1024 * 1024;
  // 10,485,760 bytes encode to 13,981,016 characters, and so does one byte more, because both fill
  // 3,495,254 groups of three. Text length alone cannot tell them apart, so the "itm_over" case
  // depends on the decoded size.
  const std::string at_limit = base64::encode(std::string(kLimit, 'p'));
  ASSERT_TRUE(save("itm_at", at_limit).ok());
  EXPECT_EQ(std::filesystem::file_size(photos() / "itm_at.webp"), kLimit);
  // One byte more; and Base64 text too long to be 10 MB, refused before it is decoded (it is
  // not even Base64).
  EXPECT_EQ(test::error_text(save("itm_over", base64::encode(std::string(kLimit + 1, 'p')))),
            "The photo is too large: at most 10 MB.");
  // Four more characters are one more group, which means at least 10,485,763 bytes. The data URL
  // prefix is not part of that count.
  EXPECT_EQ(test::error_text(save("itm_long", "data:image/webp;base64," + std::string(at_limit.size() + 4, '!'))),
            "The photo is too large: at most 10 MB.");
  EXPECT_FALSE(std::filesystem::exists(photos() / "itm_over.webp"));
  EXPECT_FALSE(std::filesystem::exists(photos() / "itm_long.webp"));
}

TEST(BillPhotos, ItemIdsAndDataUrls) {
  // Letters, digits, "_" and "-", 1 to 64 of them: a name every folder, address and backup holds.
  using Ids = std::vector<std::string>;
  for (const auto& good :
       Ids{"itm_1712345678901", "3f2a9c01-1111-4222-8333-444455556666", "A-z_0", std::string(64, 'x')}) {
    EXPECT_TRUE(bills::safe_item_id(good)) << good;
  }
  // "Letters" means ASCII ones, so the Hindi word is refused, and "%2F" is refused as written
  // without being decoded. The 65 characters here and the 64 above pin the upper bound.
  for (const auto& bad : Ids{"", ".", "..", "../x", "a/b", "a\\b", "a.b", "itm 1", "itm\n1", "itm\r", "itm\t1", "ring:1",
                             "ring%2F1", "हार", std::string("itm\0x", 5), std::string(65, 'x')}) {
    EXPECT_FALSE(bills::safe_item_id(bad)) << bad;
  }
  // Text without a comma is returned whole; otherwise the part between the first and second comma
  // is taken, whatever stands before it.
  EXPECT_EQ(bills::photo_base64("QUJD"), "QUJD");
  EXPECT_EQ(bills::photo_base64("data:image/webp;base64,QUJD"), "QUJD");
  EXPECT_EQ(bills::photo_base64("a,QUJD,rest,more"), "QUJD");
}

}  // namespace
