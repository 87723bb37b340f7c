/*
 * Seals a byte stream under a password and opens it again. The writer derives a key with Argon2id,
 * sends out the header, then gathers plaintext into chunks and encrypts each one; the reader
 * checks the header, derives the same key and releases only plaintext that has passed
 * authentication. The two sides share the header layout and the chunk size stored in it. Chunks
 * depend on the cipher state left by the ones before, so they must be handled in order. A writer
 * has to end with finish(), and a reader that has taken what it wants should call expect_end().
 */
#include "backup/sealed_stream.hpp"

#include <algorithm>
#include <cstring>
#include <new>

#include <fmt/format.h>
#include <sodium.h>

#include "backup/little_endian.hpp"
#include "backup/messages.hpp"

namespace orv::backup {
namespace {

constexpr char kMagic[8] = {'O', 'R', 'V', 'E', 'N', 'B', 'A', 'K'};
constexpr std::uint8_t kArgon2id = crypto_pwhash_ALG_ARGON2ID13;
// The fields before the salt take 8 + 2 + 1 + 1 + 4 + 8 + 8 = 32 bytes; with 16 bytes of salt and
// 24 of stream header that makes the 72 checked below.
constexpr std::size_t kSaltOffset = 32;
constexpr std::size_t kStreamOffset = kSaltOffset + crypto_pwhash_SALTBYTES;
static_assert(kStreamOffset + crypto_secretstream_xchacha20poly1305_HEADERBYTES == kHeaderSize);
static_assert(crypto_secretstream_xchacha20poly1305_KEYBYTES == 32);

// What a file may ask of the reader: enough to open any file this program writes, not so much
// that a doctored header can exhaust the machine.
constexpr std::uint64_t kMaxOpslimit = 32;
// Raising the defaults in SealSettings beyond these limits would produce files that the reader
// refuses.
constexpr std::uint64_t kMaxMemlimit = std::uint64_t{1} << 30;
constexpr std::uint32_t kMinChunk = 64;
constexpr std::uint32_t kMaxChunk = 16u << 20;

// sodium_init answers 1 when the library is already initialised, so only a negative result is a
// failure and repeated calls are fine.
void ensure_sodium() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

}  // namespace

// Key and stream state live apart from the buffers and are wiped when done.
struct SealWriter::Secrets {
  std::array<unsigned char, crypto_secretstream_xchacha20poly1305_KEYBYTES> key{};
  crypto_secretstream_xchacha20poly1305_state state{};
  ~Secrets() { sodium_memzero(this, sizeof *this); }
};
struct SealReader::Secrets {
  std::array<unsigned char, crypto_secretstream_xchacha20poly1305_KEYBYTES> key{};
  crypto_secretstream_xchacha20poly1305_state state{};
  ~Secrets() { sodium_memzero(this, sizeof *this); }
};

// The header is filled in step by step and is complete only after init_push has written its last
// 24 bytes. It must not change after that, as push() authenticates each chunk together with it.
SealWriter::SealWriter(ByteSink out, std::string_view password, const SealSettings& settings)
    : out_(std::move(out)), secrets_(std::make_unique<Secrets>()), chunk_size_(settings.chunk_size) {
  ensure_sodium();
  if (chunk_size_ < kMinChunk || chunk_size_ > kMaxChunk) throw std::invalid_argument("backup chunk size out of range");
  std::memcpy(header_.data(), kMagic, sizeof kMagic);
  put_le(&header_[8], kFormatVersion, 2);
  header_[10] = kArgon2id;
  header_[11] = 0;
  put_le(&header_[12], settings.chunk_size, 4);
  put_le(&header_[16], settings.opslimit, 8);
  put_le(&header_[24], settings.memlimit, 8);
  // A fresh salt for each file gives the same password a different key each time.
  randombytes_buf(&header_[kSaltOffset], crypto_pwhash_SALTBYTES);

  if (crypto_pwhash(secrets_->key.data(), secrets_->key.size(), password.data(), password.size(),
                    &header_[kSaltOffset], settings.opslimit, settings.memlimit, kArgon2id) != 0) {
    throw std::runtime_error("not enough memory to derive the key from the password");
  }
  crypto_secretstream_xchacha20poly1305_init_push(&secrets_->state, &header_[kStreamOffset], secrets_->key.data());
  sodium_memzero(secrets_->key.data(), secrets_->key.size());  // the stream state holds what it needs
  plain_.reserve(chunk_size_);
  sealed_.resize(chunk_size_ + crypto_secretstream_xchacha20poly1305_ABYTES);
  out_(header_.data(), header_.size());
}

SealWriter::~SealWriter() = default;

// Buffers input and seals it in whole chunks. With a chunk size of 64, writing 128 bytes sends out
// the first 64 and keeps the other 64 for finish(): two chunks, not two and an empty third.
void SealWriter::write(const std::uint8_t* data, std::size_t size) {
  if (finished_) throw std::logic_error("write after finish");
  while (size > 0) {
    // A full chunk goes out only when more follows, so the final chunk is never left empty
    // unless the whole stream is.
    if (plain_.size() == chunk_size_) push(crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
    const std::size_t take = std::min(size, chunk_size_ - plain_.size());
    plain_.insert(plain_.end(), data, data + take);
    data += take;
    size -= take;
  }
}

// A second call does nothing. The destructor does not call this, so a writer dropped halfway
// leaves a stream without a final chunk, which the reader rejects as damaged.
void SealWriter::finish() {
  if (finished_) return;
  push(crypto_secretstream_xchacha20poly1305_TAG_FINAL);
  finished_ = true;
}

// Seals the contents of plain_ as one chunk, 17 bytes longer than its plaintext, and empties the
// buffer for the next.
void SealWriter::push(unsigned char tag) {
  unsigned long long sealed_size = 0;
  crypto_secretstream_xchacha20poly1305_push(&secrets_->state, sealed_.data(), &sealed_size, plain_.data(),
                                             plain_.size(), header_.data(), header_.size(), tag);
  plain_.clear();
  out_(sealed_.data(), static_cast<std::size_t>(sealed_size));
}

SealReader::SealReader(ByteSource in, std::string_view password)
    : in_(std::move(in)), secrets_(std::make_unique<Secrets>()) {
  ensure_sodium();
  const std::size_t got = in_(header_.data(), header_.size());
  // Fewer than 8 bytes or other leading bytes mean a foreign file; the right start with less than
  // 72 bytes means a damaged one.
  if (got < sizeof kMagic || std::memcmp(header_.data(), kMagic, sizeof kMagic) != 0) {
    throw BackupFileError(msg::kNotABackup);
  }
  if (got < header_.size()) throw BackupFileError(msg::kDamaged);
  const auto version = get_le(&header_[8], 2);
  // Checked before the other fields, so that a newer file gets the advice to update and not a
  // report of damage.
  if (version > kFormatVersion) throw BackupFileError(fmt::format(msg::kNewerFormat, version));
  if (version != kFormatVersion) throw BackupFileError(msg::kDamaged);

  const auto chunk = get_le(&header_[12], 4);
  const auto opslimit = get_le(&header_[16], 8);
  const auto memlimit = get_le(&header_[24], 8);
  // Nothing in the header is authenticated until the first chunk opens, so the costs and the chunk
  // size are bounded before they decide how much time and memory is spent.
  if (header_[10] != kArgon2id || header_[11] != 0 || chunk < kMinChunk || chunk > kMaxChunk ||
      opslimit < crypto_pwhash_OPSLIMIT_MIN || opslimit > kMaxOpslimit || memlimit < crypto_pwhash_MEMLIMIT_MIN ||
      memlimit > kMaxMemlimit) {
    throw BackupFileError(msg::kDamaged);
  }
  chunk_size_ = static_cast<std::size_t>(chunk);

  if (crypto_pwhash(secrets_->key.data(), secrets_->key.size(), password.data(), password.size(),
                    &header_[kSaltOffset], opslimit, static_cast<std::size_t>(memlimit), kArgon2id) != 0) {
    // The shift turns bytes into MiB: 268435456 is shown as 256.
    throw BackupFileError(fmt::format("Not enough memory to check the password (the backup asks for {} MiB).",
                                      memlimit >> 20));
  }
  const int rc = crypto_secretstream_xchacha20poly1305_init_pull(&secrets_->state, &header_[kStreamOffset],
                                                                 secrets_->key.data());
  sodium_memzero(secrets_->key.data(), secrets_->key.size());
  if (rc != 0) throw BackupFileError(msg::kDamaged);
  sealed_.resize(chunk_size_ + crypto_secretstream_xchacha20poly1305_ABYTES);
  plain_.reserve(chunk_size_);
}

SealReader::~SealReader() = default;

// Reads and opens one chunk, replacing the plaintext in plain_, which the caller must have used
// up. At a chunk size of 65536 a full chunk is 65553 bytes on file; a final chunk with 10 bytes of
// plaintext is 27.
void SealReader::next_chunk() {
  const std::size_t got = in_(sealed_.data(), sealed_.size());
  // The decryption writes straight into this buffer, so it needs room for a full chunk first; it
  // is cut to the real length afterwards.
  plain_.resize(chunk_size_);
  pos_ = 0;
  unsigned long long plain_size = 0;
  unsigned char tag = 0;
  if (got < crypto_secretstream_xchacha20poly1305_ABYTES ||
      crypto_secretstream_xchacha20poly1305_pull(&secrets_->state, plain_.data(), &plain_size, &tag, sealed_.data(),
                                                 got, header_.data(), header_.size()) != 0) {
    plain_.clear();
    // The first chunk is where a wrong password shows; it cannot be told apart from damage there.
    throw BackupFileError(first_ && got > 0 ? msg::kWrongPassword : msg::kDamaged);
  }
  first_ = false;
  plain_.resize(static_cast<std::size_t>(plain_size));
  if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL) {
    final_seen_ = true;
  } else if (tag != crypto_secretstream_xchacha20poly1305_TAG_MESSAGE || got < sealed_.size()) {
    throw BackupFileError(msg::kDamaged);
  }
}

std::size_t SealReader::read(std::uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    if (pos_ == plain_.size()) {
      if (final_seen_) break;
      next_chunk();
      // Goes back to the test above, since the new chunk may be empty: a stream sealed without any
      // data has one empty final chunk.
      continue;
    }
    const std::size_t take = std::min(size - done, plain_.size() - pos_);
    std::memcpy(data + done, plain_.data() + pos_, take);
    pos_ += take;
    done += take;
  }
  return done;
}

void SealReader::expect_end() {
  // Plaintext left over means the stream holds more than its reader expected.
  if (pos_ != plain_.size()) throw BackupFileError(msg::kDamaged);
  // Runs when the reader stopped exactly at the end of a chunk that was not final; what follows
  // may only be an empty final chunk.
  while (!final_seen_) {
    next_chunk();
    if (!plain_.empty()) throw BackupFileError(msg::kDamaged);
  }
  std::uint8_t extra = 0;
  // Bytes after the final chunk are not covered by any authentication, so even one makes the file
  // invalid.
  if (in_(&extra, 1) != 0) throw BackupFileError(msg::kDamaged);
}

}  // namespace orv::backup
