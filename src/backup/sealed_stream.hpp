#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "backup/seal_settings.hpp"

namespace orv::backup {

// A sealed backup file:
//   header (72 bytes, little-endian):
//     "ORVENBAK"  u16 format version (1)  u8 key derivation (2 = Argon2id v1.3)  u8 0
//     u32 chunk size  u64 opslimit  u64 memlimit  salt[16]  secret-stream header[24]
//   then XChaCha20-Poly1305 secret-stream chunks of chunk size + 17 bytes, the last one shorter
//   or equal and tagged final. Every chunk carries the whole header as additional data, so a
//   changed header fails like a wrong password.
inline constexpr std::uint16_t kFormatVersion = 1;
inline constexpr std::size_t kHeaderSize = 72;

// Reading a backup failed; what() is the text for the user.
class BackupFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Takes bytes; throws when they cannot be written.
using ByteSink = std::function<void(const std::uint8_t* data, std::size_t size)>;
// Fills up to `size` bytes and answers how many; fewer only at the end of the input.
using ByteSource = std::function<std::size_t(std::uint8_t* data, std::size_t size)>;

// Encrypts a stream of bytes into `out`: the header goes out at once.
class SealWriter {
 public:
  SealWriter(ByteSink out, std::string_view password, const SealSettings& settings);
  ~SealWriter();
  SealWriter(const SealWriter&) = delete;
  SealWriter& operator=(const SealWriter&) = delete;

  void write(const std::uint8_t* data, std::size_t size);
  // Seals what is left as the final chunk. Nothing may be written afterwards.
  void finish();

 private:
  void push(unsigned char tag);

  struct Secrets;
  ByteSink out_;
  std::array<std::uint8_t, kHeaderSize> header_{};
  std::unique_ptr<Secrets> secrets_;
  std::vector<std::uint8_t> plain_;
  std::vector<std::uint8_t> sealed_;
  std::size_t chunk_size_;
  bool finished_ = false;
};

// Decrypts and authenticates a sealed stream chunk by chunk. Throws BackupFileError with the
// user's text on a foreign file, a wrong password, a damaged or a cut-short file.
class SealReader {
 public:
  SealReader(ByteSource in, std::string_view password);
  ~SealReader();
  SealReader(const SealReader&) = delete;
  SealReader& operator=(const SealReader&) = delete;

  // Fills up to `size` bytes of authenticated plaintext; fewer only at the sealed end.
  std::size_t read(std::uint8_t* data, std::size_t size);
  // For a reader that has taken all it expects: the stream must end here, sealed as final,
  // with nothing after it.
  void expect_end();

 private:
  void next_chunk();

  struct Secrets;
  ByteSource in_;
  std::array<std::uint8_t, kHeaderSize> header_{};
  std::unique_ptr<Secrets> secrets_;
  std::vector<std::uint8_t> plain_;
  std::vector<std::uint8_t> sealed_;
  std::size_t chunk_size_ = 0;
  std::size_t pos_ = 0;
  bool first_ = true;
  bool final_seen_ = false;
};

}  // namespace orv::backup
