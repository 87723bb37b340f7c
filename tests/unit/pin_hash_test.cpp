/*
 * Checks PIN hashing through what a caller can observe, namely the bcrypt prefix, the length, a
 * fresh salt for each hash and which PINs verify, and then the rules for employee ids, PINs and
 * names at the edges of their allowed lengths and characters.
 */
#include <gtest/gtest.h>

#include "auth/pin_hash.hpp"
#include "auth/rules.hpp"

using namespace orv::auth;

namespace {

TEST(PinHash, Bcrypt2bCost12WithAFreshSalt) {
  const std::string a = hash_pin("4321"), b = hash_pin("4321");
  EXPECT_EQ(a.substr(0, 7), "$2b$12$");
  EXPECT_EQ(a.size(), 60u);
  EXPECT_NE(a, b);  // the salt differs
  EXPECT_TRUE(verify_pin("4321", a));
  EXPECT_TRUE(verify_pin("4321", b));

  for (const char* wrong : {"4322", "4321 ", " 4321", "", "43210"}) EXPECT_FALSE(verify_pin(wrong, a)) << wrong;
  // The explicit length keeps the zero byte. A comparison that stopped at it would see "4321" and
  // accept the PIN.
  EXPECT_FALSE(verify_pin(std::string("4321\0", 5), a));

  // The older prefixes of the same hash verify too; damaged hashes never do.
  for (const char* prefix : {"$2a$", "$2y$"}) EXPECT_TRUE(verify_pin("4321", prefix + a.substr(4))) << prefix;
  // The last two keep the rest of a real hash. One names another scheme; the other claims cost 04
  // for a digest made at cost 12.
  for (const std::string& bad : {std::string(), std::string("plain"), a.substr(0, 59), "$1$" + a.substr(3),
                                 "$2b$04$" + a.substr(7)}) {
    EXPECT_FALSE(verify_pin("4321", bad)) << bad;
  }
}

TEST(Rules, EmployeeIdPinAndName) {
  EXPECT_EQ(trim_spaces("  A-1_b  "), "A-1_b");
  // The last id has 26 letters and 6 digits, 32 characters, the longest accepted here; the refused
  // list has the same with one more.
  for (const char* ok : {"A", "A-1_b", "ADMIN", "emp_042", "abcdefghijklmnopqrstuvwxyz012345"}) {
    EXPECT_TRUE(valid_employee_id(ok)) << ok;
  }
  for (const char* bad : {"", "A.1", "A 1", "abcdefghijklmnopqrstuvwxyz0123456", "Ä1", "a/b"}) {
    EXPECT_FALSE(valid_employee_id(bad)) << bad;
  }
  for (const char* ok : {"1234", "12345678", "0000"}) EXPECT_TRUE(valid_pin(ok)) << ok;
  // The last entry is four Arabic-Indic digits: only ASCII digits count.
  for (const char* bad : {"123", "123456789", "12a4", "12 4", "", "١٢٣٤"}) EXPECT_FALSE(valid_pin(bad)) << bad;
  EXPECT_TRUE(valid_name("Asha"));
  EXPECT_TRUE(valid_name(std::string(60, 'x')));
  EXPECT_FALSE(valid_name(std::string(61, 'x')));
  // The limit counts bytes: the first letter takes 3 in UTF-8, so 59 characters make 3 + 58 = 61.
  EXPECT_FALSE(valid_name("अ" + std::string(58, 'x')));  // 61 bytes
  EXPECT_FALSE(valid_name(""));
}

}  // namespace
