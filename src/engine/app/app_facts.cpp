#include "engine/app/app_facts.h"

#include <SDL.h>
#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "wire/build_info.h"
#include "engine/core/log.h"

namespace engine {
namespace {
constexpr const char* kAppFolder = "plunkfield";

struct LanguageEntry {
  std::string_view isoCode;
  std::string_view name;
};

// ISO 639-1 codes of the languages a player's system is likely to be set to.
constexpr LanguageEntry kLanguages[] = {
    {"af", "Afrikaans"}, {"ar", "Arabic"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},  {"bs", "Bosnian"},
    {"ca", "Catalan"},   {"cs", "Czech"},      {"da", "Danish"},     {"de", "German"},     {"el", "Greek"},
    {"en", "English"},   {"es", "Spanish"},    {"et", "Estonian"},   {"eu", "Basque"},     {"fa", "Persian"},
    {"fi", "Finnish"},   {"fo", "Faroese"},    {"fr", "French"},     {"ga", "Irish"},      {"he", "Hebrew"},
    {"hi", "Hindi"},     {"hr", "Croatian"},   {"hu", "Hungarian"},  {"id", "Indonesian"}, {"is", "Icelandic"},
    {"it", "Italian"},   {"ja", "Japanese"},   {"ko", "Korean"},     {"lt", "Lithuanian"}, {"lv", "Latvian"},
    {"ms", "Malay"},     {"nb", "Norwegian"},  {"nl", "Dutch"},      {"nn", "Norwegian"},  {"no", "Norwegian"},
    {"pl", "Polish"},    {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},    {"sk", "Slovak"},
    {"sl", "Slovenian"}, {"sr", "Serbian"},    {"sv", "Swedish"},    {"th", "Thai"},       {"tr", "Turkish"},
    {"uk", "Ukrainian"}, {"vi", "Vietnamese"}, {"zh", "Chinese"},
};

std::optional<LanguageEntry> FindLanguage(std::string_view code) {
  const auto* it = std::find_if(std::begin(kLanguages), std::end(kLanguages),
                                [&](const LanguageEntry& entry) { return entry.isoCode == code; });
  return it == std::end(kLanguages) ? std::nullopt : std::optional<LanguageEntry>(*it);
}

std::optional<std::string> NonEmpty(const EnvironmentLookup& environment, std::string_view name) {
  auto value = environment(name);
  if (value && value->empty()) value.reset();
  return value;
}
}  // namespace

EnvironmentLookup ProcessEnvironment() {
  return [](std::string_view name) -> std::optional<std::string> {
    const char* value = std::getenv(std::string(name).c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
}

std::filesystem::path DefaultDataFolder(const EnvironmentLookup& environment) {
  // A relative XDG_DATA_HOME is invalid by the XDG rule and is ignored.
  if (const auto dataHome = NonEmpty(environment, "XDG_DATA_HOME");
      dataHome && std::filesystem::path(*dataHome).is_absolute()) {
    return std::filesystem::path(*dataHome) / kAppFolder;
  }
  if (const auto home = NonEmpty(environment, "HOME")) {
    return std::filesystem::path(*home) / ".local" / "share" / kAppFolder;
  }
  throw std::runtime_error("Cannot find a data folder: neither XDG_DATA_HOME nor HOME is set (give --data-dir)");
}

std::filesystem::path DefaultDataFolder() { return DefaultDataFolder(ProcessEnvironment()); }

std::filesystem::path ResolveDataFolder(const std::optional<std::filesystem::path>& given,
                                        const EnvironmentLookup& environment) {
  const std::filesystem::path chosen = given ? *given : DefaultDataFolder(environment);
  std::error_code error;
  std::filesystem::path folder = std::filesystem::absolute(chosen, error);
  // weakly_canonical clears the error it is given, so it only runs on a path that was made absolute.
  if (!error) folder = std::filesystem::weakly_canonical(folder, error);
  // "data/" and "data/." keep an empty last part; the folder's own name ends the path.
  if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
  if (!error) std::filesystem::create_directories(folder, error);
  if (!error && !std::filesystem::is_directory(folder, error)) error = std::make_error_code(std::errc::not_a_directory);
  if (error) throw std::runtime_error(fmt::format("cannot make the data folder {}: {}", chosen.string(), error.message()));
  return folder;
}

SystemLanguageInfo LanguageOfLocale(std::string_view locale) {
  const size_t end = locale.find_first_of("_-.@");
  std::string code(locale.substr(0, end));
  std::transform(code.begin(), code.end(), code.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (const auto entry = FindLanguage(code)) return {std::string(entry->name), std::string(entry->isoCode)};
  return {"Unknown", ""};
}

SystemLanguageInfo LanguageOfEnvironment(const EnvironmentLookup& environment) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const auto locale = NonEmpty(environment, name)) return LanguageOfLocale(*locale);
  }
  return LanguageOfLocale("");
}

AppFacts::AppFacts(std::filesystem::path persistentDataPath, const EnvironmentLookup& environment)
    : _dataPath(std::move(persistentDataPath)), _language(LanguageOfEnvironment(environment)) {}

std::string AppFacts::Version() const { return wire::kBuildVersion; }

void AppFacts::Quit() {
  if (!_quitRequested) Log::Debug("Quit requested");
  _quitRequested = true;
}

void AppFacts::SetNeverSleep(bool neverSleep) {
  _neverSleep = neverSleep;
  ApplyNeverSleep();
}

void AppFacts::ApplyNeverSleep() const {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (_neverSleep) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

void AppFacts::NotifyPause(bool paused) {
  if (paused == _paused) return;
  _paused = paused;
  OnPause.Invoke(paused);
}

}  // namespace engine
