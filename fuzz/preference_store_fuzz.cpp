// The preference store's read path, with the scrambled reads on top, on content nobody wrote
// through it. The first byte picks what the rest is:
//   even: a value written behind the store's back (a BLOB, TEXT, INTEGER or REAL, by the second
//         byte) under the key the game reads; it reads, or the store reports a damaged entry naming
//         its file, and a value the game cannot use reads as 0 with a warning naming the key;
//   odd:  a whole store file; it opens, or the refusal names the file and leaves it byte for byte
//         as it was, and what opens reads as above.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/prefs/utf16_blob.h"
#include "fuzz_expect.h"
#include "game/store/scrambled_prefs.h"
#include "game/store/security.h"
#include "game/shared/number_format.h"
#include "wire/utf.h"

namespace {

constexpr std::string_view kPlainKey = "HighScore";

// A folder of this process's own for the store files, gone when the run ends.
class ScratchFolder {
 public:
  ScratchFolder()
      : _path(std::filesystem::temp_directory_path() / ("plunkfield-store-fuzz-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(_path);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return _path; }

 private:
  std::filesystem::path _path;
};

const std::filesystem::path& Folder() {
  static const ScratchFolder folder;
  return folder.Path();
}

bool Names(const engine::PreferenceStoreError& error, const std::filesystem::path& file) {
  return std::string_view(error.what()).find(file.string()) != std::string_view::npos;
}

// Reads the game's key every way the game does; `whole` says the stored value is whole code units.
void ReadAsTheGameDoes(const engine::PreferenceStore& store, bool whole) {
  const engine::LogCapture capture;
  try {
    const std::string plain = game::ScrambledRead(store, kPlainKey);
    const int32_t number = game::ScrambledReadInt(store, kPlainKey);
    game::ScrambledReadFloat(store, kPlainKey);
    if (!game::ParseInt32(plain)) {
      FuzzExpect(number == 0 && capture.ContainsSubstring(kPlainKey),
                 "an unusable value reads as 0 with a warning naming the key");
    }
  } catch (const engine::PreferenceStoreError& error) {
    FuzzExpect(!whole, "a value of whole code units reads");
    FuzzExpect(Names(error, store.File()), "a damaged entry is reported naming the store file");
  }
}

// One store opened for the whole run and a second connection to its file that writes past it.
class DamagedEntryStore {
 public:
  DamagedEntryStore() : _store(engine::PreferenceStore::Open(Folder() / "entries.sqlite")) {
    if (sqlite3_open(_store->File().c_str(), &_raw) != SQLITE_OK ||
        sqlite3_exec(_raw, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(_raw, "INSERT OR REPLACE INTO preferences(key, value) VALUES (?1, ?2)", -1, &_insert,
                           nullptr) != SQLITE_OK) {
      FuzzExpect(false, "the fuzz store can be written past");
    }
    _key = engine::EncodeUtf16Le(game::Security::EncriptMD5(wire::Utf8ToUtf16(kPlainKey)));
  }
  ~DamagedEntryStore() {
    sqlite3_finalize(_insert);
    sqlite3_close(_raw);
  }
  DamagedEntryStore(const DamagedEntryStore&) = delete;
  DamagedEntryStore& operator=(const DamagedEntryStore&) = delete;

  // False when SQLite itself refuses the value (a NaN REAL becomes NULL, which the table forbids).
  bool Write(uint8_t kind, std::span<const uint8_t> value) {
    sqlite3_bind_blob(_insert, 1, _key.data(), static_cast<int>(_key.size()), SQLITE_STATIC);
    const int size = static_cast<int>(value.size());
    switch (kind % 4) {
      // An empty blob needs a pointer that is not null: a null one would bind SQL NULL.
      case 0: sqlite3_bind_blob(_insert, 2, size ? value.data() : _key.data(), size, SQLITE_STATIC); break;
      case 1: sqlite3_bind_text(_insert, 2, reinterpret_cast<const char*>(value.data()), size, SQLITE_STATIC); break;
      case 2: sqlite3_bind_int64(_insert, 2, Eight<int64_t>(value)); break;
      default: sqlite3_bind_double(_insert, 2, Eight<double>(value)); break;
    }
    const bool written = sqlite3_step(_insert) == SQLITE_DONE;
    sqlite3_reset(_insert);
    sqlite3_clear_bindings(_insert);
    return written;
  }

  const engine::PreferenceStore& Store() const { return *_store; }

 private:
  template <class T>
  static T Eight(std::span<const uint8_t> bytes) {
    uint8_t raw[sizeof(T)] = {};
    std::memcpy(raw, bytes.data(), std::min(bytes.size(), sizeof raw));
    T value;
    std::memcpy(&value, raw, sizeof value);
    return value;
  }

  std::unique_ptr<engine::PreferenceStore> _store;
  sqlite3* _raw = nullptr;
  sqlite3_stmt* _insert = nullptr;
  std::vector<unsigned char> _key;
};

void ReadDamagedEntry(std::span<const uint8_t> bytes) {
  static DamagedEntryStore entries;
  if (bytes.empty()) return;
  const uint8_t kind = bytes[0];
  const std::span<const uint8_t> value = bytes.subspan(1);
  if (!entries.Write(kind, value)) return;
  ReadAsTheGameDoes(entries.Store(), kind % 4 == 0 && value.size() % 2 == 0);
}

std::vector<uint8_t> Contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void OpenStoreFile(std::span<const uint8_t> bytes) {
  const std::filesystem::path file = Folder() / "opened.sqlite";
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(file.string() + suffix);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::unique_ptr<engine::PreferenceStore> store;
  try {
    store = engine::PreferenceStore::Open(file);
  } catch (const engine::PreferenceStoreError& error) {
    FuzzExpect(Names(error, file), "a refused store file is named");
    const std::vector<uint8_t> after = Contents(file);
    FuzzExpect(std::equal(after.begin(), after.end(), bytes.begin(), bytes.end()),
               "a refused store file is left byte for byte as it was");
    return;
  }
  ReadAsTheGameDoes(*store, false);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetStderrEnabled(false);  // every damaged value warns; the captures still see them
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::span<const uint8_t> rest(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    ReadDamagedEntry(rest);
  } else {
    OpenStoreFile(rest);
  }
  return 0;
}
