/*
 * Checks the scanner's text and pairing helpers without starting a server: cleaning of outside
 * text, the desktop's display name, the pairing code and its file, and the choice of addresses to
 * offer a phone. Most tests walk a table of inputs and expected results. The parts share rules:
 * desktop names get the same trimming and 40-character cut as other cleaned text, and hosts are
 * listed in the order of their ranks. Each case that touches the disk has its own temporary
 * folder, so no code carries over to the next.
 */
#include <arpa/inet.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>
#include <sstream>

#include <gtest/gtest.h>

#include "devices/scanner/desktop_name.hpp"
#include "devices/scanner/pairing_code.hpp"
#include "devices/scanner/pairing_hosts.hpp"
#include "devices/scanner/text.hpp"
#include "support.hpp"

using namespace orv;
using namespace orv::devices::scanner;

namespace {

// Stricter than is_pairing_code(), which also takes capitals and letters past f: a generated code
// is eight lower-case hexadecimal digits.
bool is_new_code(const std::string& code) {
  return code.size() == 8 &&
         std::all_of(code.begin(), code.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Control characters are removed, not replaced by a space, so a tab between two words joins them.
// The literal before "Desk" is split because D and e are hexadecimal digits and would otherwise be
// read as part of the \x80 escape.
TEST(ScannerText, CleaningOutsideText) {
  struct Case {
    std::string in;
    // Counted in characters: with a limit of 10, the eight characters up to and including the
    // space leave room for two x, although they take 13 bytes. The cut comes before the last trim,
    // so 39 letters and two spaces are cut to 40 characters and end up as 39.
    std::size_t max;
    std::string out;
  } cases[] = {
      {"  Ravi's Phone  ", 40, "Ravi's Phone"},
      {"Ra\x07vi\x1f\x7f's\tPhone", 40, "Ravi'sPhone"},
      {"Shop\xc2\x85\xc2\x9f Desk", 40, "Shop Desk"},            // C1 controls U+0085, U+009F
      {"\xc2\xa0\xe3\x80\x80" "Desk" "\xe2\x80\x83", 40, "Desk"},  // no-break, ideographic and em spaces
      {std::string(45, 'a'), 40, std::string(40, 'a')},
      {"ŁÓDŹ-ŽŘ " + std::string(40, 'x'), 10, "ŁÓDŹ-ŽŘ xx"},    // characters, not bytes
      {"📱📱📱", 2, "📱📱"},
      {std::string(39, 'a') + "  tail", 40, std::string(39, 'a')},  // cut first, then trimmed
      {"\x01\x02\x03", 40, ""},
      {"", 40, ""},
      {"ok\xff", 40, "ok\xef\xbf\xbd"},                              // a bad byte becomes U+FFFD
      {"\xed\xa0\x80x", 40, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdx"},  // no surrogates
  };
  for (const auto& c : cases) EXPECT_EQ(clean_text(c.in, c.max), c.out) << c.in;
}

// Each byte of a bad sequence gets its own U+FFFD: the two bytes of a cut-off character give two,
// and the four bytes of a value past the Unicode range give four. The no-break space is two bytes
// long and must be trimmed as a whole.
TEST(ScannerText, Utf8AndTrimming) {
  EXPECT_EQ(valid_utf8("plain ₹ text"), "plain ₹ text");
  EXPECT_EQ(valid_utf8("\xc0\xaf"), "\xef\xbf\xbd\xef\xbf\xbd");  // overlong
  EXPECT_EQ(valid_utf8("\xe2\x82"), "\xef\xbf\xbd\xef\xbf\xbd");  // cut short
  EXPECT_EQ(valid_utf8("\xf4\x90\x80\x80"), "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");  // past U+10FFFF
  EXPECT_EQ(trim_blanks(" \t\r\n x y \n"), "x y");
  EXPECT_EQ(trim_blanks("\xc2\xa0"), "");
}

TEST(ScannerText, DesktopName) {
  using Env = std::map<std::string, std::string>;
  // The order is COMPUTERNAME, HOSTNAME, the system's host name, then the fixed name. A
  // COMPUTERNAME that is set but cleans to nothing goes straight to the fixed name, although the
  // host callback would have given "system".
  struct Case {
    Env env;
    std::optional<std::string> host;
    std::string name;
  } cases[] = {
      {{{"COMPUTERNAME", "COUNTER-PC"}, {"HOSTNAME", "other"}}, "system", "COUNTER-PC"},
      {{{"HOSTNAME", " shop-desk\n"}}, "system", "shop-desk"},
      {{}, "tally-box", "tally-box"},
      {{}, std::nullopt, "Orvenil Desktop"},
      {{{"COMPUTERNAME", "\x01\x02  "}}, "system", "Orvenil Desktop"},
      {{{"COMPUTERNAME", std::string(50, 'N')}}, std::nullopt, std::string(40, 'N')},
  };
  for (const auto& c : cases) {
    // Looks names up in the case's own map, so the environment of the machine running the tests
    // has no effect. An unset name gives nothing, which differs from an empty value.
    auto env = [&](const char* name) -> std::optional<std::string> {
      auto it = c.env.find(name);
      return it == c.env.end() ? std::nullopt : std::optional(it->second);
    };
    EXPECT_EQ(desktop_name(env, [&] { return c.host; }), c.name);
  }
}

TEST(ScannerPairingCode, Rules) {
  for (const char* good : {"Ab12Cd34", "abcdefgh", "12345678", "ZZZZZZZZ"}) EXPECT_TRUE(is_pairing_code(good)) << good;
  // Length is counted in bytes: the code ending in é has nine. The one ending in a line break has
  // eight, so only the check of its characters turns it down.
  for (const char* bad : {"Ab12Cd3", "Ab12Cd345", "Ab12-d34", "Ab12 d34", "Ab12Cd3é", "", "ab12cd3\n"}) {
    EXPECT_FALSE(is_pairing_code(bad)) << bad;
  }
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    const auto code = new_pairing_code();
    EXPECT_TRUE(is_new_code(code)) << code;
    seen.insert(code);
  }
  // Asks only for two different codes among the twenty, enough to catch a constant without failing
  // on a chance repeat.
  EXPECT_GT(seen.size(), 1u);
}

// Reads in binary so that line breaks and stray bytes compare exactly as stored.
std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Blanks around a valid code are forgiven on reading, but the file is not rewritten without them.
// Anything else, including an empty or absent file, gives a new code that is stored without a line
// break.
TEST(ScannerPairingCode, TheFileIsKeptOrReplaced) {
  struct Case {
    std::optional<std::string> file;  // nothing: no file
    std::optional<std::string> kept;  // nothing: a new code replaces it
  } cases[] = {
      {"Ab12Cd34", "Ab12Cd34"},
      {"Ab12Cd34\n", "Ab12Cd34"},
      {"  Ab12Cd34 \r\n", "Ab12Cd34"},
      {"Ab12Cd34x", std::nullopt},
      {"Ab12-d34", std::nullopt},
      {"Ab12 Cd34", std::nullopt},
      {"", std::nullopt},
      {std::string("Ab12Cd3\xff", 8), std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.value_or("(no file)"));
    test::TempDir dir;
    const auto file = dir.path() / "mobile_pairing_token";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before it is loaded.
    if (c.file) std::ofstream(file, std::ios::binary) << *c.file;
    const auto loaded = load_or_create_pairing_code(dir.path());
    EXPECT_FALSE(loaded.warning);
    if (c.kept) {
      EXPECT_EQ(loaded.code, *c.kept);
      EXPECT_EQ(slurp(file), *c.file);  // left as it was
    } else {
      EXPECT_TRUE(is_new_code(loaded.code)) << loaded.code;
      EXPECT_EQ(slurp(file), loaded.code);
      struct stat st {};
      ASSERT_EQ(::stat(file.c_str(), &st), 0);
      // The mask drops the file type bits; what remains must be read and write for the owner
      // alone.
      EXPECT_EQ(st.st_mode & 0777, 0600u);
      EXPECT_EQ(load_or_create_pairing_code(dir.path()).code, loaded.code);  // and kept from now on
    }
  }
}

TEST(ScannerPairingCode, AFileThatCannotBeWrittenLeavesTheCodeInMemoryWithAWarning) {
  test::TempDir dir;
  const auto not_a_folder = dir.path() / "data";
  // A regular file in the folder's place makes the write fail even for root, which a folder
  // without write permission would not.
  std::ofstream(not_a_folder) << "a file where the folder should be";
  const auto loaded = load_or_create_pairing_code(not_a_folder);
  EXPECT_TRUE(is_pairing_code(loaded.code));
  EXPECT_EQ(loaded.warning, "⚠️ Could not persist mobile pairing code: Not a directory");
}

// The new code is written to a second file, which is then renamed over the old one, so a failed
// write cannot damage the code in use. The two blocked cases make each of these steps fail in
// turn.
TEST(ScannerPairingCode, SavingReplacesTheFileWhole) {
  struct Case {
    const char* name;
    bool new_name_blocked;  // a folder where the new file would be written
    bool target_blocked;    // a folder where the file itself is
    std::optional<std::string> error;
  } cases[] = {
      {"replaces the old code", false, false, std::nullopt},
      {"cannot write the new file", true, false, "Is a directory"},
      {"cannot rename over the old file", false, true, "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const auto file = dir.path() / "mobile_pairing_token";
    if (c.target_blocked) {
      std::filesystem::create_directory(file);
    } else {
      std::ofstream(file, std::ios::binary) << "Ab12Cd34";
    }
    if (c.new_name_blocked) std::filesystem::create_directory(dir.path() / "mobile_pairing_token.new");
    const auto error = save_pairing_code(dir.path(), "Zz98Yy76");
    EXPECT_EQ(error, c.error);
    if (!c.error) {
      EXPECT_EQ(slurp(file), "Zz98Yy76");
      struct stat st {};
      ASSERT_EQ(::stat(file.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0600u);
      EXPECT_EQ(load_or_create_pairing_code(dir.path()).code, "Zz98Yy76");
    } else if (!c.target_blocked) {
      EXPECT_EQ(slurp(file), "Ab12Cd34");  // the old code stays
    }
    // Nothing is left beside it.
    std::vector<std::string> names;
    // Directory order is unspecified, so the names are sorted before comparing.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    // Here the .new entry is the folder the test made, and it must survive. When the rename fails
    // instead, the .new file already written has to be removed.
    if (c.new_name_blocked) {
      EXPECT_EQ(names, (std::vector<std::string>{"mobile_pairing_token", "mobile_pairing_token.new"}));
    } else {
      EXPECT_EQ(names, std::vector<std::string>{"mobile_pairing_token"});
    }
  }
}

TEST(ScannerPairingHosts, Ranks) {
  struct Case {
    const char* address;
    int rank;
  } cases[] = {
      {"192.168.42.7", 0}, {"192.168.43.1", 0}, {"192.168.137.1", 0}, {"172.20.10.2", 0},  {"192.168.1.20", 1},
      {"192.168.0.1", 1},  {"192.168.138.1", 1}, {"10.0.0.5", 2},     {"10.255.1.1", 2},   {"172.16.0.1", 3},
      {"172.31.255.255", 3}, {"172.20.11.1", 3}, {"172.15.0.1", 4},   {"172.32.0.1", 4},   {"100.64.0.1", 4},
      {"8.8.8.8", 4},
  };
  for (const auto& c : cases) {
    in_addr a{};
    ASSERT_EQ(::inet_pton(AF_INET, c.address, &a), 1);
    EXPECT_EQ(host_rank(ntohl(a.s_addr)), c.rank) << c.address;
  }
}

TEST(ScannerPairingHosts, BestFirstWithoutUnreachableOnes) {
  using A = platform::InterfaceAddress;
  struct Case {
    std::vector<A> in;
    std::vector<std::string> out;
  } cases[] = {
      {{{"eth0", "10.0.0.5"}, {"wlan0", "192.168.1.20"}, {"ap0", "192.168.137.1"}},
       {"192.168.137.1", "192.168.1.20", "10.0.0.5"}},
      {{{"lo", "127.0.0.1"}, {"lo", "::1"}, {"x", "127.5.5.5"}, {"eth0", "169.254.3.4"}, {"eth0", "0.0.0.0"},
        {"eth0", "fe80::1"}, {"wlan0", "2001:db8::5"}},
       {}},
      {{{"utun0", "10.1.1.1"}, {"awdl0", "10.1.1.2"}, {"llw0", "10.1.1.3"}, {"gif0", "10.1.1.4"}, {"stf0", "10.1.1.5"},
        {"anpi0", "10.1.1.6"}, {"en0", "10.1.1.7"}},
       {"10.1.1.7"}},
      // Equal ranks keep the system's order; an address seen twice counts once.
      {{{"a", "10.0.0.9"}, {"b", "10.0.0.1"}, {"c", "10.0.0.9"}, {"d", "172.20.10.3"}, {"e", "10.0.0.5"}},
       {"172.20.10.3", "10.0.0.9", "10.0.0.1", "10.0.0.5"}},
      {{{"docker0", "172.17.0.1"}, {"eth0", "203.0.113.9"}, {"wlan0", "192.168.43.100"}},
       {"192.168.43.100", "172.17.0.1", "203.0.113.9"}},
      {{{"eth0", "not an address"}, {"eth0", "10.0.0"}}, {}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pairing_hosts(c.in), c.out);
  }
}

}  // namespace
