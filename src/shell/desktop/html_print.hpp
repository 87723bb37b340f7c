#pragma once

#include "shell/desktop/state.hpp"

namespace orv::shell::desktop {

// Test-only: with this variable naming a folder, a job for the printer "Print to File" writes
// its PDF there as "<window label>.pdf", and the jobs listed in "jobs.json" of that folder are
// run through the page once it has loaded (see print_check.cpp).
inline constexpr const char* kPrintCheckVariable = "ORVENIL_TEST_PRINT_DIR";
inline constexpr const char* kFilePrinter = "Print to File";

// Gives the commands silent HTML printing through hidden web views (AppContext::html_printer).
void install_html_printing(State& state);

// Test-only: runs the jobs of `dir`/jobs.json through the page, writes `dir`/answers.json, quits.
void start_print_check(State& state, const std::string& dir);

}  // namespace orv::shell::desktop
