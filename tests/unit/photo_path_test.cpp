/*
 * Sets up a temporary photos folder holding real files, links that stay inside and links that lead
 * out, then checks which names resolve_photo turns into a canonical path and which give nullopt.
 * PhotoPath builds that tree in SetUp before each of its tests, with a database file beside the
 * photos folder as the thing that must not be reachable. The remaining tests need no files: they
 * check percent_decode on encoded text and is_openable_url on addresses by scheme and form.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "platform/opener.hpp"
#include "shell/photo_path.hpp"
#include "support.hpp"

namespace fs = std::filesystem;
using orv::shell::percent_decode;
using orv::shell::resolve_photo;

namespace {

class PhotoPath : public ::testing::Test {
 protected:
  orv::test::TempDir dir;
  // Built from dir, so it must stay declared below it: members are initialised in declaration
  // order.
  fs::path photos = dir.path() / "photos";

  void SetUp() override {
    fs::create_directories(photos / "items" / "2026");
    std::ofstream(photos / "items" / "ring.jpg") << "jpg";
    std::ofstream(photos / "items" / "2026" / "chain one.png") << "png";
    std::ofstream(dir.path() / "orvenil.db") << "db";
    // The target exists, so a refusal comes from where the link leads and not from a dangling
    // link.
    fs::create_symlink(dir.path() / "orvenil.db", photos / "items" / "escape.jpg");
    fs::create_symlink(photos / "items" / "ring.jpg", photos / "items" / "alias.jpg");
    // Leads back to the temporary root, so "items/up/orvenil.db" reaches a real file outside
    // photos without containing "..".
    fs::create_directory_symlink(dir.path(), photos / "items" / "up");
  }
};

TEST_F(PhotoPath, ServesFilesInsideAtAnyDepth) {
  EXPECT_EQ(resolve_photo(photos, "items/ring.jpg"), fs::canonical(photos / "items" / "ring.jpg"));
  EXPECT_EQ(resolve_photo(photos, "items/2026/chain one.png"), fs::canonical(photos / "items" / "2026" / "chain one.png"));
  // A link that stays inside is fine.
  EXPECT_EQ(resolve_photo(photos, "items/alias.jpg"), fs::canonical(photos / "items" / "ring.jpg"));
}

TEST_F(PhotoPath, RefusesEverythingElse) {
  const std::string absolute = (dir.path() / "orvenil.db").string();
  // The length 16 counts the 14 characters of "items/ring.jpg", the zero byte and the x. Without
  // it the string would end at the zero byte and name a file that is served.
  const std::vector<std::string> refused{"../orvenil.db", "items/../../orvenil.db", "items/./ring.jpg", "..", absolute,
                                "/etc/hostname", "items/escape.jpg", "items/up/orvenil.db", "items\\ring.jpg",
                                std::string("items/ring.jpg\0x", 16), "items/missing.jpg", "items", "items/2026", ""};
  for (const auto& bad : refused) {
    EXPECT_EQ(resolve_photo(photos, bad), std::nullopt) << bad;
  }
}

TEST_F(PhotoPath, NoPhotosFolderServesNothing) {
  EXPECT_EQ(resolve_photo(dir.path() / "absent", "items/ring.jpg"), std::nullopt);
}

TEST(PercentDecode, Cases) {
  EXPECT_EQ(percent_decode("items/chain%20one.png"), "items/chain one.png");
  // Hex digits count in either case. Decoding lets "../" through; refusing such a path is left to
  // resolve_photo.
  EXPECT_EQ(percent_decode("%2e%2E/x"), "../x");
  EXPECT_EQ(percent_decode("plain"), "plain");
  // One digit after the percent sign, or two that are not hex, makes the whole text nullopt
  // instead of passing it on half decoded.
  EXPECT_EQ(percent_decode("bad%2"), std::nullopt);
  EXPECT_EQ(percent_decode("bad%zz"), std::nullopt);
}

TEST(Opener, OnlyWebMailAndPhoneAddresses) {
  for (const char* ok : {"https://wa.me/919876543210?text=Namaste", "http://example.com", "HTTPS://EXAMPLE.COM",
                         "mailto:shop@example.com", "tel:+919876543210"}) {
    EXPECT_TRUE(orv::platform::is_openable_url(ok)) << ok;
  }
  // A permitted scheme is not enough: "https:example.com" lacks the slashes, and a space or line
  // break refuses an otherwise good address.
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "app://orvenil/index.html", "https:example.com",
                          "smb://server/share", "https://example.com/a b", "https://example.com/\n", "", ":x",
                          "ftp://example.com"}) {
    EXPECT_FALSE(orv::platform::is_openable_url(bad)) << bad;
  }
}

}  // namespace
