/*
 * Checks argument validation against fixed texts. A table of single-argument cases goes through
 * `check_arg`, which returns an error text or nothing, and a second test reads an `Args` object
 * through its typed getters, which throw `orv::CommandError` instead. Texts are compared whole, so
 * a change in wording, quoting or type names fails here. The cases share no state.
 */
#include <gtest/gtest.h>

#include "core/error.hpp"
#include "ipc/args.hpp"

using namespace orv::ipc;

namespace {

struct ArgCase {
  const char* name;
  Json args;
  ArgSpec spec;
  const char* error;  // nullptr: accepted
};

class ArgReader : public ::testing::TestWithParam<ArgCase> {};

TEST_P(ArgReader, AcceptsOrGivesTheExactText) {
  const auto& c = GetParam();
  auto err = check_arg("db_query", c.args, c.spec);
  if (c.error) {
    ASSERT_TRUE(err.has_value());
    EXPECT_EQ(*err, c.error);
  } else {
    // The message is built only when the check fails, and then `err` holds a text, so `*err` never
    // reads an empty optional.
    EXPECT_FALSE(err.has_value()) << *err;
  }
}

// Absent and null fail differently for a required key: absent names the missing key, null is a
// type error. `ArgKind::Any` takes null but still needs the key, and an optional key passes either
// way. The lambda makes each `name` part of the test's name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArgReader,
    ::testing::Values(
        ArgCase{"missing_required", Json::object(), required("paramsList", ArgKind::Array),
                "command db_query missing required key paramsList"},
        ArgCase{"null_required", Json{{"query", nullptr}}, required("query", ArgKind::String),
                "invalid args `query` for command `db_query`: invalid type: null, expected a string"},
        ArgCase{"number_for_string", Json{{"query", 42}}, required("query", ArgKind::String),
                "invalid args `query` for command `db_query`: invalid type: integer `42`, expected a string"},
        ArgCase{"string_for_list", Json{{"paramsList", "a"}}, required("paramsList", ArgKind::Array),
                "invalid args `paramsList` for command `db_query`: invalid type: string \"a\", expected a list"},
        ArgCase{"float_for_integer", Json{{"n", 1.5}}, required("n", ArgKind::Integer),
                "invalid args `n` for command `db_query`: invalid type: floating point `1.5`, expected an integer"},
        ArgCase{"bool_for_object", Json{{"o", true}}, required("o", ArgKind::Object),
                "invalid args `o` for command `db_query`: invalid type: boolean `true`, expected an object"},
        ArgCase{"map_for_boolean", Json{{"b", Json::object()}}, optional("b", ArgKind::Boolean),
                "invalid args `b` for command `db_query`: invalid type: map, expected a boolean"},
        ArgCase{"optional_absent", Json::object(), optional("pin", ArgKind::String), nullptr},
        ArgCase{"optional_null", Json{{"pin", nullptr}}, optional("pin", ArgKind::String), nullptr},
        ArgCase{"optional_present", Json{{"pin", "1234"}}, optional("pin", ArgKind::String), nullptr},
        ArgCase{"integer_is_a_number", Json{{"x", 3}}, required("x", ArgKind::Number), nullptr},
        ArgCase{"any_takes_null", Json{{"result", nullptr}}, required("result", ArgKind::Any), nullptr},
        ArgCase{"any_still_required", Json::object(), required("result", ArgKind::Any),
                "command db_query missing required key result"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArgReader, GettersReturnValuesAndRefuseBadOnes) {
  Args args("save_user", Json{{"name", "Asha"}, {"roleId", nullptr}, {"isActive", true}, {"count", 3}});
  EXPECT_EQ(args.str("name"), "Asha");
  // Null and absent both read as no value.
  EXPECT_EQ(args.opt_str("roleId"), std::nullopt);
  EXPECT_EQ(args.opt_str("id"), std::nullopt);
  EXPECT_EQ(args.boolean("isActive"), true);
  EXPECT_EQ(args.integer("count"), 3);
  EXPECT_TRUE(args.opt_json("absent").is_null());
  // The inner catch checks the text and throws again; without the rethrow EXPECT_THROW would see
  // no exception and fail.
  EXPECT_THROW(
      {
        try {
          (void)args.str("pin");
        } catch (const orv::CommandError& e) {
          EXPECT_STREQ(e.what(), "command save_user missing required key pin");
          throw;
        }
      },
      orv::CommandError);
  // Optional excuses absence, not a wrong type: `name` holds the string "Asha", so reading it as a
  // boolean throws.
  EXPECT_THROW((void)args.opt_boolean("name"), orv::CommandError);
}

}  // namespace
