#pragma once
// Sealing of small secrets (a remembered password) for the preference store, which is a plain
// file: libsodium's secretbox (XSalsa20-Poly1305) under a random key kept in a file of its own
// beside the save, readable by its owner only. A sealed value is Base64 of nonce + ciphertext;
// anything that does not open under the key (tampered, sealed under another key, not Base64)
// reads as nothing, with one log line.
#include <optional>
#include <string>

namespace platform {

class SecretBox {
 public:
  static constexpr const char* kKeyFileName = "secret.key";

  // A box whose key lives at `keyFile`.
  explicit SecretBox(std::string keyFile);
  // The key beside the preference store (the data folder).
  static SecretBox ForDataFolder();

  // `plain` sealed as text; none when there is no key (it cannot be made, or the key file is
  // refused), logged. The key file is made on first use: 0600, written beside and renamed in.
  std::optional<std::string> Seal(const std::string& plain) const;
  // The sealed text opened; none when it does not open or there is no key, logged. Never makes
  // a key.
  std::optional<std::string> Open(const std::string& sealed) const;

  const std::string& keyFile() const { return keyFile_; }

 private:
  enum class KeyUse { Existing, CreateIfMissing };
  std::optional<std::string> Key(KeyUse use) const;
  std::string keyFile_;
};

}  // namespace platform
