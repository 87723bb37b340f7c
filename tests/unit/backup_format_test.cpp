/*
 * Tests the layers of the backup format one by one: the sealed stream that encrypts in chunks, the
 * archive that travels inside it, and the small text helpers. Small helpers connect the stream
 * classes to byte vectors in memory, so a test can seal, damage and reopen a file without a disk.
 * The archive tests build their input by hand where the real writer would refuse it, and unpack it
 * into temporary folders.
 */
#include <cstring>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "backup/archive.hpp"
#include "backup/backup_commands.hpp"
#include "backup/messages.hpp"
#include "backup/sealed_stream.hpp"
#include "backup_support.hpp"

using namespace orv;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes seal(const Bytes& plain, const std::string& password, const backup::SealSettings& settings = test::fast_sealing()) {
  Bytes out;
  backup::SealWriter w([&](const std::uint8_t* d, std::size_t n) { out.insert(out.end(), d, d + n); }, password,
                       settings);
  // Uneven pieces, so chunk edges fall inside writes.
  for (std::size_t at = 0; at < plain.size(); at += 1000) {
    w.write(plain.data() + at, std::min<std::size_t>(1000, plain.size() - at));
  }
  // `out` is complete only after this call.
  w.finish();
  return out;
}

backup::ByteSource source_of(const Bytes& bytes) {
  // The position is shared, so copies of the returned function read on from the same place. The
  // bytes are held by reference and have to outlive the source.
  auto at = std::make_shared<std::size_t>(0);
  return [&bytes, at](std::uint8_t* d, std::size_t n) {
    const std::size_t take = std::min(n, bytes.size() - *at);
    // At the end of the input nothing is copied and 0 is returned, which tells the reader that no
    // more will come. An empty vector may have a null data pointer, so memcpy is skipped for it.
    if (take > 0) std::memcpy(d, bytes.data() + *at, take);
    *at += take;
    return take;
  };
}

Bytes unseal(const Bytes& sealed, const std::string& password) {
  backup::SealReader r(source_of(sealed), password);
  Bytes out(8192);
  Bytes all;
  // Only the first n bytes of the buffer belong to this read; the rest is left from an earlier
  // one.
  for (std::size_t n; (n = r.read(out.data(), out.size())) > 0;) all.insert(all.end(), out.begin(), out.begin() + n);
  // Asked after read has returned 0, so that a file with something behind its final chunk does not
  // count as whole.
  r.expect_end();
  return all;
}

// The failure text, or "" when the file opened.
std::string failure(const Bytes& sealed, const std::string& password) {
  // Only BackupFileError becomes a text. Any other exception gets out and fails the test, so
  // damage has to be reported as that type.
  try {
    unseal(sealed, password);
    return "";
  } catch (const backup::BackupFileError& e) {
    return e.what();
  }
}

Bytes pattern(std::size_t size) {
  Bytes b(size);
  // i * 31 alone would repeat every 256 bytes and make all 4096-byte chunks alike. The i / 7 part
  // prevents that: byte 0 is 0 and byte 4096 is 73, so chunks in the wrong order would show.
  for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(i * 31 + i / 7);
  return b;
}

TEST(SealedStream, RoundTripsAtEveryChunkEdge) {
  for (const std::size_t size : {0u, 1u, 4095u, 4096u, 4097u, 3u * 4096u, 20000u}) {
    const auto plain = pattern(size);
    const auto sealed = seal(plain, "gold-1234");
    EXPECT_EQ(unseal(sealed, "gold-1234"), plain) << size;
    // Rounds up: 4096 bytes make one chunk and 4097 make two. Each chunk grows by 17 bytes when
    // sealed, so 4097 bytes become the header plus 4097 + 34.
    const std::size_t chunks = size == 0 ? 1 : (size + 4095) / 4096;  // the final chunk is never empty but for nothing
    EXPECT_EQ(sealed.size(), backup::kHeaderSize + size + chunks * 17) << size;
  }
}

TEST(SealedStream, TheHeaderRecordsTheKeyDerivationCostAndASaltOfItsOwn) {
  // Both files have the same empty content, password and settings, so a difference between them
  // comes from what is drawn at random for each file.
  const auto a = seal({}, "pw12", {3, std::size_t{9} << 20, 8192});
  const auto b = seal({}, "pw12", {3, std::size_t{9} << 20, 8192});
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(std::string(a.begin(), a.begin() + 8), "ORVENBAK");
  // The header's numbers have their low byte first. The chunk size 8192 is 0x2000, so byte 13
  // holds 0x20; the memlimit 9 << 20 is 0x900000, so byte 26 holds 0x90.
  EXPECT_EQ(a[8] | a[9] << 8, 1);
  EXPECT_EQ(a[10], 2);                                    // Argon2id
  EXPECT_EQ(a[12] | a[13] << 8 | a[14] << 16, 8192);      // chunk size
  EXPECT_EQ(a[16], 3);                                    // opslimit
  EXPECT_EQ(a[24] | a[25] << 8 | a[26] << 16, 9 << 20);   // memlimit
  EXPECT_NE(Bytes(a.begin() + 32, a.begin() + 48), Bytes(b.begin() + 32, b.begin() + 48)) << "salt";
  EXPECT_NE(a, b);
  EXPECT_EQ(unseal(a, "pw12"), Bytes{});  // the reader takes the cost from the header
}

TEST(SealedStream, EveryDamageIsCaughtWithAClearText) {
  const auto plain = pattern(20000);  // four full chunks and a short final one
  const auto good = seal(plain, "right-pw");
  // The size of a full chunk once sealed, used to cut exactly between two chunks.
  const std::size_t chunk = 4096 + 17;
  // Works on a copy of the good file, so each case has a single fault. The value has to differ
  // from the one already there, which flipped below ensures by itself.
  auto changed = [&](std::size_t at, std::uint8_t value) {
    auto b = good;
    b[at] = value;
    return b;
  };
  auto flipped = [&](std::size_t at) { return changed(at, good[at] ^ 0x01); };
  auto cut = [&](std::size_t size) { return Bytes(good.begin(), good.begin() + size); };
  Bytes longer = good;
  longer.push_back(0);

  // The texts follow from how far the reader gets. A change to the salt, the key cost or the first
  // chunk looks just like a wrong password, because the first chunk does not open. Damage further
  // on is named as damage, since the password has by then opened a chunk. Header values that
  // cannot be right are refused as damage: setting byte 31, the top byte of the memlimit, asks for
  // 2^56 bytes more.
  const struct {
    const char* what;
    Bytes file;
    std::string password;
    std::string text;
  } cases[] = {
      {"wrong password", good, "wrong-pw", backup::msg::kWrongPassword},
      {"empty file", {}, "right-pw", backup::msg::kNotABackup},
      {"another kind of file", Bytes{'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0}, "right-pw", backup::msg::kNotABackup},
      {"header only", cut(backup::kHeaderSize), "right-pw", backup::msg::kDamaged},
      {"cut inside the header", cut(40), "right-pw", backup::msg::kDamaged},
      {"cut at a chunk edge", cut(backup::kHeaderSize + 2 * chunk), "right-pw", backup::msg::kDamaged},
      {"cut in the middle", cut(good.size() / 2), "right-pw", backup::msg::kDamaged},
      {"last byte missing", cut(good.size() - 1), "right-pw", backup::msg::kDamaged},
      {"bytes after the end", longer, "right-pw", backup::msg::kDamaged},
      {"flipped byte in the middle", flipped(good.size() / 2), "right-pw", backup::msg::kDamaged},
      {"flipped byte in the last chunk", flipped(good.size() - 3), "right-pw", backup::msg::kDamaged},
      {"flipped byte in the first chunk", flipped(backup::kHeaderSize + 5), "right-pw", backup::msg::kWrongPassword},
      {"changed magic", changed(0, 'X'), "right-pw", backup::msg::kNotABackup},
      {"newer format", changed(8, 2), "right-pw", fmt::format(backup::msg::kNewerFormat, 2)},
      {"format 0", changed(8, 0), "right-pw", backup::msg::kDamaged},
      {"other key derivation", changed(10, 1), "right-pw", backup::msg::kDamaged},
      {"changed reserved byte", changed(11, 1), "right-pw", backup::msg::kDamaged},
      {"changed chunk size", changed(12, 1), "right-pw", backup::msg::kWrongPassword},
      {"changed opslimit", changed(16, 2), "right-pw", backup::msg::kWrongPassword},
      {"memlimit beyond reason", changed(31, 1), "right-pw", backup::msg::kDamaged},
      {"opslimit zero", changed(16, 0), "right-pw", backup::msg::kDamaged},
      {"changed salt", flipped(40), "right-pw", backup::msg::kWrongPassword},
      {"changed stream header", flipped(60), "right-pw", backup::msg::kWrongPassword},
  };
  for (const auto& c : cases) EXPECT_EQ(failure(c.file, c.password), c.text) << c.what;
  // The control: the untouched file opens, so each failure above comes from its own change.
  EXPECT_EQ(failure(good, "right-pw"), "");
}

// ---------------------------------------------------------------- archive

void put(Bytes& b, std::uint64_t v, int n) {
  // Low byte first: put(b, 300, 2) appends 44 and then 1.
  for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Writes the format by hand because ArchiveWriter throws on unsafe names. After the 8-byte magic,
// each entry is 'F', a 2-byte name length, the name, an 8-byte content length and the content; 'E'
// closes the archive. An entry "photos/a" with content "1" takes 1 + 2 + 8 + 8 + 1 = 20 bytes.
// Without `end` it looks like an archive that was cut short.
Bytes archive_of(const std::vector<std::pair<std::string, std::string>>& entries, bool end = true) {
  Bytes b{'O', 'R', 'V', 'A', 'R', 'C', '0', '1'};
  for (const auto& [name, content] : entries) {
    b.push_back('F');
    put(b, name.size(), 2);
    b.insert(b.end(), name.begin(), name.end());
    put(b, content.size(), 8);
    b.insert(b.end(), content.begin(), content.end());
  }
  if (end) b.push_back('E');
  return b;
}

TEST(Archive, OnlySafeRelativeNamesPass) {
  // Dots are refused only where "." or ".." is a whole part of the path, so ".hidden" and "..x"
  // pass.
  for (const char* ok : {"orvenil.db", "photos/items/ring-1.webp", "photos/a b/ç.jpg", "photos/.hidden", "photos/..x"}) {
    EXPECT_TRUE(backup::safe_relative_path(ok)) << ok;
  }
  // Besides paths that climb or start at the root, this covers empty parts, a slash at the end,
  // backslashes and line feeds.
  for (const char* bad : {"", "/etc/passwd", "../x", "photos/../../x", "photos/./a", "photos//a", "photos/",
                          "photos\\..\\x", "photos/a\nb", "photos/..", "."}) {
    EXPECT_FALSE(backup::safe_relative_path(bad)) << bad;
  }
}

TEST(Archive, WriterAndUnpackerAgree) {
  test::TempDir dir;
  Bytes plain;
  backup::ArchiveWriter w([&](const std::uint8_t* d, std::size_t n) { plain.insert(plain.end(), d, d + n); });
  test::write_text(dir.path() / "src.db", "database bytes");
  w.add_file("orvenil.db", dir.path() / "src.db");
  w.add_bytes("photos/items/a.webp", {1, 2, 3});
  w.add_bytes("photos/empty", {});
  w.finish();
  // The name is checked in the writer too, so an archive that its own reader would refuse is not
  // made in the first place.
  EXPECT_THROW(w.add_bytes("../escape", {1}), std::invalid_argument);

  const auto dest = dir.path() / "out";
  std::filesystem::create_directory(dest);
  const auto names = backup::unpack_archive(source_of(plain), dest, [](std::string_view) { return true; });
  // The names come in the order of the archive, not sorted.
  EXPECT_EQ(names, (std::vector<std::string>{"orvenil.db", "photos/items/a.webp", "photos/empty"}));
  // The archive has no entries for folders: photos and photos/items are made on the way to their
  // files. A file with no content is still created.
  EXPECT_EQ(test::folder_contents(dest), (std::map<std::string, std::string>{
                                             {"orvenil.db", "database bytes"},
                                             {"photos", "<folder>"},
                                             {"photos/empty", ""},
                                             {"photos/items", "<folder>"},
                                             {"photos/items/a.webp", "\x01\x02\x03"}}));
}

TEST(Archive, UnpackingRefusesNamesThatLeaveTheFolderAndBrokenArchives) {
  const struct {
    const char* what;
    Bytes archive;
  } cases[] = {
      {"parent folder", archive_of({{"../outside", "x"}})},
      {"parent inside photos", archive_of({{"photos/../../outside", "x"}})},
      {"absolute", archive_of({{"/tmp/outside", "x"}})},
      {"not asked for", archive_of({{"other/file", "x"}})},
      {"twice", archive_of({{"photos/a", "1"}, {"photos/a", "2"}})},
      {"no end", archive_of({{"photos/a", "1"}}, false)},
      {"unknown entry", Bytes{'O', 'R', 'V', 'A', 'R', 'C', '0', '1', 'Z'}},
      {"wrong magic", Bytes{'O', 'R', 'V', 'A', 'R', 'C', '0', '2', 'E'}},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    // Two levels deep, so that a name climbing one folder up from `out` would land in `in`, still
    // inside the temporary folder, where the checks below can find it.
    const auto dest = dir.path() / "in" / "out";
    std::filesystem::create_directories(dest);
    // The filter lets through whatever starts with "photos/", and "photos/../../outside" does.
    // That case therefore has to be stopped by the check of the name itself.
    EXPECT_THROW(backup::unpack_archive(source_of(c.archive), dest,
                                        [](std::string_view n) { return n.rfind("photos/", 0) == 0; }),
                 backup::BackupFileError)
        << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "in" / "outside")) << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "outside")) << c.what;
  }
}

TEST(BackupTexts, SizesAndPasswordLength) {
  // Units go in steps of 1000 with one decimal. The unit is chosen with rounding in mind: 999,949
  // gives 999.9 KB, but 999,960 would round to 1000.0 KB and so becomes 1.0 MB.
  const std::pair<std::uint64_t, const char*> sizes[] = {
      {0, "0 bytes"},          {1, "1 byte"},           {999, "999 bytes"},   {1000, "1.0 KB"},
      {14'200, "14.2 KB"},     {999'949, "999.9 KB"},   {999'960, "1.0 MB"},  {1'400'000, "1.4 MB"},
      {2'049'999'999, "2.0 GB"}, {5'000'000'000'000, "5.0 TB"}};
  for (const auto& [bytes, text] : sizes) EXPECT_EQ(backup::human_size(bytes), text) << bytes;
  EXPECT_EQ(backup::character_count("abcd"), 4u);
  EXPECT_EQ(backup::character_count("äöü"), 3u);
  // Each of these signs takes three bytes in UTF-8, so 12 bytes count as four characters, enough
  // for a password.
  EXPECT_EQ(backup::character_count("₹₹₹₹"), 4u);
}

}  // namespace
