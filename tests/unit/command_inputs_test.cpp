// Every registered command fed careless and hostile arguments: each call is answered (an error
// text where the input is wrong), the process lives on, and neither lock is left poisoned.
#include <gtest/gtest.h>

#include <set>

#include "auth_support.hpp"
#include "core/json_bounds.hpp"

using namespace orv;
using ipc::ArgKind;
using ipc::Json;

namespace {

const std::set<std::string> kSignInScreen = {
    "greet", "setup_status", "setup_super_admin", "login", "session_check", "logout",
    "biometric_status", "biometric_enrollments_here", "biometric_unlock",
};

Json deep(int depth) {
  Json v = 0;
  for (int i = 0; i < depth; ++i) v = Json::array({std::move(v)});
  return v;
}

// A value of another kind than the argument asks for.
Json wrong_kind(ArgKind kind) {
  switch (kind) {
    case ArgKind::String: return 42;
    case ArgKind::Integer: return "7";
    case ArgKind::Number: return "7.5";
    case ArgKind::Boolean: return "true";
    case ArgKind::Object: return Json::array({1});
    case ArgKind::Array: return Json::object();
    case ArgKind::Any: return deep(200);
  }
  return nullptr;
}

// A value of the right kind that is as large or as empty as it can be.
Json extreme(ArgKind kind, const std::string& huge) {
  switch (kind) {
    case ArgKind::String: return huge;
    case ArgKind::Integer: return std::numeric_limits<std::int64_t>::min();
    case ArgKind::Number: return 1e308;
    case ArgKind::Boolean: return true;
    case ArgKind::Object: return Json{{huge.substr(0, 1000), huge}};
    case ArgKind::Array: return Json::array({huge});
    case ArgKind::Any: return Json{{"x", huge}};
  }
  return nullptr;
}

class CommandInputs : public test::AuthTest {
 protected:
  ipc::CommandTable table = ipc::build_command_table();
  std::string token;

  void SetUp() override {
    add_user({.id = "usr_owner", .employee_id = "OWNER", .super_admin = true, .role_id = "admin"});
    token = session_for("usr_owner");
  }

  // The call is answered, a refusal says why, and both locks still serve the next caller.
  void expect_answered(const std::string& name, const Json& args, bool must_fail) {
    const auto r = call(name, args);
    if (must_fail) {
      EXPECT_FALSE(r.ok()) << name << " " << args.dump().substr(0, 120);
    }
    if (!r.ok()) {
      EXPECT_FALSE(r.error().empty()) << name;
    }
    EXPECT_NO_THROW(app->db.with([](db::Connection& c) { c.exec("SELECT 1"); })) << name;
    EXPECT_NO_THROW(EXPECT_TRUE(app->sessions.user_for(token).has_value())) << name;
  }
};

TEST_F(CommandInputs, OnlyTheSignInScreenIsOpenToCallersWithoutASession) {
  std::set<std::string> open;
  for (const auto& name : table.names()) {
    const auto* command = table.find(name);
    if (command->access == ipc::Access::Open) open.insert(name);
  }
  EXPECT_EQ(open, kSignInScreen);

  for (const auto& name : table.names()) {
    if (kSignInScreen.count(name)) continue;
    for (const Json& args : {Json::object(), Json{{"token", "tok-unknown"}}}) {
      const auto r = call(name, args);
      ASSERT_FALSE(r.ok()) << name << " answered " << r.value().dump() << " to " << args.dump();
    }
  }
}

TEST_F(CommandInputs, WrongKindsAndNullsAreRefused) {
  for (const auto& name : table.names()) {
    const auto* command = table.find(name);
    for (const auto& spec : command->args) {
      if (spec.key == "token") continue;
      Json args{{"token", token}};
      args[spec.key] = wrong_kind(spec.kind);
      expect_answered(name, args, /*must_fail=*/true);
      args[spec.key] = nullptr;
      expect_answered(name, args, /*must_fail=*/spec.required && spec.kind != ArgKind::Any);
    }
  }
}

TEST_F(CommandInputs, NestingTooDeepIsRefusedWhereverItIs) {
  for (const auto& name : table.names()) {
    Json args{{"token", token}, {"extra", deep(100'000)}};
    EXPECT_EQ(call(name, std::move(args)).error(), nesting_too_deep_text(name));
    for (const auto& spec : table.find(name)->args) {
      Json inside{{"token", token}};
      inside[spec.key] = Json{{"list", deep(kMaxJsonDepth)}};
      EXPECT_EQ(call(name, std::move(inside)).error(), nesting_too_deep_text(name)) << spec.key;
    }
  }
  expect_answered("setup_status", Json::object(), false);
}

TEST_F(CommandInputs, HugeAndExtremeValuesAreAnsweredWithoutHarm) {
  const std::string huge(1 << 20, 'x');
  for (const auto& name : table.names()) {
    const auto* command = table.find(name);
    bool has_own_args = false;
    Json args{{"token", token}};
    for (const auto& spec : command->args) {
      if (spec.key == "token") continue;
      has_own_args = true;
      args[spec.key] = extreme(spec.kind, huge);
    }
    // A command without arguments of its own has nothing to misread, and may act on devices.
    if (!has_own_args) continue;
    expect_answered(name, args, /*must_fail=*/false);
  }
  // Still signed in, and the data store still answers commands.
  const auto r = call("session_check", {{"token", token}});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value()["valid"], true);
}

}  // namespace
