#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/vectors.h"
#include "engine/input/key_code.h"

namespace engine {

// One line of an input script. Lines (# starts a comment); numbers are finite, waits not negative:
//   wait N            N frames (kMaxFrames at most)         wait Ns        N seconds of real time
//   click NAME        click the active button whose object is named NAME
//   press KEY         key down now, up in the next frame;   hold KEY / release KEY
//   touch X Y         a tap at screen pixel (X, Y), origin bottom-left; touchdown / touchup X Y
//   shot FILE.png     a screenshot into the shots folder (a plain file name)
//   unfocus / focus   the window loses / gains the focus, as the window system tells it
//   expect LINE       wait (up to 600 frames) for a log line exactly LINE
//   expect-within N LINE
//   quit              end the run here
struct ScriptCommand {
  enum class Kind {
    WaitFrames, WaitSeconds, Click, Press, Hold, Release, Touch, TouchDown, TouchUp, Shot, Unfocus, Focus, Expect, Quit
  };
  Kind kind = Kind::Quit;
  int32_t line = 0;
  int64_t frames = 0;
  double seconds = 0;
  std::string text;
  KeyCode key = KeyCode::None;
  Vec2 point;
};

// A script that cannot be read; the message names the file and the line.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr int64_t kDefaultExpectFrames = 600;

std::vector<ScriptCommand> ParseScript(std::string_view text, const std::string& sourceName);
std::vector<ScriptCommand> LoadScript(const std::filesystem::path& file);

}  // namespace engine
