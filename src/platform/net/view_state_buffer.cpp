#include "platform/net/view_state_buffer.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// The way from angle a to angle b, degrees, the short way round.
float AngleStep(float a, float b) {
  float step = std::fmod(b - a, 360.0f);
  if (step > 180.0f) step -= 360.0f;
  if (step < -180.0f) step += 360.0f;
  return step;
}

}  // namespace

void ViewStateBuffer::Push(int64_t sentAtMs, double localNowMs, const wire::relay::ViewState& state) {
  const double offset = localNowMs - static_cast<double>(sentAtMs);
  _clockOffsetMs = _clockOffsetMs ? std::min(*_clockOffsetMs, offset) : offset;
  const auto after = std::find_if(_entries.begin(), _entries.end(),
                                  [sentAtMs](const Entry& entry) { return entry.sentAtMs >= sentAtMs; });
  if (after != _entries.end() && after->sentAtMs == sentAtMs) return;
  if (after == _entries.begin() && !_entries.empty()) return;
  _entries.insert(after, Entry{sentAtMs, state});
  while (_entries.size() > _tuning.capacity) _entries.pop_front();
}

std::optional<wire::relay::ViewState> ViewStateBuffer::Sample(double localNowMs) const {
  if (_entries.empty()) return std::nullopt;
  const double shownAt = localNowMs - *_clockOffsetMs - _tuning.delayMs;
  if (shownAt <= static_cast<double>(_entries.front().sentAtMs)) return _entries.front().state;
  const Entry& newest = _entries.back();
  if (shownAt >= static_cast<double>(newest.sentAtMs)) {
    const double aheadMs = std::min(shownAt - static_cast<double>(newest.sentAtMs), _tuning.maxExtrapolationMs);
    wire::relay::ViewState carried = newest.state;
    carried.position += newest.state.velocity * static_cast<float>(aheadMs / 1000.0);
    return carried;
  }
  const auto later = std::find_if(_entries.begin(), _entries.end(), [shownAt](const Entry& entry) {
    return static_cast<double>(entry.sentAtMs) > shownAt;
  });
  const Entry& a = *std::prev(later);
  const Entry& b = *later;
  if ((b.state.position - a.state.position).Length() > _tuning.jumpDistance) return a.state;
  const auto t = static_cast<float>((shownAt - static_cast<double>(a.sentAtMs)) /
                                    static_cast<double>(b.sentAtMs - a.sentAtMs));
  return Blend(a.state, b.state, t);
}

wire::relay::ViewState ViewStateBuffer::Blend(const wire::relay::ViewState& a, const wire::relay::ViewState& b,
                                              float t) {
  wire::relay::ViewState blended = a;
  blended.position = a.position + (b.position - a.position) * t;
  blended.rotation = a.rotation + AngleStep(a.rotation, b.rotation) * t;
  blended.velocity = a.velocity + (b.velocity - a.velocity) * t;
  return blended;
}

}  // namespace platform
