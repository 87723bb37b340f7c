#pragma once

#include <cstddef>

#include "ipc/args.hpp"
#include "ipc/context.hpp"
#include "ipc/result.hpp"

namespace orv::bills {

// Most items one import call may carry; the screen sends a long file in batches.
inline constexpr std::size_t kImportBatchMax = 1000;

// `secure_import_items` {token, items}: stores new stock pieces (items rows with the column names
// as keys) in one transaction, each under its own savepoint, so a refused or failing row is
// reported and the others are kept. Answers {saved, failed: [{index, reason}]}.
ipc::Result secure_import_items(ipc::CommandContext& ctx, const ipc::Args& args);

}  // namespace orv::bills
