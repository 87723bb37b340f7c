// db_query's rows written as JSON text straight from the statement (db/json_text.hpp): byte for
// byte the text the document path (run_query, then nlohmann's dump as the transports call it)
// gives, over awkward values, names and every short byte sequence; the same errors; and the
// answer delivered unchanged through the dispatcher and the browser bridge.
#include <cfloat>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "bridge_support.hpp"
#include "db/bind.hpp"
#include "db/catalogue.hpp"
#include "db/json_text.hpp"
#include "db/statement.hpp"
#include "db_support.hpp"

using namespace orv;
using ipc::Json;

namespace {

// The text the transports sent before: the document, dumped as both of them dump it.
std::string dumped(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The reference side of the comparisons: the rows are built as a Json document first and then
// dumped.
std::string document_text(db::Connection& c, const std::string& sql, const std::vector<std::string>& params = {}) {
  return dumped(db::run_query(c, sql, params));
}

std::string joined(const std::vector<std::string>& blocks) {
  std::string text;
  for (const auto& block : blocks) text += block;
  return text;
}

// The side under test. The list of blocks may start empty, because the writer opens the first
// block itself; where the text is cut does not matter here, so the blocks are joined before
// comparing.
std::string written_text(db::Connection& c, const std::string& sql, const std::vector<std::string>& params = {}) {
  std::vector<std::string> blocks;
  db::run_query_json(c, sql, params, blocks);
  return joined(blocks);
}

// Shows a text with its bytes visible, for failure messages.
std::string shown(std::string_view bytes) {
  std::string out;
  // The byte must be unsigned: a negative char would widen to an int and print as \xFFFFFFC3
  // instead of \xC3, which would no longer fit the small buffer whole.
  for (unsigned char b : bytes) {
    if (b >= 0x20 && b < 0x7F) {
      out.push_back(static_cast<char>(b));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out;
}

// One stored value of any kind.
struct Stored {
  // The kind decides which field counts: i for Integer, r for Real, bytes for Text and Blob. The
  // others stay at zero or empty.
  enum Kind { Null, Integer, Real, Text, Blob } kind;
  std::int64_t i = 0;
  double r = 0;
  std::string bytes;
};
Stored null_value() { return {Stored::Null, 0, 0, {}}; }
Stored integer(std::int64_t v) { return {Stored::Integer, v, 0, {}}; }
Stored real(double v) { return {Stored::Real, 0, v, {}}; }
Stored text(std::string v) { return {Stored::Text, 0, 0, std::move(v)}; }
Stored blob(std::string v) { return {Stored::Blob, 0, 0, std::move(v)}; }

void bind(db::Statement& st, int position, const Stored& v) {
  switch (v.kind) {
    case Stored::Null: st.bind_null(position); break;
    case Stored::Integer: st.bind_int(position, v.i); break;
    case Stored::Real: st.bind_double(position, v.r); break;
    case Stored::Text: st.bind_text(position, v.bytes); break;
    case Stored::Blob:
      // SQLITE_TRANSIENT makes SQLite copy the bytes, so the value need not outlive the call. An
      // empty std::string still has a non-null data pointer, which is why blob("") is bound as an
      // empty blob and not as NULL.
      ASSERT_EQ(sqlite3_bind_blob64(st.handle(), position, v.bytes.data(), v.bytes.size(), SQLITE_TRANSIENT), SQLITE_OK);
      break;
  }
}

// Tests below pick values by their position, for example 3 for the quoted name, 23 for the
// three-byte blob and 28 for the largest integer. Add new values at the end, or those numbers must
// change as well.
std::vector<Stored> awkward_values() {
  std::vector<Stored> v = {
      null_value(),
      text(""),
      text("plain"),
      text("Asha \"Goldie\" D'Souza"),
      text("C:\\shop\\bills\\"),
      text("a/b</script>"),
      text("₹ 1,00,000 नमस्ते 😀 𝄞 ﷽"),
      text("\xEF\xBF\xBF \xF4\x8F\xBF\xBF \xEE\x80\x80"),  // U+FFFF, U+10FFFF, U+E000
      text(std::string("nul\0inside", 10)),
      text("\x7F del"),
      text("line one\nline two\r\n\ttabbed\b\f"),
      // Invalid UTF-8 anywhere in a text makes it "".
      text("\xC3\x28"),
      text("\xC0\x80"),
      text("\xE0\x80\x80"),
      text("\xED\xA0\x80"),
      text("\xF4\x90\x80\x80"),
      text("\xF5\x80\x80\x80"),
      text("\xFF"),
      text("\x80"),
      text("fine for a while, then cut short \xE2\x82"),
      text("\"quoted\" and then \xC3"),
      blob(""),
      blob(std::string("\0", 1)),
      blob(std::string("\x00\xFF\x10", 3)),
      blob("not text at all \xC3\x28 \"\\"),
      integer(0),
      integer(1),
      integer(-1),
      integer(std::numeric_limits<std::int64_t>::max()),
      integer(std::numeric_limits<std::int64_t>::min()),
      integer(std::numeric_limits<std::int64_t>::min() + 1),
      integer(9007199254740993LL),
      integer(-9007199254740993LL),
      integer(1000000000000000000LL),
      real(0.0),
      real(-0.0),
      real(0.1),
      real(1.0),
      real(-2.5),
      real(1.0 / 3.0),
      real(3.141592653589793),
      real(123456.78),
      real(1e-4),
      real(1e-5),
      real(1e15),
      real(1e16),
      real(1e21),
      real(-1e21),
      real(1e300),
      real(1e-300),
      real(5e-324),
      real(DBL_MIN),
      real(DBL_MAX),
      real(-DBL_MAX),
      real(9007199254740993.0),
      real(std::numeric_limits<double>::infinity()),
      real(-std::numeric_limits<double>::infinity()),
  };
  // Every control character alone, and each escape at every place around the eight-byte steps.
  for (int c = 0; c < 0x20; ++c) v.push_back(text(std::string(1, static_cast<char>(c))));
  // Each text is 20 bytes long: two steps of eight and a rest of four. The special character falls
  // into the first step at 0 to 7, into the second at 8 to 15 and into the rest at 16 to 19.
  for (const char special : {'"', '\\', '\n', '\x01', '\x1F'}) {
    for (std::size_t at = 0; at < 20; ++at) {
      std::string s(19, 'x');
      s.insert(at, 1, special);
      v.push_back(text(s));
    }
  }
  // The same walk with bytes outside ASCII. At position 7 the two bytes of é lie on both sides of
  // a step's edge. The cut-short byte must turn the whole text into "", including plain letters
  // that were already passed.
  for (std::size_t at = 0; at < 20; ++at) {
    std::string s(19, 'x');
    s.insert(at, "\xC3\xA9");  // é: not ASCII, valid
    v.push_back(text(s));
    std::string bad(19, 'x');
    bad.insert(at, "\xC3");  // cut short
    v.push_back(text(bad));
  }
  return v;
}

class JsonText : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so the connection declared below closes before this
  // directory object goes.
  test::TempDir dir;
  db::Connection c = db::Connection::open(dir.path() / "x.db");

  // A table of one untyped column, so every value keeps its kind.
  void store(const std::vector<Stored>& values) {
    c.exec("CREATE TABLE v (k INTEGER PRIMARY KEY, x)");
    db::Statement st(c, "INSERT INTO v (k, x) VALUES (?1, ?2)");
    for (std::size_t k = 0; k < values.size(); ++k) {
      // SQLite refuses to bind to a statement that has been stepped and not reset. The key k is
      // the value's index in the list, counted from 0.
      st.reset();
      st.bind_int(1, static_cast<std::int64_t>(k));
      bind(st, 2, values[k]);
      st.run();
    }
  }
};

TEST_F(JsonText, AwkwardValuesAreWrittenByteForByteAsTheDocumentPathWritesThem) {
  const auto values = awkward_values();
  store(values);
  for (std::size_t k = 0; k < values.size(); ++k) {
    const std::vector<std::string> key = {std::to_string(k)};
    const std::string sql = "SELECT x FROM v WHERE k = ?1";
    EXPECT_EQ(written_text(c, sql, key), document_text(c, sql, key)) << "value " << k << ": " << shown(values[k].bytes);
  }
  // Now all values in one answer, with x under two names. The keys must come out sorted as again,
  // k, kind, x, which is not the order in which they are selected.
  const std::string all = "SELECT k, x, typeof(x) AS kind, x AS again FROM v ORDER BY k";
  const std::string expected = document_text(c, all);
  EXPECT_EQ(written_text(c, all), expected);
  // Spot checks of the forms themselves, so that both paths cannot drift together.
  EXPECT_NE(expected.find(R"("x":"")"), std::string::npos);
  EXPECT_EQ(written_text(c, "SELECT x FROM v WHERE k = 3"), R"([{"x":"Asha \"Goldie\" D'Souza"}])");
  EXPECT_EQ(written_text(c, "SELECT x FROM v WHERE k = 10"), R"([{"x":"line one\nline two\r\n\ttabbed\b\f"}])");
  EXPECT_EQ(written_text(c, "SELECT x FROM v WHERE k = 8"), R"([{"x":"nul\u0000inside"}])");
  EXPECT_EQ(written_text(c, "SELECT x FROM v WHERE k = 11"), R"([{"x":""}])");
  EXPECT_EQ(written_text(c, "SELECT x FROM v WHERE k = 23"), R"([{"x":"AP8Q"}])");
  // The keys are sorted here too. 1e999 overflows to infinity, which JSON cannot hold and which
  // becomes null; 1.0 keeps its decimal, so it still reads as a real; the largest integer keeps
  // all its digits.
  EXPECT_EQ(written_text(c, "SELECT x, 1.0 AS one, 2.5e-7 AS small, 1e999 AS inf, NULL AS n FROM v WHERE k = 28"),
            R"([{"inf":null,"n":null,"one":1.0,"small":2.5e-07,"x":9223372036854775807}])");
}

TEST_F(JsonText, NamesAreEscapedKeptInByteOrderAndTheLaterOfTwoWins) {
  c.exec("CREATE TABLE v (k INTEGER PRIMARY KEY, x)");
  // Capitals sort before small letters by byte, so B and E come before a. The name a is given
  // twice, and both the empty name and the invalid one end up as "".
  const std::string names =
      "SELECT 1 AS b, 2 AS a, 3 AS B, 4 AS \"\", 5 AS a, 6 AS \"quo\"\"te\", 7 AS \"back\\slash\", "
      "8 AS \"tab\there\", 9 AS \"नाम\", 10 AS \"z€\", 11 AS \"\xC3\x28\", 12 AS \"\x01\x1F\", 13 AS \"é\", "
      "14 AS \"E\", 15 AS \"new\nline\"";
  const std::string expected = document_text(c, names);
  EXPECT_EQ(written_text(c, names), expected);
  // An invalid name reads as "", and the later of the two "" columns wins.
  EXPECT_EQ(Json::parse(expected)[0][""], 11);
  EXPECT_EQ(Json::parse(expected)[0]["a"], 5);
}

TEST_F(JsonText, EmptyAnswersAndManyRowsOfMixedKinds) {
  c.exec("CREATE TABLE v (k INTEGER PRIMARY KEY, x)");
  EXPECT_EQ(written_text(c, "SELECT * FROM v"), "[]");
  EXPECT_EQ(written_text(c, "SELECT * FROM v"), document_text(c, "SELECT * FROM v"));
  EXPECT_EQ(written_text(c, "CREATE TABLE w (a)"), "[]");  // no columns, no rows
  // The five branches give NULL, an integer, a long fraction, a text and a blob. The texts run
  // through ASCII, control characters included, followed by a quote and a three-byte character.
  // The blobs have 0, 1 or 2 bytes, so each form of base64 padding occurs: none, "==" and "=".
  const std::string many =
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
      "SELECT i, i * 0.37 AS r, CASE i % 5 WHEN 0 THEN NULL WHEN 1 THEN i WHEN 2 THEN i / 7.0 "
      "WHEN 3 THEN char(i % 128) || '\"' || char(0x0900 + i % 128) ELSE zeroblob(i % 3) END AS mixed, "
      "printf('%d \\ %s', i, hex(i)) AS t FROM n";
  EXPECT_EQ(written_text(c, many), document_text(c, many));
}

TEST_F(JsonText, ParametersAndFailuresAreTheDocumentPaths) {
  // The smallest integer sits at k = 2 for the last failing statement: its absolute value is one
  // more than the largest integer, so abs() fails there.
  store({text("a"), text("b"), integer(std::numeric_limits<std::int64_t>::min()), text("d")});
  // The NULL sentinel and texts bind the same way.
  const std::string sql = "SELECT ?1 AS p, ?1 IS NULL AS is_null, x FROM v WHERE k = 0";
  for (const std::string p : {"__SQL_NULL__", "", "12", "x\"y"}) {
    EXPECT_EQ(written_text(c, sql, {p}), document_text(c, sql, {p})) << p;
  }
  const struct {
    std::string sql;
    std::vector<std::string> params;
  } failing[] = {
      {"SELECT x FROM nowhere", {}},
      {"SELECT x FROM v; SELECT 1", {}},
      {"SELECT ?1, ?2", {"one"}},
      {"", {}},
      // Fails at the third row, after two were written.
      {"SELECT k, CASE WHEN k = 2 THEN abs(x) ELSE x END AS x FROM v ORDER BY k", {}},
  };
  for (const auto& f : failing) {
    const std::string old_error = test::error_of([&] { db::run_query(c, f.sql, f.params); });
    // Makes sure the statement really fails on the document path; otherwise two runs without an
    // error would agree and prove nothing.
    ASSERT_NE(old_error, "(no error)") << f.sql;
    std::vector<std::string> blocks;
    EXPECT_EQ(test::error_of([&] { db::run_query_json(c, f.sql, f.params, blocks); }), old_error) << f.sql;
  }
  std::vector<std::string> blocks;
  // Pins the message itself, as the loop above compares just one path with the other. failing[4]
  // is the statement that breaks off at its third row, so the order of the list matters.
  EXPECT_EQ(test::error_of([&] { db::run_query_json(c, failing[4].sql, {}, blocks); }), "integer overflow");
}

TEST_F(JsonText, ALongAnswerGoesOnInNewBlocksBetweenRows) {
  c.exec("CREATE TABLE v (k INTEGER PRIMARY KEY, x)");
  const std::string many =
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12000) "
      "SELECT i, printf('%.*c', 300 + i % 7, 'x') AS pad, char(10) || i AS t FROM n";
  // A block that already holds text is continued, not replaced. This lets a caller put the opening
  // of an envelope in front of the rows without copying them.
  std::vector<std::string> blocks = {"head:"};
  db::run_query_json(c, many, {}, blocks);
  ASSERT_GE(blocks.size(), 4u);
  EXPECT_EQ(joined(blocks), "head:" + document_text(c, many));
  // Starts at 1 because block 0 is the test's own and its capacity says nothing about the writer.
  // Looking back at b - 1 leaves out the last block, which may be short.
  for (std::size_t b = 1; b < blocks.size(); ++b) {
    // A block is left once it has reached the block size, and that is decided between rows. It can
    // therefore run over by part of a row; the extra quarter of capacity checked below takes up
    // that overrun.
    EXPECT_GE(blocks[b - 1].size(), db::kJsonBlockSize) << b;
    EXPECT_EQ(blocks[b].front(), ',') << b;  // a new block starts between two rows
    // Reserved once and never moved to a larger buffer.
    EXPECT_EQ(blocks[b].capacity(), db::kJsonBlockSize + db::kJsonBlockSize / 4) << b;
  }
}

// Every one- and two-byte text, and three- and four-byte ones around the edges of the rules, alone
// and between plain bytes (so that both the byte-wise and the eight-byte steps meet them).
TEST(JsonTextWriter, EveryShortByteSequenceIsWrittenAsTheDocumentPathWritesIt) {
  const auto check = [](const std::string& s) {
    // An invalid text is expected as "", the rule the document path applies to stored texts. The
    // prefix shows that the writer appends and leaves what is there alone.
    const std::string expected = dumped(Json(db::is_valid_utf8(s) ? s : std::string()));
    std::string out = "prefix";
    db::append_json_text(out, s);
    if (out != "prefix" + expected) {
      ADD_FAILURE() << shown(s) << ": " << shown(out) << " instead of " << shown(expected);
      // ADD_FAILURE does not stop the test, so the result is passed up for the ASSERT_TRUE of the
      // loops, which ends the run at the first bad sequence instead of printing thousands.
      return false;
    }
    return true;
  };
  // Puts the sequence alone, at the start of a second eight-byte step, in front of nine letters,
  // and at offset 3 inside a step.
  const auto around = [&](const std::string& s) {
    return check(s) && check("abcdefgh" + s) && check(s + "ijklmnopq") && check("abc" + s + "defghijklmnop");
  };
  for (int a = 0; a < 256; ++a) {
    ASSERT_TRUE(around(std::string(1, static_cast<char>(a))));
    for (int b = 0; b < 256; ++b) ASSERT_TRUE(check({static_cast<char>(a), static_cast<char>(b)}));
  }
  // These are third bytes. 0x80 to 0xBF may continue a character, so 0x7F and 0xC0 lie just
  // outside. The second byte runs through all 256 values, because its allowed range depends on the
  // lead byte: from 0xA0 after 0xE0, up to 0x9F after 0xED, from 0x90 after 0xF0 and up to 0x8F
  // after 0xF4.
  const unsigned char edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
  // 0xF5 to 0xF7 are included although they never begin a valid character. In all this makes 24 *
  // 256 * 11 = 67584 three-byte sequences, each also tried with four different fourth bytes.
  for (int a = 0xE0; a <= 0xF7; ++a) {
    for (int b = 0; b < 256; ++b) {
      for (unsigned char c3 : edges) {
        const std::string three = {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c3)};
        ASSERT_TRUE(around(three));
        for (unsigned char d : {0x41, 0x80, 0xBF, 0xC0}) ASSERT_TRUE(check(three + static_cast<char>(d)));
      }
    }
  }
}

TEST(JsonTextWriter, NumbersAreWrittenAsTheDocumentPathWritesThem) {
  // The fixed seed gives the same numbers on each run, so a failure can be repeated from the bits
  // it prints.
  std::mt19937_64 random(20240611);
  for (int k = 0; k < 200000; ++k) {
    std::uint64_t bits = random();
    double value;
    // Half of the values are raw bit patterns, which reach very large, very small and non-finite
    // doubles that arithmetic would seldom give.
    std::memcpy(&value, &bits, sizeof value);
    // Two decimals from 0.00 to 999999.99.
    if (k % 4 == 1) value = static_cast<double>(static_cast<std::int64_t>(bits % 100000000)) / 100.0;  // money
    // Shifting by 11 leaves 53 bits, which a double holds exactly; the factor then moves the
    // number down to many decimals or up to about 9e24, where the exponent form is used.
    if (k % 4 == 2) value = static_cast<double>(static_cast<std::int64_t>(bits >> 11)) * (bits & 1 ? 1e-9 : 1e9);
    std::string out;
    db::append_json_real(out, value);
    ASSERT_EQ(out, dumped(Json(value))) << bits;
    // The shift grows from 0 to 63, so the numbers shrink from 64 bits to a single one and all
    // lengths of digits occur. Even k are written with the sign turned.
    const auto integer = static_cast<std::int64_t>(bits >> (k % 64));
    out.clear();
    db::append_json_integer(out, k % 2 ? integer : -integer);
    ASSERT_EQ(out, dumped(Json(k % 2 ? integer : -integer)));
  }
  std::string out;
  db::append_json_real(out, std::nan(""));
  EXPECT_EQ(out, "null");
}

// ---------------------------------------------------------------- through the IPC layer

// The customer list's pages, asked for one page that holds everyone.
const std::string kListCustomers =
    "-- needs: customers.view\nSELECT * FROM customers WHERE (name, id) > (?1, ?2) ORDER BY name, id LIMIT ?3\n";
// Two empty strings sort before any customer's name and id, so the page starts at the first one,
// and the limit is far above the roughly 9000 rows that the largest test stores.
const std::vector<std::string> kEveryone = {"", "", "1000000"};
const std::string kListUsers =
    "-- needs: users.view\n"
    "SELECT id, employee_id, name, role_id, is_super_admin, is_active, created_at, last_login FROM users "
    "ORDER BY created_at DESC\n";

// Each column reads the value list from its own offset and wraps around, so one row mixes kinds
// and, over all rows, each value passes through each of these columns. The names run from
// "Customer 1000" with four digits, which makes their text order the order of insertion.
void add_customers(db::Connection& c) {
  const auto values = awkward_values();
  db::Statement st(c, R"(INSERT INTO customers (id, name, phone, email, city, pan_number, loyalty_points,
                            photo_path, advance_balance, notes, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11))");
  for (std::size_t k = 0; k < values.size(); ++k) {
    st.reset();
    st.bind_text(1, "cus_" + std::to_string(k));
    st.bind_text(2, "Customer " + std::to_string(1000 + k));
    st.bind_text(3, std::to_string(9800000000 + k));
    bind(st, 4, values[k]);                                    // any kind, in a TEXT column
    bind(st, 5, values[(k + 7) % values.size()]);
    st.bind_text(6, k % 3 ? "ABCPD1234E" : "");
    bind(st, 7, values[(k + 29) % values.size()]);             // INTEGER affinity
    bind(st, 8, values[(k + 13) % values.size()]);
    bind(st, 9, values[(k + 41) % values.size()]);             // REAL affinity
    bind(st, 10, values[(k + 3) % values.size()]);
    st.bind_text(11, "2024-03-0" + std::to_string(k % 9 + 1) + "T10:15:00");
    st.run();
  }
}

class DbQueryAnswer : public test::BridgeTest {
 protected:
  const std::string token = "tok-owner";

  void SetUp() override {
    app->sessions.insert(token, "usr_1");
    app->db.with([](db::Connection& c) {
      c.exec(R"(INSERT INTO users (id, employee_id, name, pin_hash, role_id, is_super_admin, created_at)
                  VALUES ('usr_1', 'OWNER', 'Owner', '$2b$12$x', 'admin', 1, '2024-01-01T09:00:00'),
                         ('usr_2', 'C1', 'Cashier', '$2b$12$y', 'cashier', 0, '2024-02-01T09:00:00'))");
      add_customers(c);
    });
  }

  Json args(const std::string& tok, const std::string& sql = kListCustomers) const {
    return {{"token", tok}, {"query", sql}, {"paramsList", sql == kListCustomers ? Json(kEveryone) : Json::array()}};
  }
  // What the transports sent for this statement before: the document in its envelope.
  std::string old_envelope(const std::string& sql = kListCustomers) {
    // The statement has to be in the catalogue, because the entry found is used without a check.
    // Its own sql is what runs, as the reference for what db_query should answer.
    const auto found = db::find_in_catalogue(sql);
    return dumped(ipc::Result(app->db.with([&](db::Connection& c) { return db::run_query(c, found->sql, sql == kListCustomers ? kEveryone : std::vector<std::string>{}); }))
                      .envelope());
  }
};

TEST_F(DbQueryAnswer, TheDispatcherAnswersTheSameEnvelopeAsTheDocumentPath) {
  const std::string expected = old_envelope();
  ipc::Result r = call("db_query", args(token));
  ASSERT_TRUE(r.ok()) << r.error();
  // Without this check the comparisons below would also pass if the answer had been built as a
  // document.
  EXPECT_TRUE(r.is_raw());
  EXPECT_EQ(r.value(), Json::parse(expected)["value"]);  // the document, for in-process callers
  EXPECT_EQ(r.value().size(), awkward_values().size());
  EXPECT_EQ(r.envelope(), Json::parse(expected));
  // Comes last because envelope_text is called on the moved result, which should not be read
  // afterwards.
  EXPECT_EQ(std::move(r).envelope_text(), expected);
}

TEST_F(DbQueryAnswer, RefusalsAndFailuresAreTheSameTexts) {
  app->sessions.insert("tok-cashier", "usr_2");
  // The second case reads a table the owner may see, but its text is not a catalogue entry; the
  // third is an entry whose permission the cashier lacks. An error answer is not raw, and its keys
  // are sorted, with "error" before "ok".
  struct Case {
    Json args;
    std::string error;
  } cases[] = {
      {args("not-a-session"), "Unauthorized"},
      {args(token, "SELECT * FROM customers"), "Statement not allowed"},
      {args("tok-cashier", kListUsers), "PERMISSION_DENIED: Your role does not allow this."},
      {{{"token", token}, {"query", kListCustomers}, {"paramsList", {"too few"}}},
       "Wrong number of parameters passed to query. Got 1, needed 3"},
      {{{"token", token}, {"query", kListCustomers}}, "command db_query missing required key paramsList"},
  };
  for (auto& k : cases) {
    ipc::Result r = call("db_query", k.args);
    ASSERT_FALSE(r.ok()) << k.args.dump();
    EXPECT_FALSE(r.is_raw());
    EXPECT_EQ(r.error(), k.error);
    EXPECT_EQ(std::move(r).envelope_text(), dumped(Json{{"ok", false}, {"error", k.error}}));
  }
  // Stopped near the end of the rows (the engine's steps counted on a first run): the
  // engine's text, and no part of the rows.
  struct Steps {
    long seen = 0, stop_at = -1;
  } steps;
  const auto watch = [&] {
    app->db.with([&](db::Connection& c) {
      // With an interval of 1 SQLite calls this for each step of its engine, and a result other
      // than 0 interrupts the statement. While stop_at is -1 the count never meets it, so the
      // first run just counts.
      sqlite3_progress_handler(c.handle(), 1, [](void* p) {
        auto* s = static_cast<Steps*>(p);
        return ++s->seen == s->stop_at ? 1 : 0;
      }, &steps);
    });
  };
  watch();
  ASSERT_TRUE(call("db_query", args(token)).ok());
  ASSERT_GT(steps.seen, 100);
  // The second run repeats the same steps, so with 5000 counted it would stop at 4980, when most
  // rows are already written. The counter has to go back to 0 first.
  steps.stop_at = steps.seen - 20;
  steps.seen = 0;
  ipc::Result r = call("db_query", args(token));
  // The handler points at a local variable, so it is taken off before that goes away and before
  // the last call, which shows that the connection still works.
  app->db.with([](db::Connection& c) { sqlite3_progress_handler(c.handle(), 0, nullptr, nullptr); });
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "interrupted");
  EXPECT_EQ(std::move(r).envelope_text(), R"({"error":"interrupted","ok":false})");
  EXPECT_FALSE(app->db.poisoned());
  EXPECT_TRUE(call("db_query", args(token)).ok());
}

TEST_F(DbQueryAnswer, TheBridgeSendsTheAnswerByteForByte) {
  // Enough customers for an answer of several blocks.
  app->db.with([](db::Connection& c) {
    // 7919 and 9000 share no factor, so i * 7919 % 9000 gives each number from 0 to 8999 once: the
    // names are all different but not in the order of insertion, and the query really has to sort
    // them.
    c.exec(R"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9000)
              INSERT INTO customers (id, name, phone, notes, advance_balance, created_at)
              SELECT 'bulk_' || i, 'Bulk ' || (i * 7919 % 9000), '98' || (10000000 + i),
                     printf('%.*c', 300, 'n') || char(9) || '"₹"', i / 8.0, '2024-05-01T10:00:00' FROM n)");
  });
  start();
  const std::string expected = old_envelope();
  // Guards the test's purpose: a shorter answer could fit into fewer blocks and would not show
  // that they are joined correctly on the way out.
  ASSERT_GT(expected.size(), 3 * db::kJsonBlockSize);
  auto reply = exchange(keyed_post("/ipc/db_query", args(token).dump()));
  EXPECT_EQ(reply.status, "200 OK");
  EXPECT_EQ(reply.body, expected);
  // The length must be the sum over all blocks, counted in bytes and not in characters, since the
  // notes contain ₹.
  EXPECT_NE(std::find(reply.header_lines.begin(), reply.header_lines.end(),
                      "Content-Length: " + std::to_string(expected.size())),
            reply.header_lines.end());
  reply = exchange(keyed_post("/ipc/db_query", args("not-a-session").dump()));
  EXPECT_EQ(reply.body, R"({"error":"Unauthorized","ok":false})");
  // Other answers keep their form.
  EXPECT_EQ(exchange(keyed_post("/ipc/greet", R"({"name":"Asha"})")).body, dumped(call("greet", {{"name", "Asha"}}).envelope()));
}

TEST(ResultText, AnswersWrittenAsTextAndAsDocumentsTravelAlike) {
  ipc::RawJson raw;
  // A new RawJson already has one block, so back() can be appended to at once.
  raw.blocks().back() += R"([{"a":1,"b":"x\"y"}])";
  ipc::Result r(std::move(raw));
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.value(), Json::parse(R"([{"a":1,"b":"x\"y"}])"));
  EXPECT_EQ(r.envelope(), (Json{{"ok", true}, {"value", Json::parse(R"([{"a":1,"b":"x\"y"}])")}}));
  // Works on a copy, because r is still needed for the next line.
  EXPECT_EQ(ipc::Result(r).envelope_blocks(), std::vector<std::string>{R"({"ok":true,"value":[{"a":1,"b":"x\"y"}]})"});
  EXPECT_EQ(std::move(r).envelope_text(), R"({"ok":true,"value":[{"a":1,"b":"x\"y"}]})");
  ipc::RawJson pieces;
  pieces.blocks().back() += "[1,";
  pieces.blocks().push_back("2]");
  EXPECT_EQ(pieces.json(), "[1,2]");
  // The opening of the envelope joins the first block and the closing brace the last one; the cut
  // between the two pieces stays where it was.
  EXPECT_EQ(ipc::Result(pieces).envelope_blocks(), (std::vector<std::string>{R"({"ok":true,"value":[1,)", "2]}"}));
  EXPECT_EQ(ipc::Result(pieces).envelope_text(), R"({"ok":true,"value":[1,2]})");
  EXPECT_EQ(ipc::Result(Json{{"b", 2}}).envelope_blocks(), std::vector<std::string>{R"({"ok":true,"value":{"b":2}})"});
  // In a document an invalid byte becomes the replacement character when dumped. That differs from
  // a text read from the database, which is emptied as a whole.
  EXPECT_EQ(ipc::Result(Json{{"b", 2}, {"a", "\xC3"}}).envelope_text(), R"({"ok":true,"value":{"a":"�","b":2}})");
  EXPECT_EQ(ipc::Result(nullptr).envelope_text(), R"({"ok":true,"value":null})");
  EXPECT_EQ(ipc::Result::fail("no \"way\"").envelope_text(), R"({"error":"no \"way\"","ok":false})");
}

}  // namespace
