#include "app/play/Replay.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/Core.h"
#include "game/apps/BtApp.h"
#include "game/flow/Game.h"
#include "game/foundation/DataManager.h"
#include "game/player/Character.h"
#include "game/player/Player.h"
#include "game/world/Map.h"

namespace phonerun_play {

namespace {

const char* ActionName(engine::PointerAction a) {
  switch (a) {
    case engine::PointerAction::Down: return "down";
    case engine::PointerAction::Move: return "move";
    case engine::PointerAction::Up: return "up";
    case engine::PointerAction::Cancel: return "cancel";
  }
  return "cancel";
}

std::string HexFloat(float v) {
  char buf[48];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::hex);
  return "0x" + std::string(buf, res.ptr);
}

// The words of one line, at most `max` of them.
size_t Split(std::string_view line, std::string_view* words, size_t max) {
  size_t n = 0, i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) break;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (n == max) return max + 1;
    words[n++] = line.substr(start, i - start);
  }
  return n;
}

template <class T>
bool ParseInt(std::string_view w, T& out, T lo, T hi, int base = 10) {
  T v{};
  auto res = std::from_chars(w.data(), w.data() + w.size(), v, base);
  if (res.ec != std::errc() || res.ptr != w.data() + w.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool ParseFloat(std::string_view w, float& out, float lo, float hi) {
  bool neg = false;
  if (!w.empty() && w[0] == '-') {
    neg = true;
    w.remove_prefix(1);
  }
  if (w.size() < 3 || w[0] != '0' || (w[1] != 'x' && w[1] != 'X')) return false;
  w.remove_prefix(2);
  float v = 0;
  auto res = std::from_chars(w.data(), w.data() + w.size(), v, std::chars_format::hex);
  if (res.ec != std::errc() || res.ptr != w.data() + w.size()) return false;
  if (neg) v = -v;
  if (!(v >= lo && v <= hi)) return false;  // also refuses NaN
  out = v;
  return true;
}

void Mix(uint64_t& h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 0x100000001b3ull;
  }
}
template <class T>
void Mix(uint64_t& h, const T& v) {
  Mix(h, &v, sizeof v);
}

}  // namespace

float Replay::StepAt(int f) const {
  float dt = steps.empty() ? 1.0f / 60.0f : steps.front().dt;
  for (const ReplayStep& s : steps) {
    if (s.frame > f) break;
    dt = s.dt;
  }
  return dt;
}

std::string WriteReplay(const Replay& r) {
  std::ostringstream o;
  o << "phonerun-replay " << Replay::VERSION << "\n";
  o << "seed " << r.seed << "\n";
  o << "level " << r.level << "\n";
  o << "screen " << r.width << " " << r.height << "\n";
  for (const ReplayStep& s : r.steps) o << "dt " << s.frame << " " << HexFloat(s.dt) << "\n";
  size_t b = 0;
  for (const ReplayTouch& t : r.touches) {
    while (b < r.backPresses.size() && r.backPresses[b] <= t.frame) o << "back " << r.backPresses[b++] << "\n";
    o << "touch " << t.frame << " " << ActionName(t.event.action) << " " << t.event.fingerId << " "
      << HexFloat(t.event.position.x) << " " << HexFloat(t.event.position.y) << (t.event.isMouse ? " mouse" : "") << "\n";
  }
  while (b < r.backPresses.size()) o << "back " << r.backPresses[b++] << "\n";
  o << "end " << r.frames << " " << HashText(r.hash) << "\n";
  return o.str();
}

bool SaveReplay(const std::string& path, const Replay& r, std::string* error) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  const std::string text = WriteReplay(r);
  f.write(text.data(), static_cast<std::streamsize>(text.size()));
  f.close();
  if (!f) {
    if (error) *error = path + ": could not be written";
    return false;
  }
  return true;
}

bool ReadReplay(std::string_view text, Replay& out, std::string* error) {
  Replay r;
  int lineNo = 0;
  bool header = false, ended = false, haveSeed = false, haveLevel = false;
  int lastFrame = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  if (text.size() > Replay::MAX_BYTES) return fail("the file is larger than " + std::to_string(Replay::MAX_BYTES) + " bytes");
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view line = text.substr(pos, nl - pos);
    pos = nl + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > Replay::MAX_LINE) return fail("longer than " + std::to_string(Replay::MAX_LINE) + " characters");
    if (line.empty()) continue;
    if (ended) return fail("text after the end line");
    std::string_view w[8];
    const size_t n = Split(line, w, 7);
    if (n > 7) return fail("too many words");
    if (!header) {
      int v = 0;
      if (n != 2 || w[0] != "phonerun-replay" || !ParseInt(w[1], v, 0, 1 << 20)) return fail("not a phonerun replay");
      if (v != Replay::VERSION) return fail("replay version " + std::to_string(v) + " (this game reads " +
                                            std::to_string(Replay::VERSION) + ")");
      header = true;
      continue;
    }
    const std::string_view kind = w[0];
    if (kind == "seed") {
      if (n != 2 || !ParseInt<uint64_t>(w[1], r.seed, 0, UINT64_MAX)) return fail("seed is not a whole number");
      haveSeed = true;
    } else if (kind == "level") {
      if (n != 2 || !ParseInt(w[1], r.level, 1, 1000000)) return fail("level is not between 1 and 1000000");
      haveLevel = true;
    } else if (kind == "screen") {
      if (n != 3 || !ParseInt(w[1], r.width, 1, 8192) || !ParseInt(w[2], r.height, 1, 8192))
        return fail("screen is not two sizes between 1 and 8192");
    } else if (kind == "dt" || kind == "touch" || kind == "back") {
      int frame = 0;
      if (n < 2 || !ParseInt(w[1], frame, 0, Replay::MAX_FRAMES - 1)) return fail(std::string(kind) + ": bad frame");
      if (frame < lastFrame) return fail(std::string(kind) + ": frame " + std::to_string(frame) + " comes after frame " +
                                         std::to_string(lastFrame));
      lastFrame = frame;
      if (r.steps.size() + r.touches.size() + r.backPresses.size() >= Replay::MAX_RECORDS)
        return fail("more than " + std::to_string(Replay::MAX_RECORDS) + " records");
      if (kind == "dt") {
        ReplayStep s;
        s.frame = frame;
        if (n != 3 || !ParseFloat(w[2], s.dt, 0.0f, Replay::MAX_DT)) return fail("dt: the step is not a hexadecimal float in 0..1 s");
        if (r.steps.empty() && frame != 0) return fail("dt: the first step is not at frame 0");
        r.steps.push_back(s);
      } else if (kind == "back") {
        if (n != 2) return fail("back: extra words");
        r.backPresses.push_back(frame);
      } else {
        ReplayTouch t;
        t.frame = frame;
        if (n != 6 && n != 7) return fail("touch: expected frame, action, finger, x, y");
        if (w[2] == "down") t.event.action = engine::PointerAction::Down;
        else if (w[2] == "move") t.event.action = engine::PointerAction::Move;
        else if (w[2] == "up") t.event.action = engine::PointerAction::Up;
        else if (w[2] == "cancel") t.event.action = engine::PointerAction::Cancel;
        else return fail("touch: the action is not down, move, up or cancel");
        if (!ParseInt(w[3], t.event.fingerId, -1000000, 1000000)) return fail("touch: bad finger");
        if (!ParseFloat(w[4], t.event.position.x, -Replay::MAX_COORD, Replay::MAX_COORD) ||
            !ParseFloat(w[5], t.event.position.y, -Replay::MAX_COORD, Replay::MAX_COORD))
          return fail("touch: the position is not two hexadecimal floats within the screen's reach");
        if (n == 7 && w[6] != "mouse") return fail("touch: the last word is not 'mouse'");
        t.event.isMouse = n == 7;
        r.touches.push_back(t);
      }
    } else if (kind == "end") {
      if (n != 3 || !ParseInt(w[1], r.frames, 0, Replay::MAX_FRAMES) || w[2].size() != 16 ||
          !ParseInt<uint64_t>(w[2], r.hash, 0, UINT64_MAX, 16))
        return fail("end: expected frames and a 16-digit hash");
      if (r.frames < lastFrame + (r.steps.empty() && r.touches.empty() && r.backPresses.empty() ? 0 : 1))
        return fail("end: fewer frames than recorded");
      ended = true;
    } else {
      return fail("unknown record '" + std::string(kind.substr(0, 20)) + "'");
    }
  }
  if (!header) return fail("empty file");
  if (!haveSeed || !haveLevel) return fail("the seed or the level is missing");
  if (!ended) return fail("the end line is missing (the recording stopped early)");
  if (r.steps.empty()) r.steps.push_back({0, 1.0f / 60.0f});
  out = std::move(r);
  return true;
}

bool LoadReplay(const std::string& path, Replay& out, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    if (error) *error = path + ": cannot be opened";
    return false;
  }
  std::string text;
  char buf[65536];
  while (f.read(buf, sizeof buf) || f.gcount() > 0) {
    text.append(buf, static_cast<size_t>(f.gcount()));
    if (text.size() > Replay::MAX_BYTES) {
      if (error) *error = path + ": larger than " + std::to_string(Replay::MAX_BYTES) + " bytes";
      return false;
    }
  }
  std::string why;
  if (!ReadReplay(text, out, &why)) {
    if (error) *error = path + ": " + why;
    return false;
  }
  return true;
}

uint64_t GameStateHash() {
  uint64_t h = 0xcbf29ce484222325ull;
  auto g = Tovrin::TRBehaviour::game();
  const int state = g ? static_cast<int>(g->state()) : -1;
  Mix(h, state);
  auto data = Tovrin::TRBehaviour::dataManager();
  const int level = data ? data->GetLevel() : 0;
  Mix(h, level);
  const float t = engine::Time::time();
  Mix(h, t);
  if (auto p = Tovrin::TRBehaviour::player(); p && p->character) {
    const engine::Vector3 at = p->character->transform()->position();
    Mix(h, at.x);
    Mix(h, at.y);
    Mix(h, at.z);
    if (p->appPos) {
      std::vector<Tovrin::BtApp*> apps;
      p->appPos->gameObject()->GetComponentsInChildren(apps, false);
      for (Tovrin::BtApp* b : apps) {
        Mix(h, b->GetType().name.data(), b->GetType().name.size());
        Mix(h, b->isUpgraded);
      }
    }
  }
  if (Tovrin::Map* m = g ? g->map.get() : nullptr) {
    Mix(h, m->gameObject()->name.data(), m->gameObject()->name.size());
    for (const auto& o : m->obstacles) {
      const bool alive = o && o->activeInHierarchy();
      Mix(h, alive);
      if (!alive) continue;
      const engine::Vector3 at = o->transform()->position();
      Mix(h, at.x);
      Mix(h, at.y);
      Mix(h, at.z);
    }
  }
  return h;
}

std::string HashText(uint64_t h) {
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// Keeps each stepped frame's real step, once a frame.
class ReplayRecorder::FrameTap final : public engine::System {
 public:
  explicit FrameTap(ReplayRecorder& r) : _r(r) {}
  void Run(engine::Phase phase) override {
    if (phase != engine::Phase::Events || engine::Engine::Get().paused()) return;
    const int frame = static_cast<int>(engine::Time::frameCount() - _r._origin - 1);
    const float dt = engine::Time::unscaledDeltaTime();
    auto& steps = _r._replay.steps;
    if (frame < 0 || frame >= Replay::MAX_FRAMES || steps.size() >= Replay::MAX_RECORDS / 2) return;
    if (steps.empty() || (steps.back().frame != frame && steps.back().dt != dt)) steps.push_back({frame, dt});
  }

 private:
  ReplayRecorder& _r;
};

ReplayRecorder::ReplayRecorder(uint64_t seed, int level) {
  _replay.seed = seed;
  _replay.level = level;
}

ReplayRecorder::~ReplayRecorder() { Detach(); }

void ReplayRecorder::Attach() {
  _origin = engine::Time::frameCount();
  _replay.width = engine::Screen::width();
  _replay.height = engine::Screen::height();
  _tap = new FrameTap(*this);
  engine::Engine::Get().AddSystem(engine::Phase::Events, _tap, -1000);
  engine::Input& in = engine::Input::Get();
  // A touch that arrives while the game is paused is applied in the next stepped frame.
  auto frameNow = [this] {
    const int f = static_cast<int>(engine::Time::frameCount() - _origin - 1);
    return engine::Engine::Get().paused() ? f + 1 : f;
  };
  in.onApply = [this, frameNow](const engine::PointerEvent& e) {
    if (_replay.touches.size() < Replay::MAX_RECORDS / 2) _replay.touches.push_back({std::max(0, frameNow()), e});
  };
  in.onBackButton = [this, frameNow] {
    if (_replay.backPresses.size() < 100000) _replay.backPresses.push_back(std::max(0, frameNow()));
  };
}

void ReplayRecorder::Detach() {
  if (!_tap) return;
  if (engine::Engine* e = engine::Engine::Find()) {
    e->RemoveSystem(_tap);
    if (engine::Input* in = engine::Input::Find()) {
      in->onApply = nullptr;
      in->onBackButton = nullptr;
    }
  }
  delete _tap;
  _tap = nullptr;
}

const Replay& ReplayRecorder::Finish() {
  _replay.frames = static_cast<int>(engine::Time::frameCount() - _origin);
  _replay.hash = GameStateHash();
  Detach();
  return _replay;
}

void ReplayPlayer::Step(engine::Engine& eng) {
  if (done()) return;
  engine::Input& in = engine::Input::Get();
  while (_back < _r.backPresses.size() && _r.backPresses[_back] <= _frame) {
    in.PushBackButton();
    ++_back;
  }
  while (_touch < _r.touches.size() && _r.touches[_touch].frame <= _frame) {
    const engine::PointerEvent& e = _r.touches[_touch++].event;
    switch (e.action) {
      case engine::PointerAction::Down: in.PushDown(e.fingerId, e.position, e.isMouse); break;
      case engine::PointerAction::Move: in.PushMove(e.fingerId, e.position, e.isMouse); break;
      case engine::PointerAction::Up: in.PushUp(e.fingerId, e.position, e.isMouse); break;
      case engine::PointerAction::Cancel: in.PushCancel(e.fingerId); break;
    }
  }
  while (_step + 1 < _r.steps.size() && _r.steps[_step + 1].frame <= _frame) ++_step;
  const float dt = _r.steps.empty() ? 1.0f / 60.0f : _r.steps[_step].dt;
  eng.Step(dt);
  ++_frame;
}

}  // namespace phonerun_play
