/*
 * Tests fingerprint sign-in through the app's commands and database, with a scripted verifier
 * standing in for the reader. The fixture installs a fake that answers as told and records each
 * prompt text, fixes the OS account to "counter" and adds a super admin and two ordinary users.
 * Tests then enrol, unlock, list or remove, and check both the answer text and the rows left in
 * biometric_enrollments. An enrolment belongs to a user together with an OS account, so rows for
 * "backoffice" serve as the ones that must not work here.
 */
#include <gtest/gtest.h>

#include "auth/biometric_commands.hpp"
#include "auth_support.hpp"

using namespace orv;
using ipc::Json;
using platform::FakeFingerprintVerifier;
using platform::FingerprintAvailability;
using platform::PromptOutcome;

namespace {

class Fingerprint : public test::AuthTest {
 protected:
  // Shared with app->fingerprint, so a test can read the prompts that the commands caused.
  std::shared_ptr<FakeFingerprintVerifier> reader =
      std::make_shared<FakeFingerprintVerifier>(FingerprintAvailability::Available, platform::PromptResult{PromptOutcome::Verified, ""});

  void SetUp() override {
    app->fingerprint = reader;
    // A fixed environment keeps the account name independent of the machine that runs the tests.
    // Names other than USER come back unset.
    app->env = [](const char* name) -> std::optional<std::string> {
      if (std::string(name) == "USER") return "counter";
      return std::nullopt;
    };
    // Only BOSS is a super admin, so acting for someone else should work with this user's session
    // and fail with Asha's.
    add_user({.id = "usr_boss", .employee_id = "BOSS", .name = "Boss", .super_admin = true});
    add_user({.id = "usr_asha", .employee_id = "ASHA", .name = "Asha"});
    add_user({.id = "usr_ravi", .employee_id = "RAVI", .name = "Ravi"});
  }

  // Replaces both pointers together; setting just one would leave the test reading the prompts of
  // a verifier that the app no longer calls. The new fake starts with an empty prompt list.
  void use(FingerprintAvailability a, platform::PromptResult answer = {PromptOutcome::Verified, ""}) {
    reader = std::make_shared<FakeFingerprintVerifier>(a, answer);
    app->fingerprint = reader;
  }

  ipc::Result enroll(const std::string& token, const std::string& user) {
    return call("biometric_enroll", {{"token", token}, {"userId", user}});
  }
  // Takes value() directly because a refused unlock still arrives as a successful call, with
  // success false and the reason in message. Enrolment instead refuses through error().
  Json unlock(const std::string& user) { return call("biometric_unlock", {{"userId", user}}).value(); }

  // Writes the row without a prompt, so a test can set up accounts other than the current one. The
  // id joins both arguments, for example "usr_ashacounter", so each pair may be inserted once per
  // test.
  void enrol_row(const std::string& user, const std::string& account) {
    app->db.with([&](db::Connection& c) {
      db::execute(c,
                  "INSERT INTO biometric_enrollments (id, user_id, os_account, platform, created_at) VALUES (?, ?, ?, "
                  "'windows', '2026-01-02T09:00:00')",
                  {user + account, user, account});
    });
  }
};

TEST_F(Fingerprint, AvailabilityAnswersAndTheirTexts) {
  struct Case {
    FingerprintAvailability availability;
    const char* reason;
  } cases[] = {
      {FingerprintAvailability::Available, ""},
      {FingerprintAvailability::NoDevice, "This PC has no fingerprint reader."},
      {FingerprintAvailability::NotSetUp,
       "No fingerprint is set up for this account yet."},
      {FingerprintAvailability::DisabledByPolicy, "Fingerprint sign-in is disabled by system policy."},
      {FingerprintAvailability::Other, "The fingerprint reader is unavailable on this PC."},
  };
  const auto asha = session_for("usr_asha");
  // Each refusal text must be the same from status, enrolment and unlock, so one table drives all
  // three.
  for (const auto& c : cases) {
    use(c.availability);
    // Compares the whole object, so an added or missing field fails too. An empty reason goes with
    // available being true.
    EXPECT_EQ(call("biometric_status", Json::object()).value(),
              (Json{{"available", std::string(c.reason).empty()}, {"reason", c.reason}, {"os_account", "counter"},
                    {"platform", "windows"}, {"label", "Fingerprint"}}));
    // Available has no refusal to compare, and going on would enrol Asha for real.
    if (c.availability == FingerprintAvailability::Available) continue;
    EXPECT_EQ(enroll(asha, "usr_asha").error(), c.reason);
    EXPECT_EQ(unlock("usr_asha")["message"], c.reason);
  }
  // Looks at the fake made for the last case, Other: the refusals must come before a prompt is
  // shown.
  EXPECT_TRUE(reader->prompts.empty());
}

TEST_F(Fingerprint, TheSystemVerifierOnThisComputerHasNoReader) {
  // Swaps the fake for the platform's own verifier, which is expected to report a missing device
  // where the tests run.
  app->fingerprint = platform::system_fingerprint_verifier();
  EXPECT_EQ(call("biometric_status", Json::object()).value()["reason"], "This PC has no fingerprint reader.");
}

TEST_F(Fingerprint, AccountNameFromTheEnvironment) {
  auto env_of = [](std::map<std::string, std::string> vars) {
    // The map is captured by value, so the returned lookup stays valid after env_of has ended.
    return [vars](const char* n) -> std::optional<std::string> {
      auto it = vars.find(n);
      return it == vars.end() ? std::nullopt : std::optional(it->second);
    };
  };
  // USER wins when both are set, USERNAME is the fallback, and with neither the name is "unknown"
  // rather than empty.
  EXPECT_EQ(auth::os_account_name(env_of({{"USER", "a"}, {"USERNAME", "b"}})), "a");
  EXPECT_EQ(auth::os_account_name(env_of({{"USERNAME", "b"}})), "b");
  EXPECT_EQ(auth::os_account_name(env_of({})), "unknown");
}

// A nullopt answer means the finger was accepted; a text is the error to show. A detail replaces
// the default for NotVerified but is appended to a fixed prefix for CannotShow.
TEST_F(Fingerprint, PromptAnswers) {
  struct Case {
    platform::PromptResult answer;
    std::optional<std::string> text;
  } cases[] = {
      {{PromptOutcome::Verified, ""}, std::nullopt},
      {{PromptOutcome::NotVerified, ""}, "Fingerprint not recognised."},
      {{PromptOutcome::NotVerified, "Too many attempts."}, "Too many attempts."},
      {{PromptOutcome::CannotShow, "device busy"}, "Could not show the fingerprint prompt: device busy"},
      {{PromptOutcome::NoUiThread, ""}, "This computer cannot be configured for fingerprint authentication."},
      {{PromptOutcome::ClosedWithoutAnswer, ""}, "The fingerprint prompt closed unexpectedly."},
  };
  for (const auto& c : cases) {
    FakeFingerprintVerifier v(FingerprintAvailability::Available, c.answer);
    EXPECT_EQ(auth::fingerprint_prompt(v, "Unlock Orvenil as Asha"), c.text);
  }
  FakeFingerprintVerifier v(FingerprintAvailability::Available, {PromptOutcome::Verified, ""});
  // The verifier would have said Verified, so the error and the empty prompt list show that blank
  // text is stopped before the verifier is asked.
  EXPECT_EQ(auth::fingerprint_prompt(v, ""), "Internal error: empty fingerprint prompt text.");
  EXPECT_TRUE(v.prompts.empty());
}

TEST_F(Fingerprint, EnrolmentRules) {
  const auto asha = session_for("usr_asha"), boss = session_for("usr_boss");
  EXPECT_EQ(enroll("nope", "usr_asha").error(), "Log in with your PIN before enrolling a fingerprint.");
  EXPECT_EQ(enroll(asha, "usr_ravi").error(), "You can only enable fingerprint login for your own account.");
  // The super admin passes the own-account rule that stopped Asha above, so this call gets as far
  // as the check for an active user.
  app->db.with([](db::Connection& c) { db::execute(c, "UPDATE users SET is_active = 0 WHERE id = 'usr_ravi'"); });
  EXPECT_EQ(enroll(boss, "usr_ravi").error(), "No such active user");

  EXPECT_EQ(enroll(asha, "usr_asha").value(), "Fingerprint login enabled for Asha");
  const auto first = query("SELECT id, os_account, platform FROM biometric_enrollments");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]["os_account"], "counter");
  EXPECT_EQ(first[0]["platform"], "windows");

  // Enrolling again on the same account replaces the row.
  EXPECT_EQ(enroll(boss, "usr_asha").value(), "Fingerprint login enabled for Asha");
  const auto again = query("SELECT id FROM biometric_enrollments");
  ASSERT_EQ(again.size(), 1u);
  // One row with a different id means the old row was replaced, not kept and updated.
  EXPECT_NE(again[0]["id"], first[0]["id"]);
  // Two prompts for two successful enrolments, so the three refusals above showed none. The text
  // names the user being enrolled, even when the super admin makes the call.
  EXPECT_EQ(reader->prompts, (std::vector<std::string>{"Enable fingerprint login for Asha", "Enable fingerprint login for Asha"}));

  use(FingerprintAvailability::Available, {PromptOutcome::NotVerified, ""});
  EXPECT_EQ(enroll(session_for("usr_boss"), "usr_boss").error(), "Fingerprint not recognised.");
  // A failed prompt must leave no row behind.
  EXPECT_EQ(value("SELECT COUNT(*) FROM biometric_enrollments WHERE user_id = 'usr_boss'"), 0);
}

TEST_F(Fingerprint, ListsHereAndEverywhere) {
  enrol_row("usr_asha", "counter");
  enrol_row("usr_asha", "backoffice");
  enrol_row("usr_ravi", "counter");
  // Ravi is enrolled on this account, yet an inactive user has to vanish from both lists.
  app->db.with([](db::Connection& c) { db::execute(c, "UPDATE users SET is_active = 0 WHERE id = 'usr_ravi'"); });

  const auto here = call("biometric_enrollments_here", Json::object()).value();
  // Of the three rows, one is for another account and one belongs to the inactive user, which
  // leaves Asha's "counter" row.
  ASSERT_EQ(here.size(), 1u);
  EXPECT_EQ(here[0], (Json{{"user_id", "usr_asha"}, {"user_name", "Asha"}, {"employee_id", "ASHA"},
                           {"os_account", "counter"}, {"platform", "windows"},
                           {"created_at", "2026-01-02T09:00:00"}, {"usable_here", true}}));
  const auto all = call("biometric_enrollments_all", {{"token", session_for("usr_boss")}}).value();
  ASSERT_EQ(all.size(), 2u);
  int usable = 0;
  for (const auto& e : all) {
    EXPECT_EQ(e["user_id"], "usr_asha");
    // Adds 1 for true and 0 for false, so the sum counts the rows usable on this account:
    // "counter" but not "backoffice".
    usable += e["usable_here"].get<bool>();
  }
  EXPECT_EQ(usable, 1);
}

TEST_F(Fingerprint, UnlockSignsInOnlyAnEnrolledActiveVerifiedUser) {
  EXPECT_EQ(unlock("usr_asha")["message"], "No fingerprint is enrolled for this user on this computer account.");
  enrol_row("usr_asha", "backoffice");
  // An enrolment for another OS account gives the same answer as none at all.
  EXPECT_EQ(unlock("usr_asha")["message"], "No fingerprint is enrolled for this user on this computer account.");

  enrol_row("usr_asha", "counter");
  const auto ok = unlock("usr_asha");
  EXPECT_EQ(ok["success"], true);
  EXPECT_EQ(ok["message"], "Fingerprint verified");
  EXPECT_EQ(ok["name"], "Asha");
  // The token must belong to a live session of the unlocked user, not merely be present.
  EXPECT_EQ(app->sessions.user_for(ok["token"]), "usr_asha");
  // A successful unlock also stamps the enrolment row; enrol_row leaves last_used_at unset.
  EXPECT_FALSE(value("SELECT last_used_at FROM biometric_enrollments WHERE os_account = 'counter'").is_null());
  EXPECT_EQ(reader->prompts.back(), "Unlock Orvenil as Asha");

  use(FingerprintAvailability::Available, {PromptOutcome::NotVerified, "Cancelled."});
  const auto denied = unlock("usr_asha");
  EXPECT_EQ(denied["success"], false);
  EXPECT_EQ(denied["message"], "Cancelled.");
  // The token field is still there after a denial, as JSON null.
  EXPECT_EQ(denied["token"], nullptr);

  app->db.with([](db::Connection& c) { db::execute(c, "UPDATE users SET is_active = 0 WHERE id = 'usr_asha'"); });
  // The fake would still answer "Cancelled.", so this text shows that the account state decides
  // before the prompt's answer does.
  EXPECT_EQ(unlock("usr_asha")["message"], "Account is inactive");
}

TEST_F(Fingerprint, RemovalOnlyByTheUserOrASuperAdmin) {
  // Two accounts for two users give four rows, so a removal that reaches too far shows up in the
  // counts.
  for (const char* account : {"counter", "backoffice"}) {
    enrol_row("usr_asha", account);
    enrol_row("usr_ravi", account);
  }
  const auto asha = session_for("usr_asha"), boss = session_for("usr_boss");
  // A null filter removes the user's rows for every OS account; a name limits the removal to that
  // one.
  auto remove = [&](const std::string& token, const std::string& user, Json filter) {
    return call("biometric_remove", {{"token", token}, {"userId", user}, {"osAccountFilter", filter}});
  };
  auto count = [&](const std::string& user) {
    return value("SELECT COUNT(*) FROM biometric_enrollments WHERE user_id = ?", {user}).get<int>();
  };

  EXPECT_EQ(remove("nope", "usr_asha", nullptr).error(), "Unauthorized");
  EXPECT_EQ(remove(asha, "usr_ravi", nullptr).error(), "You can only disable fingerprint login for your own account.");
  // The refused call above must not have deleted anything.
  EXPECT_EQ(count("usr_ravi"), 2);

  EXPECT_EQ(remove(asha, "usr_asha", "backoffice").value(), "Fingerprint login disabled");
  EXPECT_EQ(count("usr_asha"), 1);
  EXPECT_EQ(remove(boss, "usr_ravi", nullptr).value(), "Fingerprint login disabled");
  EXPECT_EQ(count("usr_ravi"), 0);
  EXPECT_EQ(remove(boss, "usr_ravi", nullptr).value(), "Fingerprint login disabled");  // nothing left: same answer
}

}  // namespace
