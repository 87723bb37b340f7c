/*
 * Checks the shell's HTTP rules by calling each function directly, with no server running: which
 * Host and Origin values pass, how a query parameter is read, how two secrets compare and which
 * request paths are kept. Accepted inputs stand beside near misses that must fail.
 */
#include <gtest/gtest.h>

#include "shell/web/http_rules.hpp"

using namespace orv::shell::web;

namespace {

TEST(HttpRules, HostMustBeLoopbackWithOurPort) {
  EXPECT_TRUE(host_allowed("127.0.0.1:4321", 4321));
  EXPECT_TRUE(host_allowed("localhost:4321", 4321));
  for (const char* bad : {"127.0.0.1:4322", "127.0.0.1", "evil.example:4321", "localhost.evil:4321", "",
                          "127.0.0.1:4321.evil", "[::1]:4321", "0.0.0.0:4321"}) {
    EXPECT_FALSE(host_allowed(bad, 4321)) << bad;
  }
}

TEST(HttpRules, OriginMustBeThePagesOwn) {
  EXPECT_TRUE(origin_allowed("", "127.0.0.1:4321"));
  EXPECT_TRUE(origin_allowed("http://127.0.0.1:4321", "127.0.0.1:4321"));
  EXPECT_TRUE(origin_allowed("http://localhost:4321", "localhost:4321"));
  for (const char* bad : {"http://localhost:4321", "https://127.0.0.1:4321", "null", "http://evil.example",
                          "http://127.0.0.1:4321/"}) {
    EXPECT_FALSE(origin_allowed(bad, "127.0.0.1:4321")) << bad;
  }
}

TEST(HttpRules, Queries) {
  EXPECT_EQ(query_param("/?key=abc&x=1", "key"), "abc");
  EXPECT_EQ(query_param("/?x=1&key=", "key"), "");
  EXPECT_EQ(query_param("/?monkey=abc", "key"), std::nullopt);
  EXPECT_EQ(query_param("/key=abc", "key"), std::nullopt);
  // The first of two equal keys wins.
  EXPECT_EQ(query_param("/photos/a.jpg?key=abc&key=def", "key"), "abc");
  EXPECT_EQ(query_param("/photos/a.jpg?key", "key"), "");
}

TEST(HttpRules, SecretComparison) {
  EXPECT_TRUE(secret_matches("abcd", "abcd"));
  EXPECT_FALSE(secret_matches("abce", "abcd"));
  EXPECT_FALSE(secret_matches("abc", "abcd"));
  // Equal but empty secrets still do not match.
  EXPECT_FALSE(secret_matches("", ""));
}

TEST(HttpRules, CleanPaths) {
  EXPECT_EQ(clean_path("/"), "/");
  EXPECT_EQ(clean_path("/assets/main-x.js?v=1"), "/assets/main-x.js");
  EXPECT_EQ(clean_path("/ipc/greet"), "/ipc/greet");
  for (const char* bad : {"", "assets/x.js", "/../etc/passwd", "/a/./b", "/a/..", "/%2e%2e/x", "/a\\b",
                          "http://host/x"}) {
    EXPECT_EQ(clean_path(bad), std::nullopt) << bad;
  }
}

}  // namespace
