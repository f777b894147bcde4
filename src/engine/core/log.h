#pragma once

#include <deque>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel : int32_t { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// The process-wide log. Game lines go out at Info exactly as written; the engine's own notes use
// Debug. Sinks: stderr (on by default), a file, and in-memory captures for tests.
// Thread-safe: any thread may write.
class Log {
 public:
  static void Debug(std::string_view line);
  static void Info(std::string_view line);
  static void Warning(std::string_view line);
  static void Error(std::string_view line);
  static void Write(LogLevel level, std::string_view line);

  // Lowest level that reaches stderr (Info by default). Captures and files see every level.
  static void SetStderrLevel(LogLevel level);
  static void SetStderrEnabled(bool enabled);
  // Appends every line to `file` (created with its folders). Throws std::runtime_error naming the
  // file when it cannot be opened.
  static void OpenFile(const std::filesystem::path& file);
  static void CloseFile();
};

// Keeps the lines written while it is alive (all of them, or the newest `maxLines`); for tests and
// the scripted runner.
class LogCapture {
 public:
  explicit LogCapture(size_t maxLines = std::numeric_limits<size_t>::max());
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> Lines() const;
  bool Contains(std::string_view exactLine) const;
  bool ContainsSubstring(std::string_view part) const;
  size_t Count(std::string_view exactLine) const;
  void Clear();
  // Drops the kept lines up to and including the first that is `exactLine`; false (dropping
  // nothing) when none is.
  bool TakeThrough(std::string_view exactLine);

 private:
  friend class Log;
  void Append(std::string_view line);

  mutable std::mutex _mutex;
  size_t _maxLines;
  std::deque<std::string> _lines;
};

}  // namespace engine
