#include "engine/app/script/script_command.h"

#include <spdlog/fmt/fmt.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/app/frame_loop.h"

namespace engine {
namespace {

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Splits off the first word; `rest` gets what follows, trimmed.
std::string_view FirstWord(std::string_view text, std::string_view& rest) {
  const size_t space = text.find_first_of(" \t");
  rest = space == std::string_view::npos ? std::string_view{} : Trim(text.substr(space));
  return text.substr(0, space);
}

class LineParser {
 public:
  LineParser(const std::string& source, int32_t line) : _source(source), _line(line) {}

  [[noreturn]] void Fail(std::string_view what) const {
    throw ScriptError(fmt::format("{}:{}: {}", _source, _line, what));
  }

  int64_t Count(std::string_view text) const {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
      Fail(fmt::format("'{}' is not a whole number of frames", text));
    }
    if (value > kMaxFrames) Fail(fmt::format("'{}' is more than {} frames", text, kMaxFrames));
    return value;
  }

  // "nan" and "inf" parse as floats, but no wait or screen point can use them.
  float Number(std::string_view text) const {
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) Fail(fmt::format("'{}' is not a number", text));
    if (!std::isfinite(value)) Fail(fmt::format("'{}' is not a finite number", text));
    return value;
  }

  KeyCode Key(std::string_view name) const {
    const auto key = KeyCodeFromName(name);
    if (!key) Fail(fmt::format("unknown key '{}'", name));
    return *key;
  }

  Vec2 Point(std::string_view text) const {
    std::string_view y;
    const std::string_view x = FirstWord(text, y);
    if (x.empty() || y.empty() || y.find_first_of(" \t") != std::string_view::npos) Fail("expected two numbers: X Y");
    return {Number(x), Number(y)};
  }

  std::string ShotName(std::string_view name) const {
    const std::filesystem::path path(name);
    if (name.empty() || path.has_parent_path() || name == "." || name == ".." || path.extension() != ".png") {
      Fail(fmt::format("'{}' must be a plain file name ending in .png", name));
    }
    return std::string(name);
  }

  ScriptCommand Parse(std::string_view verb, std::string_view rest) const {
    using Kind = ScriptCommand::Kind;
    ScriptCommand command;
    command.kind = Kind::Quit;
    command.line = _line;
    auto need = [&](bool ok) {
      if (!ok) Fail(fmt::format("'{}' needs an argument", verb));
    };
    if (verb == "wait") {
      need(!rest.empty());
      if (rest.back() == 's') {
        command.kind = Kind::WaitSeconds;
        command.seconds = Number(rest.substr(0, rest.size() - 1));
        if (command.seconds < 0) Fail("a wait cannot be negative");
      } else {
        command.kind = Kind::WaitFrames;
        command.frames = Count(rest);
      }
    } else if (verb == "click") {
      need(!rest.empty());
      command.kind = Kind::Click;
      command.text = std::string(rest);
    } else if (verb == "press" || verb == "hold" || verb == "release") {
      need(!rest.empty());
      command.kind = verb == "press" ? Kind::Press : verb == "hold" ? Kind::Hold : Kind::Release;
      command.key = Key(rest);
    } else if (verb == "touch" || verb == "touchdown" || verb == "touchup") {
      command.kind = verb == "touch" ? Kind::Touch : verb == "touchdown" ? Kind::TouchDown : Kind::TouchUp;
      command.point = Point(rest);
    } else if (verb == "shot") {
      command.kind = Kind::Shot;
      command.text = ShotName(rest);
    } else if (verb == "expect") {
      need(!rest.empty());
      command.kind = Kind::Expect;
      command.frames = kDefaultExpectFrames;
      command.text = std::string(rest);
    } else if (verb == "expect-within") {
      std::string_view line;
      const std::string_view frames = FirstWord(rest, line);
      if (frames.empty() || line.empty()) Fail("expected: expect-within FRAMES LINE");
      command.kind = Kind::Expect;
      command.frames = Count(frames);
      command.text = std::string(line);
    } else if (verb == "unfocus" || verb == "focus") {
      if (!rest.empty()) Fail(fmt::format("'{}' takes no argument", verb));
      command.kind = verb == "unfocus" ? Kind::Unfocus : Kind::Focus;
    } else if (verb == "quit") {
      if (!rest.empty()) Fail("'quit' takes no argument");
    } else {
      Fail(fmt::format("unknown command '{}'", verb));
    }
    return command;
  }

 private:
  const std::string& _source;
  int32_t _line;
};

}  // namespace

std::vector<ScriptCommand> ParseScript(std::string_view text, const std::string& sourceName) {
  std::vector<ScriptCommand> commands;
  int32_t lineNumber = 0;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    ++lineNumber;
    const std::string_view line = Trim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    std::string_view rest;
    const std::string_view verb = FirstWord(line, rest);
    commands.push_back(LineParser(sourceName, lineNumber).Parse(verb, rest));
  }
  return commands;
}

std::vector<ScriptCommand> LoadScript(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ScriptError(fmt::format("cannot read script {}", file.string()));
  std::ostringstream text;
  text << in.rdbuf();
  return ParseScript(text.str(), file.string());
}

}  // namespace engine
