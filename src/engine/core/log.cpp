#include "engine/core/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace engine {
namespace {

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

struct LogState {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> stderrLogger;
  std::shared_ptr<spdlog::logger> fileLogger;
  bool stderrEnabled = true;
  std::vector<LogCapture*> captures;

  LogState() {
    auto sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    stderrLogger = std::make_shared<spdlog::logger>("plunkfield", sink);
    stderrLogger->set_pattern("[%H:%M:%S.%e] %^%l%$ %v");
    stderrLogger->set_level(spdlog::level::info);
  }
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log::Debug(std::string_view line) { Write(LogLevel::Debug, line); }
void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

void Log::Write(LogLevel level, std::string_view line) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.stderrEnabled) state.stderrLogger->log(ToSpd(level), "{}", line);
  if (state.fileLogger) {
    state.fileLogger->log(ToSpd(level), "{}", line);
    state.fileLogger->flush();
  }
  for (LogCapture* capture : state.captures) capture->Append(line);
}

void Log::SetStderrLevel(LogLevel level) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.stderrLogger->set_level(ToSpd(level));
}

void Log::SetStderrEnabled(bool enabled) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.stderrEnabled = enabled;
}

void Log::OpenFile(const std::filesystem::path& file) {
  std::shared_ptr<spdlog::logger> logger;
  try {
    std::filesystem::create_directories(file.parent_path());
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), false);
    logger = std::make_shared<spdlog::logger>("plunkfield-file", sink);
    logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] %l %v");
    logger->set_level(spdlog::level::debug);
  } catch (const std::exception& error) {
    throw std::runtime_error("cannot open log file " + file.string() + ": " + error.what());
  }
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.fileLogger = std::move(logger);
}

void Log::CloseFile() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.fileLogger.reset();
}

LogCapture::LogCapture(size_t maxLines) : _maxLines(maxLines) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.captures.push_back(this);
}

LogCapture::~LogCapture() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  std::erase(state.captures, this);
}

void LogCapture::Append(std::string_view line) {
  std::lock_guard lock(_mutex);
  _lines.emplace_back(line);
  if (_lines.size() > _maxLines) _lines.pop_front();
}

std::vector<std::string> LogCapture::Lines() const {
  std::lock_guard lock(_mutex);
  return {_lines.begin(), _lines.end()};
}

bool LogCapture::Contains(std::string_view exactLine) const { return Count(exactLine) > 0; }

bool LogCapture::ContainsSubstring(std::string_view part) const {
  std::lock_guard lock(_mutex);
  return std::any_of(_lines.begin(), _lines.end(),
                     [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

size_t LogCapture::Count(std::string_view exactLine) const {
  std::lock_guard lock(_mutex);
  return static_cast<size_t>(std::count(_lines.begin(), _lines.end(), exactLine));
}

void LogCapture::Clear() {
  std::lock_guard lock(_mutex);
  _lines.clear();
}

bool LogCapture::TakeThrough(std::string_view exactLine) {
  std::lock_guard lock(_mutex);
  const auto found = std::find(_lines.begin(), _lines.end(), exactLine);
  if (found == _lines.end()) return false;
  _lines.erase(_lines.begin(), found + 1);
  return true;
}

}  // namespace engine
