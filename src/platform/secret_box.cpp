/*
 * Seals short texts under a key kept in a file, and opens them again. Seal and Open both fetch the
 * key through Key, which reads the file on each call and, for Seal only, creates it when it is
 * missing. The sealed form is Base64 text that carries its own nonce, so the key file is all that
 * Open needs besides it. Failures are logged and come back as nullopt, not as exceptions from this
 * code.
 */
#include "platform/secret_box.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/application.h"
#include "platform/log.h"

namespace platform {

namespace {

namespace fs = std::filesystem;
constexpr std::size_t kKeyBytes = crypto_secretbox_KEYBYTES;

bool SodiumReady() {
  // sodium_init gives 0 on the first start, 1 when it was already started and -1 on failure. The
  // static runs it once and remembers the result, so a failure lasts for the whole run.
  static const bool ready = sodium_init() >= 0;
  if (!ready) Log::Error("secret box: libsodium did not start; nothing can be sealed");
  return ready;
}

std::string Errno() { return std::strerror(errno); }

// Zeroes the key's bytes when it goes out of use.
struct KeyWipe {
  // A reference, so the wipe must be declared after the key it guards: locals are destroyed in
  // reverse order, and the bytes are zeroed while the string still exists.
  std::optional<std::string>& key;
  ~KeyWipe() {
    if (key) sodium_memzero(key->data(), key->size());
  }
};

// Missing and Refused must stay apart: only a missing file may lead to a new key, while one that
// exists but cannot be used is left in place.
enum class ReadResult { Loaded, Missing, Refused };

ReadResult ReadKey(const std::string& path, std::string& key) {
  // O_NOFOLLOW makes a symbolic link at this name fail to open, and O_NONBLOCK keeps a named pipe
  // from blocking the call until a writer comes. The checks below use the open descriptor, so they
  // describe the very file that is read.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return ReadResult::Missing;
    Log::Error(Str("secret box: the key file ", path, " cannot be opened (", Errno(), "); it is not used"));
    return ReadResult::Refused;
  }
  struct stat st {};
  ReadResult result = ReadResult::Refused;
  if (::fstat(fd, &st) != 0) {
    Log::Error(Str("secret box: the key file ", path, " cannot be inspected (", Errno(), "); it is not used"));
  } else if (!S_ISREG(st.st_mode)) {
    Log::Error(Str("secret box: the key file ", path, " is not a regular file; it is not used"));
  } else if (static_cast<std::size_t>(st.st_size) != kKeyBytes) {
    Log::Error(
        Str("secret box: the key file ", path, " holds ", st.st_size, " bytes, not ", kKeyBytes, "; it is not used"));
  } else {
    key.assign(kKeyBytes, '\0');
    ssize_t n = ::read(fd, key.data(), kKeyBytes);
    if (n != static_cast<ssize_t>(kKeyBytes)) {
      // Part of the key may have arrived, and clear() alone would leave those bytes in memory.
      sodium_memzero(key.data(), key.size());
      key.clear();
      Log::Error(Str("secret box: the key file ", path, " cannot be read; it is not used"));
    } else {
      result = ReadResult::Loaded;
      // A key others can read protects nothing from them: keep it to its owner from now on.
      if ((st.st_mode & 077) != 0) {
        Log::Warning(Str("secret box: the key file ", path, " was readable by others; it is now 0600"));
        ::fchmod(fd, 0600);
      }
    }
  }
  ::close(fd);
  return result;
}

// A fresh random key, written beside the key file and renamed over it, so a half-written key
// never exists under the real name.
bool CreateKey(const std::string& path, std::string& key) {
  std::error_code ec;
  fs::path folder = fs::path(path).parent_path();
  // A failure here is not reported by itself; it shows when the file below cannot be created.
  if (!folder.empty()) fs::create_directories(folder, ec);
  const std::string temp = path + ".tmp";
  ::unlink(temp.c_str());
  // O_EXCL fails if the name exists, which is why a leftover from an earlier run is removed first.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    Log::Error(Str("secret box: cannot create the key file ", temp, " (", Errno(), ")"));
    return false;
  }
  key.assign(kKeyBytes, '\0');
  randombytes_buf(key.data(), key.size());
  // The umask can take bits from the mode given to open, while fchmod sets exactly 0600. The bytes
  // are flushed to disk before the file gets its real name.
  bool ok = ::fchmod(fd, 0600) == 0 && ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
            ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  // Never replace a key that appeared meanwhile: what it sealed would no longer open.
  if (ok && ::link(temp.c_str(), path.c_str()) != 0) ok = false;
  ::unlink(temp.c_str());
  if (!ok) {
    Log::Error(Str("secret box: writing the key file ", path, " failed (", Errno(), ")"));
    sodium_memzero(key.data(), key.size());
    key.clear();
  }
  return ok;
}

}  // namespace

// Only keeps the path; the file is not touched before the first Seal or Open.
SecretBox::SecretBox(std::string keyFile) : keyFile_(std::move(keyFile)) {}

SecretBox SecretBox::ForDataFolder() {
  return SecretBox((fs::path(Application::persistentDataPath()) / kKeyFileName).string());
}

std::optional<std::string> SecretBox::Key(KeyUse use) const {
  if (!SodiumReady()) return std::nullopt;
  std::string key;
  switch (ReadKey(keyFile_, key)) {
    case ReadResult::Loaded:
      return key;
    case ReadResult::Refused:
      return std::nullopt;
    case ReadResult::Missing:
      break;
  }
  // Open stops here: a key made now could not open anything sealed before.
  if (use == KeyUse::Existing) return std::nullopt;
  if (CreateKey(keyFile_, key)) return key;
  // Another writer won the race: use its key.
  if (ReadKey(keyFile_, key) == ReadResult::Loaded) return key;
  return std::nullopt;
}

std::optional<std::string> SecretBox::Seal(const std::string& plain) const {
  std::optional<std::string> key = Key(KeyUse::CreateIfMissing);
  KeyWipe wipe{key};
  if (!key) {
    Log::Error("secret box: there is no usable key, so nothing is sealed");
    return std::nullopt;
  }
  // The layout is nonce, authentication tag, ciphertext: 24 + 16 + the length of the text. A text
  // of 10 bytes makes a box of 50.
  std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
  unsigned char* nonce = box.data();
  // A nonce must not be used twice under one key, so each call draws a new one. It is no secret
  // and travels in front of the box, and sealing the same text twice gives different results.
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                        plain.size(), nonce, reinterpret_cast<const unsigned char*>(key->data()));
  std::string text(sodium_base64_ENCODED_LEN(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
  // The computed length includes the closing zero byte: 50 bytes need 68 characters, the buffer
  // has 69, and this drops the last.
  text.resize(std::strlen(text.c_str()));
  return text;
}

std::optional<std::string> SecretBox::Open(const std::string& sealed) const {
  // An upper bound for the decoded size: 68 characters give room for 54 bytes, of which 50 are
  // used. The extra 3 cover a length that is not a multiple of 4.
  std::vector<unsigned char> box(sealed.size() / 4 * 3 + 3);
  std::size_t length = 0;
  // With no characters to ignore and no end pointer, the whole string must be Base64, so even a
  // line break at the end makes it fail.
  if (sodium_base642bin(box.data(), box.size(), sealed.data(), sealed.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    Log::Warning("secret box: a sealed value is not Base64; it reads as empty");
    return std::nullopt;
  }
  constexpr std::size_t kOverhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
  // Must come before the subtraction below, which would wrap around for a shorter value. A length
  // of exactly 40 is a sealed empty text.
  if (length < kOverhead) {
    Log::Warning("secret box: a sealed value is too short to be one; it reads as empty");
    return std::nullopt;
  }
  std::optional<std::string> key = Key(KeyUse::Existing);
  KeyWipe wipe{key};
  if (!key) {
    Log::Warning("secret box: there is no usable key to open a sealed value; it reads as empty");
    return std::nullopt;
  }
  std::string plain(length - kOverhead, '\0');
  const unsigned char* nonce = box.data();
  // The tag is verified before anything is decrypted, so a changed byte or another key gives
  // nullopt and not garbled text.
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                 length - crypto_secretbox_NONCEBYTES, nonce,
                                 reinterpret_cast<const unsigned char*>(key->data())) != 0) {
    Log::Warning(
        "secret box: a sealed value does not open under this key (changed or sealed elsewhere); it reads "
        "as empty");
    return std::nullopt;
  }
  // May be an empty string, which differs from nullopt: the value did open and held nothing.
  return plain;
}

}  // namespace platform
