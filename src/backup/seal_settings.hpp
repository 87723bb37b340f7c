#pragma once

#include <cstddef>
#include <cstdint>

namespace orv::backup {

// How new backup files are sealed. A file's header records the key-derivation cost it was made
// with, so reading never needs these values.
//
// Argon2id at 3 passes over 256 MiB (libsodium's "moderate" profile) costs one to three seconds
// per backup or restore on a counter PC, once, off the command thread. That is the point: the
// file travels on a stick that can be lost, the password may be as short as 4 characters, and
// every guess must pay the same memory-hard cost. 256 MiB still fits a 4 GB machine.
struct SealSettings {
  std::uint64_t opslimit = 3;
  std::size_t memlimit = std::size_t{256} << 20;
  std::uint32_t chunk_size = 64 * 1024;  // plaintext bytes per encrypted chunk
};

}  // namespace orv::backup
