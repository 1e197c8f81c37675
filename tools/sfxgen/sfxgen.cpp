// phonerun-sfxgen: synthesises the game's sound effects and its music loop from
// oscillators, noise, filters and envelopes, and writes them as mono 16-bit PCM
// WAV files under <out>/Effects/<Name>.wav and <out>/Musics/<Name>.wav. The output
// is the same on every run (fixed noise seeds), so regenerated files diff clean.
//
//   phonerun-sfxgen assets/Resources/Sounds
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Buffer = std::vector<double>;

int Frames(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }
double Seconds(int frame) { return static_cast<double>(frame) / kRate; }

// --- sources -----------------------------------------------------------------

class Noise {
 public:
  explicit Noise(uint32_t seed) : _s(seed ? seed : 1) {}
  // White noise in [-1, 1].
  double Next() {
    _s ^= _s << 13;
    _s ^= _s >> 17;
    _s ^= _s << 5;
    return static_cast<double>(_s) / 2147483648.0 - 1.0;
  }
  double Uniform() { return (Next() + 1.0) * 0.5; }

 private:
  uint32_t _s;
};

// An oscillator that integrates its frequency, so sweeps are smooth.
class Osc {
 public:
  double Sine(double hz) { return std::sin(Advance(hz)); }
  // A square with rounded edges (few harmonics, no harsh aliasing).
  double SoftSquare(double hz, double hardness = 4.0) { return std::tanh(hardness * std::sin(Advance(hz))); }
  double Saw(double hz) {
    const double p = Advance(hz) / kTwoPi;
    return 2.0 * (p - std::floor(p + 0.5));
  }
  double Triangle(double hz) {
    const double p = Advance(hz) / kTwoPi;
    return 4.0 * std::fabs(p - std::floor(p + 0.5)) - 1.0;
  }

 private:
  double Advance(double hz) {
    const double out = _phase;
    _phase = std::fmod(_phase + kTwoPi * hz / kRate, kTwoPi * 1024.0);
    return out;
  }
  double _phase = 0;
};

// --- filters -----------------------------------------------------------------

class OnePole {
 public:
  double Low(double x, double cutoffHz) {
    const double a = 1.0 - std::exp(-kTwoPi * cutoffHz / kRate);
    _y += a * (x - _y);
    return _y;
  }

 private:
  double _y = 0;
};

// Chamberlin state-variable filter: band-pass and low-pass outputs.
class Svf {
 public:
  void Run(double x, double hz, double q) {
    const double f = 2.0 * std::sin(kPi * std::min(hz, kRate / 6.0) / kRate);
    _low += f * _band;
    const double high = x - _low - _band / q;
    _band += f * high;
  }
  double Band(double x, double hz, double q) {
    Run(x, hz, q);
    return _band;
  }
  double Low(double x, double hz, double q) {
    Run(x, hz, q);
    return _low;
  }

 private:
  double _low = 0, _band = 0;
};

// --- envelopes and shaping ---------------------------------------------------

// Attack in `attack` seconds, then exponential decay with time constant `decay`.
double Perc(double t, double attack, double decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// Rises over `attack`, holds, falls over `release` to end at `length`.
double Swell(double t, double length, double attack, double release) {
  if (t < 0 || t > length) return 0;
  double e = 1.0;
  if (t < attack) e = std::sin(0.5 * kPi * t / attack);
  if (t > length - release) e = std::min(e, std::sin(0.5 * kPi * (length - t) / release));
  return e;
}

double Lerp(double a, double b, double t) { return a + (b - a) * t; }
// Exponential sweep from a to b as t goes 0..1.
double Sweep(double a, double b, double t) { return a * std::pow(b / a, std::clamp(t, 0.0, 1.0)); }

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

void Mix(Buffer& into, const Buffer& add, double gain = 1.0, double at = 0.0) {
  const int off = Frames(at);
  if (into.size() < add.size() + off) into.resize(add.size() + off, 0.0);
  for (size_t i = 0; i < add.size(); ++i) into[i + off] += gain * add[i];
}

// Removes DC, fades the ends (no clicks), and scales the peak to `peak`.
void Finish(Buffer& b, double peak = 0.89, bool fadeEnds = true) {
  double dc = 0, prevX = 0;
  for (double& x : b) {  // one-pole DC blocker
    const double y = x - prevX + 0.995 * dc;
    prevX = x;
    dc = y;
    x = y;
  }
  if (fadeEnds) {
    const int fade = std::min<int>(Frames(0.004), static_cast<int>(b.size()) / 2);
    for (int i = 0; i < fade; ++i) {
      const double g = static_cast<double>(i) / fade;
      b[i] *= g;
      b[b.size() - 1 - i] *= g;
    }
  }
  double m = 0;
  for (double x : b) m = std::max(m, std::fabs(x));
  if (m > 0)
    for (double& x : b) x *= peak / m;
}

Buffer Render(double seconds, const std::function<double(double t, double u)>& f) {
  Buffer b(Frames(seconds));
  for (size_t i = 0; i < b.size(); ++i) b[i] = f(Seconds(static_cast<int>(i)), static_cast<double>(i) / b.size());
  return b;
}

// --- the effects -------------------------------------------------------------

Buffer UIPop() {
  Osc o;
  return Render(0.09, [&](double t, double) { return o.Sine(Sweep(1100, 420, t / 0.05)) * Perc(t, 0.002, 0.022); });
}

Buffer BubblePop() {
  Osc o, o2;
  return Render(0.12, [&](double t, double) {
    const double hz = Sweep(320, 1500, t / 0.07);
    return (o.Sine(hz) + 0.3 * o2.Sine(hz * 2.01)) * Perc(t, 0.003, 0.03);
  });
}

// Band-passed noise whose centre rises and falls: air moving past.
Buffer WooshOf(double seconds, double lowHz, double highHz, uint32_t seed, double q = 1.6) {
  Noise n(seed);
  Svf f1, f2;
  return Render(seconds, [&](double t, double u) {
    const double centre = Sweep(lowHz, highHz, std::sin(kPi * u));
    const double x = f2.Band(f1.Band(n.Next(), centre, q), centre, q);
    return x * Swell(t, seconds, seconds * 0.45, seconds * 0.5);
  });
}

Buffer Woosh() { return WooshOf(0.42, 350, 2600, 11); }
Buffer WooshSmall() { return WooshOf(0.22, 700, 3800, 12); }
Buffer Woosh2() { return WooshOf(0.55, 220, 1600, 13, 1.2); }

Buffer GateTaken() {
  // A bright two-note chime: E6 then B6, bell-like partials.
  Buffer out;
  const int notes[] = {88, 95};
  for (int i = 0; i < 2; ++i) {
    Osc a, b, c;
    const double f = NoteHz(notes[i]);
    Mix(out,
        Render(0.32, [&](double t, double) {
          return (a.Sine(f) + 0.45 * b.Sine(f * 2.0) + 0.2 * c.Sine(f * 3.01)) * Perc(t, 0.003, 0.09);
        }),
        1.0, i * 0.08);
  }
  return out;
}

Buffer Fire() {
  // A roaring whoosh with crackles.
  Noise n(21), crack(22);
  Svf roar;
  OnePole body;
  double crackEnv = 0;
  return Render(0.7, [&](double t, double u) {
    const double r = roar.Band(n.Next(), Sweep(250, 900, u), 0.9) * Swell(t, 0.7, 0.06, 0.45);
    if (crack.Uniform() < 0.0025) crackEnv = 0.6 + 0.4 * crack.Uniform();
    crackEnv *= 0.93;
    const double c = crackEnv * crack.Next();
    return r + 0.5 * body.Low(n.Next(), 400) * Swell(t, 0.7, 0.02, 0.5) + 0.6 * c * (1.0 - u);
  });
}

Buffer GPS() {
  // Two bright pings, like a map finding its fix.
  Buffer out;
  for (int i = 0; i < 2; ++i) {
    Osc a, b;
    const double f = i == 0 ? 1318.5 : 1760.0;
    Mix(out, Render(0.2, [&](double t, double) { return (a.Sine(f) + 0.25 * b.Sine(2 * f)) * Perc(t, 0.004, 0.05); }),
        1.0, i * 0.13);
  }
  return out;
}

Buffer Jump() {
  Osc o;
  return Render(0.26, [&](double t, double u) {
    return o.SoftSquare(Sweep(220, 760, u), 2.5) * Perc(t, 0.005, 0.1);
  });
}

Buffer Landscape() {
  // The screen turning: a rising airy sweep under a soft fifth.
  Buffer out = WooshOf(0.75, 200, 1400, 31, 1.0);
  Osc a, b;
  Mix(out,
      Render(0.75, [&](double t, double u) {
        return (a.Triangle(Sweep(330, 495, u)) + 0.6 * b.Triangle(Sweep(495, 742, u))) * Swell(t, 0.75, 0.2, 0.35);
      }),
      0.25);
  return out;
}

Buffer Plane() {
  // Propeller drone rising in pitch, with buzz and air.
  Osc saw, buzz, lfo;
  Noise n(41);
  Svf air;
  OnePole tone;
  return Render(0.95, [&](double t, double u) {
    const double wob = 1.0 + 0.03 * lfo.Sine(18);
    const double f = Sweep(85, 150, u) * wob;
    const double engine = tone.Low(saw.Saw(f) + 0.5 * buzz.SoftSquare(f * 2.0, 2.0), 1400);
    const double wind = air.Band(n.Next(), Sweep(600, 1800, u), 1.0);
    return (engine + 0.6 * wind) * Swell(t, 0.95, 0.15, 0.3);
  });
}

Buffer Photo() {
  // Shutter: a sharp click, then the curtain's softer one.
  Buffer out;
  for (int i = 0; i < 2; ++i) {
    Noise n(51 + i);
    Svf f;
    Osc thump;
    Mix(out,
        Render(0.07, [&](double t, double) {
          return (f.Band(n.Next(), i == 0 ? 3800 : 2400, 1.5) + 0.4 * thump.Sine(180)) * Perc(t, 0.0008, 0.012);
        }),
        i == 0 ? 1.0 : 0.7, i * 0.11);
  }
  return out;
}

Buffer Shape() {
  // A sparkle: a quick rising arpeggio of bells.
  Buffer out;
  const int notes[] = {76, 79, 83, 88, 91};
  for (int i = 0; i < 5; ++i) {
    Osc a, b;
    const double f = NoteHz(notes[i]);
    Mix(out, Render(0.22, [&](double t, double) { return (a.Sine(f) + 0.3 * b.Sine(f * 2.76)) * Perc(t, 0.002, 0.06); }),
        0.8, i * 0.055);
  }
  return out;
}

Buffer Wind() {
  // A gust: low noise whose colour and strength breathe.
  Noise n(61);
  Svf f;
  Osc lfo;
  return Render(0.95, [&](double t, double u) {
    const double breath = 0.75 + 0.25 * lfo.Sine(3.2);
    return f.Band(n.Next(), Lerp(350, 1100, std::sin(kPi * u)) * breath, 2.2) * Swell(t, 0.95, 0.3, 0.45) * breath;
  });
}

Buffer TimeSweep(bool stopping) {
  // A tape slowing down (or winding up): a falling (rising) tone with a flanged shimmer.
  Osc a, b, c;
  const double len = stopping ? 0.75 : 0.6;
  return Render(len, [&](double t, double u) {
    const double v = stopping ? u : 1.0 - u;
    const double f = Sweep(880, 110, v);
    const double env = stopping ? Swell(t, len, 0.01, 0.35) : Swell(t, len, 0.25, 0.08);
    return (a.SoftSquare(f, 1.5) + 0.5 * b.Sine(f * 1.503) + 0.3 * c.Sine(f * 0.5)) * env;
  });
}

Buffer Shoot() {
  // A gunshot: a crack of bright noise over a low thump.
  Noise n(71);
  Svf f;
  Osc thump;
  return Render(0.32, [&](double t, double) {
    const double crack = f.Band(n.Next(), Sweep(5000, 900, t / 0.1), 0.8) * Perc(t, 0.0005, 0.025);
    const double body = thump.Sine(Sweep(160, 50, t / 0.12)) * Perc(t, 0.001, 0.05);
    return crack + 0.9 * body + 0.15 * n.Next() * Perc(t, 0.0, 0.08);
  });
}

Buffer Nuke() {
  // A big explosion: a deep falling boom and a long rumble.
  Noise n(81);
  OnePole l1, l2;
  Osc boom;
  return Render(0.98, [&](double t, double u) {
    const double rumble = l2.Low(l1.Low(n.Next(), Sweep(2500, 180, u)), Sweep(1800, 160, u)) * Perc(t, 0.004, 0.35);
    const double b = boom.Sine(Sweep(90, 28, t / 0.6)) * Perc(t, 0.003, 0.25);
    return 2.5 * rumble + b + 0.25 * n.Next() * Perc(t, 0.0, 0.03);
  });
}

Buffer Death() {
  // The phone is hit: a crunch and a falling "wah".
  Osc o, sub;
  Noise n(91);
  Svf f;
  return Render(0.65, [&](double t, double u) {
    const double wah = f.Low(o.SoftSquare(Sweep(420, 90, u), 3.0), Sweep(2400, 300, u), 2.5) * Swell(t, 0.65, 0.01, 0.3);
    const double hit = n.Next() * Perc(t, 0.0005, 0.03) + sub.Sine(70) * Perc(t, 0.002, 0.08);
    return 0.8 * wah + 0.7 * hit;
  });
}

Buffer BreakableWall() {
  // A wall giving way: a thud, a crash of noise and falling debris.
  Noise n(101), debris(102);
  OnePole lowCrash;
  Svf bright;
  Osc thud;
  std::vector<std::pair<double, double>> bits;  // time, pitch of each debris knock
  for (int i = 0; i < 14; ++i) bits.push_back({0.05 + 0.55 * debris.Uniform(), 600 + 2400 * debris.Uniform()});
  std::vector<Svf> bitFilters(bits.size());
  return Render(0.75, [&](double t, double) {
    double s = thud.Sine(Sweep(110, 45, t / 0.25)) * Perc(t, 0.002, 0.09);
    s += 1.4 * lowCrash.Low(n.Next(), 900) * Perc(t, 0.002, 0.16);
    s += 0.5 * bright.Band(n.Next(), 3000, 1.0) * Perc(t, 0.001, 0.06);
    for (size_t i = 0; i < bits.size(); ++i) {
      const double dt = t - bits[i].first;
      if (dt >= 0 && dt < 0.08) s += 0.5 * bitFilters[i].Band(n.Next(), bits[i].second, 4.0) * Perc(dt, 0.0005, 0.015);
    }
    return s;
  });
}

Buffer Fireworks() {
  // A rocket whistles up, bursts, and its sparks crackle down.
  Buffer out;
  Osc whistle;
  Noise hiss(111);
  Svf hissF;
  Mix(out, Render(0.6, [&](double t, double u) {
        return (0.6 * whistle.Sine(Sweep(900, 2300, u)) + 0.4 * hissF.Band(hiss.Next(), 3000, 1.2)) *
               Swell(t, 0.6, 0.05, 0.05) * Lerp(0.4, 1.0, u);
      }));
  Noise n(112);
  OnePole low;
  Osc boom;
  Mix(out,
      Render(0.8, [&](double t, double) {
        return 1.6 * low.Low(n.Next(), 1200) * Perc(t, 0.002, 0.18) + boom.Sine(Sweep(120, 40, t / 0.4)) * Perc(t, 0.002, 0.15);
      }),
      1.0, 0.6);
  Noise sparks(113);
  double env = 0;
  Svf sparkF;
  Mix(out,
      Render(1.3, [&](double t, double u) {
        if (sparks.Uniform() < 0.004 * (1.0 - u)) env = 0.4 + 0.6 * sparks.Uniform();
        env *= 0.9;
        return env * sparkF.Band(sparks.Next(), 4500, 1.5) * (1.0 - 0.6 * u) * Swell(t, 1.3, 0.02, 0.3);
      }),
      0.7, 0.75);
  return out;
}

// --- the music loop ----------------------------------------------------------

// Four bars at 120 beats a minute in A minor: bass, a plucked arpeggio, kick and
// hi-hat. Every note ends inside the loop, so it repeats without a seam.
Buffer MusicLoop() {
  const double beat = 0.5;
  const int bars = 4;
  const double len = bars * 4 * beat;
  Buffer out(Frames(len), 0.0);
  const int roots[bars] = {57, 53, 48, 55};  // Am F C G
  const int chords[bars][3] = {{69, 72, 76}, {65, 69, 72}, {64, 67, 72}, {67, 71, 74}};
  for (int bar = 0; bar < bars; ++bar) {
    for (int b = 0; b < 4; ++b) {
      const double at = (bar * 4 + b) * beat;
      Osc bass;
      const double bf = NoteHz(roots[bar] - 12);
      Mix(out, Render(beat * 0.9, [&](double t, double) {
            return bass.SoftSquare(bf, 1.8) * Perc(t, 0.005, 0.25) * Swell(t, beat * 0.9, 0.001, 0.03);
          }),
          0.5, at);
      Noise kn(200 + bar * 4 + b);
      Osc kick;
      if (b % 2 == 0)
        Mix(out, Render(0.2, [&](double t, double) { return kick.Sine(Sweep(140, 45, t / 0.08)) * Perc(t, 0.001, 0.06); }),
            0.8, at);
      Svf hat;
      Mix(out, Render(0.06, [&](double t, double) { return hat.Band(kn.Next(), 8000, 1.0) * Perc(t, 0.0005, 0.012); }),
          0.25, at + beat * 0.5);
      for (int s = 0; s < 2; ++s) {  // eighth-note arpeggio
        Osc p, p2;
        const double f = NoteHz(chords[bar][(b * 2 + s) % 3]);
        Mix(out, Render(beat * 0.45, [&](double t, double) {
              return (p.Triangle(f) + 0.2 * p2.Sine(2 * f)) * Perc(t, 0.003, 0.09) * Swell(t, beat * 0.45, 0.001, 0.02);
            }),
            0.35, at + s * beat * 0.5);
      }
    }
  }
  out.resize(Frames(len));
  Finish(out, 0.8, false);
  return out;
}

// The run's loop: livelier than the menu's, four bars at 140 beats a minute in the
// same key (Am F C G), with a driving eighth-note bass, kick on every beat, a clap
// on two and four, open hats on the off-beats and a sixteenth-note arpeggio.
Buffer RunLoop() {
  const double beat = 60.0 / 140.0;
  const int bars = 4;
  const double len = bars * 4 * beat;
  Buffer out(Frames(len), 0.0);
  const int roots[bars] = {57, 53, 48, 55};
  const int chords[bars][4] = {{69, 72, 76, 81}, {65, 69, 72, 77}, {64, 67, 72, 76}, {67, 71, 74, 79}};
  for (int bar = 0; bar < bars; ++bar) {
    for (int b = 0; b < 4; ++b) {
      const double at = (bar * 4 + b) * beat;
      Osc kick;
      Mix(out, Render(0.18, [&](double t, double) { return kick.Sine(Sweep(150, 48, t / 0.07)) * Perc(t, 0.001, 0.05); }),
          0.85, at);
      Noise cn(300 + bar * 4 + b), hn(400 + bar * 4 + b);
      if (b % 2 == 1) {
        Svf clapF;
        Mix(out, Render(0.2, [&](double t, double) { return clapF.Band(cn.Next(), 1500, 1.2) * Perc(t, 0.001, 0.045); }),
            0.55, at);
      }
      Svf hat;
      Mix(out, Render(0.12, [&](double t, double) { return hat.Band(hn.Next(), 7500, 1.0) * Perc(t, 0.0005, 0.03); }),
          0.22, at + beat * 0.5);
      for (int e = 0; e < 2; ++e) {  // eighth-note bass, octave jumps on the off-beat
        Osc bass;
        const double bf = NoteHz(roots[bar] - 12 + (e ? 12 : 0));
        const double d = beat * 0.45;
        Mix(out, Render(d, [&](double t, double) {
              return bass.SoftSquare(bf, 2.2) * Perc(t, 0.004, 0.12) * Swell(t, d, 0.001, 0.02);
            }),
            0.42, at + e * beat * 0.5);
      }
      for (int s16 = 0; s16 < 4; ++s16) {  // sixteenth-note arpeggio
        Osc p, p2;
        const double f = NoteHz(chords[bar][(b * 4 + s16) % 4]);
        const double d = beat * 0.24;
        Mix(out, Render(d, [&](double t, double) {
              return (p.Triangle(f) + 0.25 * p2.Sine(2 * f)) * Perc(t, 0.002, 0.05) * Swell(t, d, 0.001, 0.015);
            }),
            0.26, at + s16 * beat * 0.25);
      }
    }
  }
  out.resize(Frames(len));
  Finish(out, 0.8, false);
  return out;
}

// --- output ------------------------------------------------------------------

bool WriteWav(const std::filesystem::path& path, const Buffer& b) {
  std::vector<int16_t> pcm(b.size());
  for (size_t i = 0; i < b.size(); ++i)
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(b[i], -1.0, 1.0) * 32767.0));
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  auto u32 = [&](uint32_t v) { f.put(v & 0xFF).put((v >> 8) & 0xFF).put((v >> 16) & 0xFF).put((v >> 24) & 0xFF); };
  auto u16 = [&](uint16_t v) { f.put(v & 0xFF).put((v >> 8) & 0xFF); };
  const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
  f.write("RIFF", 4);
  u32(36 + dataBytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(dataBytes);
  for (int16_t s : pcm) u16(static_cast<uint16_t>(s));
  return static_cast<bool>(f);
}

Buffer FireBallHit() {
  // A fire ball bursting on a block: a sharp crack, a short boom and a fiery hiss.
  Noise n(121), hiss(122);
  OnePole low;
  Svf fizz;
  Osc boom;
  return Render(0.6, [&](double t, double u) {
    const double crack = n.Next() * Perc(t, 0.0005, 0.012);
    const double body = low.Low(n.Next(), Sweep(3200, 300, u)) * Perc(t, 0.002, 0.12);
    const double b = boom.Sine(Sweep(140, 45, t / 0.3)) * Perc(t, 0.002, 0.1);
    const double f = fizz.Band(hiss.Next(), Sweep(4200, 1500, u), 1.4) * Swell(t, 0.6, 0.03, 0.4) * 0.5;
    return 0.8 * crack + 2.2 * body + 0.9 * b + f;
  });
}

Buffer Thunder() {
  // A lightning strike close by: a bright electric snap, a buzz, then a rolling rumble.
  Noise n(131), roll(132);
  OnePole r1, r2;
  Svf snapF;
  Osc buzz;
  return Render(0.9, [&](double t, double u) {
    const double snap = snapF.Band(n.Next(), 5200, 0.8) * Perc(t, 0.0003, 0.02);
    const double zap = buzz.SoftSquare(Sweep(180, 90, u), 6.0) * Perc(t, 0.001, 0.07) * 0.35;
    const double rumble = r2.Low(r1.Low(roll.Next(), Sweep(1600, 220, u)), 500) * Swell(t, 0.9, 0.04, 0.7);
    return 1.2 * snap + zap + 3.0 * rumble;
  });
}

// A chat character bursting: a bright squeak that drops, a puff of noise and a
// little sparkle on top.
Buffer CharaBurst() {
  Osc squeak, sparkle;
  Noise n(77);
  Svf puffF;
  return Render(0.42, [&](double t, double) {
    const double body = squeak.Sine(Sweep(1400, 260, t / 0.16)) * Perc(t, 0.002, 0.09);
    const double puff = puffF.Band(n.Next(), Sweep(2600, 700, t / 0.3), 1.1) * Perc(t, 0.001, 0.12);
    const double glint = sparkle.Sine(3100 + 420 * std::sin(t * 90.0)) * Perc(t - 0.04, 0.004, 0.1) * 0.25;
    return 0.8 * body + 1.6 * puff + (t > 0.04 ? glint : 0.0);
  });
}

struct Effect {
  const char* name;
  Buffer (*make)();
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <Sounds folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path root = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(root / "Effects", ec);
  std::filesystem::create_directories(root / "Musics", ec);

  const Effect effects[] = {
      {"UIPop", UIPop},
      {"Woosh", Woosh},
      {"WooshSmall", WooshSmall},
      {"GateTaken", GateTaken},
      {"BubblePop", BubblePop},
      {"Fire", Fire},
      {"GPS", GPS},
      {"Jump", Jump},
      {"Landscape", Landscape},
      {"Woosh2", Woosh2},
      {"Plane", Plane},
      {"Photo", Photo},
      {"Shape", Shape},
      {"Wind", Wind},
      {"TimeStop", [] { return TimeSweep(true); }},
      {"TimeResume", [] { return TimeSweep(false); }},
      {"Shoot", Shoot},
      {"Nuke", Nuke},
      {"Death", Death},
      {"BreakableWall", BreakableWall},
      {"Fireworks", Fireworks},
      {"FireBallHit", FireBallHit},
      {"Thunder", Thunder},
      {"CharaBurst", CharaBurst},
  };
  int failures = 0;
  for (const Effect& e : effects) {
    Buffer b = e.make();
    Finish(b);
    const auto path = root / "Effects" / (std::string(e.name) + ".wav");
    if (!WriteWav(path, b)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      ++failures;
      continue;
    }
    std::printf("%-14s %.3f s\n", e.name, Seconds(static_cast<int>(b.size())));
  }
  const Effect musics[] = {{"MainLoop", MusicLoop}, {"RunLoop", RunLoop}};
  for (const Effect& m : musics) {
    const Buffer music = m.make();
    const auto musicPath = root / "Musics" / (std::string(m.name) + ".wav");
    if (!WriteWav(musicPath, music)) {
      std::fprintf(stderr, "cannot write %s\n", musicPath.c_str());
      ++failures;
      continue;
    }
    std::printf("%-14s %.3f s\n", m.name, Seconds(static_cast<int>(music.size())));
  }
  return failures ? 1 : 0;
}
