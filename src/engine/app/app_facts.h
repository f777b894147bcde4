#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/event.h"

namespace engine {

// Reads one environment variable; empty when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The process's own environment.
EnvironmentLookup ProcessEnvironment();

// The folder a player's data lives in by the XDG rule: $XDG_DATA_HOME/plunkfield when that is set to
// an absolute path, else $HOME/.local/share/plunkfield. Throws std::runtime_error when neither can
// be used (the app then needs --data-dir).
std::filesystem::path DefaultDataFolder(const EnvironmentLookup& environment);
std::filesystem::path DefaultDataFolder();

// The data folder of a run: `given` (--data-dir) or else DefaultDataFolder(environment), made absolute
// against the working folder with ".", ".." and links resolved, so that addresses built from it
// (the shared screenshot's file URI) name the same place whatever the working folder later is; and
// created when missing. Throws std::runtime_error naming the folder when it cannot be made.
std::filesystem::path ResolveDataFolder(const std::optional<std::filesystem::path>& given,
                                        const EnvironmentLookup& environment = ProcessEnvironment());

struct SystemLanguageInfo {
  std::string name;     // "English", "German", ... or "Unknown"
  std::string isoCode;  // ISO 639-1, "en"; empty when unknown
};

// The language of a POSIX locale name ("en_GB.UTF-8", "de_DE@euro", "fr", "pt-BR"). "C", "POSIX",
// empty and unlisted languages are Unknown.
SystemLanguageInfo LanguageOfLocale(std::string_view locale);
// The language of the first of LC_ALL, LC_MESSAGES, LANG that is set and not empty.
SystemLanguageInfo LanguageOfEnvironment(const EnvironmentLookup& environment);

// Facts about the running application and the few requests the game makes of it: its version, the
// player's language, where data is kept, quitting, keeping the screen awake and the pause state.
// Reached as a service (runtime.Service<AppFacts>()). Main thread only.
class AppFacts {
 public:
  // `persistentDataPath` is already resolved by the app (--data-dir or DefaultDataFolder()). The
  // language is read from `environment` once, here.
  explicit AppFacts(std::filesystem::path persistentDataPath,
                    const EnvironmentLookup& environment = ProcessEnvironment());

  // The version the program was built as ("0.1.0").
  std::string Version() const;
  const std::string& SystemLanguage() const { return _language.name; }
  const std::string& SystemLanguageCode() const { return _language.isoCode; }
  const std::filesystem::path& PersistentDataPath() const { return _dataPath; }

  // Asks the frame loop to end after this frame; the app reads QuitRequested().
  void Quit();
  bool QuitRequested() const { return _quitRequested; }

  // Keeps the screen saver away while true. Applied at once when SDL video is up; otherwise
  // remembered, and applied by ApplyNeverSleep() once the app has started video.
  void SetNeverSleep(bool neverSleep);
  bool NeverSleep() const { return _neverSleep; }
  void ApplyNeverSleep() const;

  // Raised with true when the app loses focus or is minimised, false when it comes back; only on a
  // change. The app calls NotifyPause from its window events.
  Event<bool> OnPause;
  void NotifyPause(bool paused);
  bool IsPaused() const { return _paused; }

 private:
  std::filesystem::path _dataPath;
  SystemLanguageInfo _language;
  bool _quitRequested = false;
  bool _neverSleep = false;
  bool _paused = false;
};

}  // namespace engine
