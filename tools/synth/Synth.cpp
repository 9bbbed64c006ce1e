/*
 * Turns a JSON recipe into float samples and writes samples out as a 16-bit WAV file. Render picks
 * the music or the effect path; both check the recipe's top-level keys first, read each layer or
 * instrument with ReadLayer, and let AddLayer mix it into a zeroed buffer. Echo then works on the
 * finished mix, and Normalize comes last because layers add up without a limit. Failure travels up
 * as false with a reason in `error`, and `out` may then hold a partly mixed sound, so use it only
 * after true.
 */
#include "Synth.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

using nlohmann::json;

namespace Synth {
namespace {
constexpr double kPi = 3.14159265358979323846;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// One sounding layer: an oscillator (or noise) through an envelope and a filter.
struct Layer {
    Wave wave = Wave::Sine;
    double f0 = 440.0, f1 = 440.0;   // pitch at the start and at the end of the layer (Hz)
    bool glideLinear = false;
    double duty = 0.5;
    double vibratoRate = 0.0, vibratoDepth = 0.0;  // Hz, semitones
    double detuneCents = 0.0;                      // a second oscillator this far off, for width
    // Attack, decay and release are seconds; sustain is a level from 0 to 1.
    double attack = 0.005, decay = 0.05, sustain = 1.0, release = 0.05;
    // Filter cutoffs in Hz at the start and end of the layer, where 0 leaves that filter out. `q`
    // shapes the low-pass only; AddLayer gives the high-pass a fixed value.
    double lp0 = 0.0, lp1 = 0.0, hp0 = 0.0, hp1 = 0.0, q = 0.707;
    // Pan runs from -1 (left) to 1 (right) and has no effect in a mono sound.
    double gain = 1.0, pan = 0.0;
    double start = 0.0, length = -1.0;  // seconds; a negative length runs to the end of the sound
    // The seed is fixed, not random, so a recipe renders the same noise each time.
    uint32_t seed = 1;
};

bool Fail(std::string& error, const std::string& why) {
    error = why;
    return false;
}

// A value that is a number or a [from, to] pair.
bool Pair(const json& v, double& a, double& b) {
    // A single number fills both ends, so a steady pitch is a sweep that does not move. For
    // "vibrato" and "echo" the two parts mean different things, and a lone 0.3 sets both. Ranges
    // are left to the caller.
    if (v.is_number()) {
        a = b = v.get<double>();
        return true;
    }
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
        a = v[0].get<double>();
        b = v[1].get<double>();
        return true;
    }
    return false;
}

bool Number(const json& v, double& out, double lo, double hi) {
    if (!v.is_number()) return false;
    // Written before the range check, so after false `out` may hold the rejected number.
    out = v.get<double>();
    return std::isfinite(out) && out >= lo && out <= hi;
}

bool ReadLayer(const json& j, Layer& l, std::string& error) {
    if (!j.is_object()) return Fail(error, "a layer is not an object");
    // Noise is white unless given a pitch to hold its values for.
    if (j.contains("wave") && j["wave"] == "noise") l.f0 = l.f1 = 0.0;
    // The noise pitch is cleared before this loop, not in the "wave" branch, because the JSON
    // object yields its keys in alphabetical order: "freq" comes before "wave", and clearing there
    // would wipe out a pitch the recipe gave.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const json& v = it.value();
        bool ok = true;
        if (k == "wave") {
            static const std::pair<const char*, Wave> waves[] = {{"sine", Wave::Sine}, {"square", Wave::Square},
                                                                 {"triangle", Wave::Triangle}, {"saw", Wave::Saw},
                                                                 {"noise", Wave::Noise}};
            // Starts as false so that a wave that is not a string, or not in the table, is
            // refused.
            ok = false;
            for (auto& [name, w] : waves)
                if (v.is_string() && v.get<std::string>() == name) {
                    l.wave = w;
                    ok = true;
                }
        } else if (k == "freq") ok = Pair(v, l.f0, l.f1) && l.f0 >= 0 && l.f1 >= 0 && l.f0 < 20000 && l.f1 < 20000;
        else if (k == "glide") {
            ok = v == "exp" || v == "linear";
            l.glideLinear = v == "linear";
        }
        else if (k == "duty") ok = Number(v, l.duty, 0.01, 0.99);
        else if (k == "vibrato") ok = Pair(v, l.vibratoRate, l.vibratoDepth);
        else if (k == "detune") ok = Number(v, l.detuneCents, -100, 100);
        else if (k == "attack") ok = Number(v, l.attack, 0, 10);
        else if (k == "decay") ok = Number(v, l.decay, 0, 10);
        else if (k == "sustain") ok = Number(v, l.sustain, 0, 1);
        else if (k == "release") ok = Number(v, l.release, 0, 10);
        else if (k == "lowpass") ok = Pair(v, l.lp0, l.lp1) && l.lp0 > 0 && l.lp1 > 0;
        else if (k == "highpass") ok = Pair(v, l.hp0, l.hp1) && l.hp0 > 0 && l.hp1 > 0;
        else if (k == "resonance") ok = Number(v, l.q, 0.3, 20);
        else if (k == "gain") ok = Number(v, l.gain, 0, 4);
        else if (k == "pan") ok = Number(v, l.pan, -1, 1);
        else if (k == "start") ok = Number(v, l.start, 0, 60);
        else if (k == "length") ok = Number(v, l.length, 0.001, 60);
        else if (k == "seed") {
            double s = 0;
            ok = Number(v, s, 1, 4294967295.0);
            l.seed = static_cast<uint32_t>(s);
        } else return Fail(error, "unknown layer key \"" + k + "\"");
        if (!ok) return Fail(error, "bad value of \"" + k + "\"");
    }
    return true;
}

// A state-variable filter (trapezoidal), stable while its cutoff moves.
struct Filter {
    // The filter's memory from one sample to the next. Step must run once per sample, in order,
    // and each filter in a layer needs an object of its own.
    double ic1 = 0, ic2 = 0;
    void Step(double x, double cutoff, double q, double& low, double& high) {
        // Kept below half the sample rate, where the tangent on the next line would grow without
        // bound.
        const double fc = std::clamp(cutoff, 10.0, kRate * 0.45);
        const double g = std::tan(kPi * fc / kRate), k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        // `v1` is the band-pass and `v2` the low-pass output. The high-pass is what remains of the
        // input, so low + k * v1 + high equals x. A larger q makes k smaller, which damps less and
        // raises a peak at the cutoff.
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        low = v2;
        high = x - k * v1 - v2;
    }
};

// Softens the corner of a jump in a square or saw, against aliasing (polyBLEP).
double Blep(double t, double dt) {
    // `t` is the phase since the jump and `dt` the phase one sample covers, so only the samples
    // next to a jump are changed. A saw at phase 0 would be -1; the -1 returned here is subtracted
    // and gives 0, the middle of the jump. With dt 0 neither branch is taken, so nothing divides
    // by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

struct Oscillator {
    double phase = 0;
    uint32_t rng;
    // `holdPhase` starts at 1 so that the first call draws a value at once and does not hold the
    // initial 0.
    double held = 0, holdPhase = 1;
    explicit Oscillator(uint32_t seed) : rng(seed * 2654435761u + 12345u) {}
    double Noise() {
        // Unsigned arithmetic wraps on overflow, which this generator depends on. The low 8 bits,
        // the least random in this kind of generator, are dropped; the other 24 map to -1 up to
        // just under 1.
        rng = rng * 1664525u + 1013904223u;
        return static_cast<double>(rng >> 8) / 8388608.0 - 1.0;
    }
    // Returns the value at the present phase and then moves on by one sample. Because phase is
    // accumulated rather than computed from time, the pitch may change on every call without a
    // jump in the wave.
    double Next(Wave w, double freq, double duty) {
        const double dt = freq / kRate;
        double y = 0;
        switch (w) {
            case Wave::Sine: y = std::sin(2 * kPi * phase); break;
            case Wave::Triangle: y = 4.0 * std::fabs(phase - 0.5) - 1.0; break;
            case Wave::Saw: y = 2.0 * phase - 1.0 - Blep(phase, dt); break;
            case Wave::Square: {
                y = phase < duty ? 1.0 : -1.0;
                y += Blep(phase, dt);
                // The fall at `duty` is shifted to phase 0, where Blep expects its jump: with duty
                // 0.25, phase 0.25 becomes fmod(1.0, 1) = 0.
                y -= Blep(std::fmod(phase + 1.0 - duty, 1.0), dt);
                break;
            }
            case Wave::Noise:
                // White noise, or noise held for a period of `freq` (a rougher, pitched grain).
                if (freq <= 0) return Noise();
                holdPhase += dt;
                if (holdPhase >= 1.0) {
                    // Keeping the fraction, not resetting to 0, holds the average rate at `freq`
                    // when a period is not a whole number of samples.
                    holdPhase -= std::floor(holdPhase);
                    held = Noise();
                }
                return held;
        }
        phase += dt;
        phase -= std::floor(phase);
        return y;
    }
};

// Envelope level `t` seconds in, for a gate of `gate` seconds followed by the release.
double Envelope(const Layer& l, double t, double gate) {
    // The level if the gate never closed: a straight rise to 1, a squared fall to sustain, then
    // flat. Halfway through a decay to 0.5 it is 0.5 + 0.5 * 0.25 = 0.625. A zero attack or decay
    // skips its branch, and with it the division.
    auto held = [&](double u) {
        if (u < l.attack) return u / l.attack;
        u -= l.attack;
        if (u < l.decay) {
            const double x = u / l.decay;
            return l.sustain + (1.0 - l.sustain) * (1.0 - x) * (1.0 - x);
        }
        return l.sustain;
    };
    if (t < gate) return held(t);
    if (l.release <= 0) return 0.0;
    const double x = (t - gate) / l.release;
    if (x >= 1.0) return 0.0;
    // The release falls from the level reached when the gate closed, so a short note does not
    // jump. With an attack of 0.1 s and a gate of 0.05 s it starts from 0.5.
    return held(gate) * (1.0 - x) * (1.0 - x);
}

double Sweep(double a, double b, double x, bool linear) {
    // The curved form covers equal ratios in equal times: halfway from 440 to 880 it gives about
    // 622 Hz, the straight one 660. An end at 0 or below has no usable ratio and falls back to the
    // straight line.
    if (linear || a <= 0 || b <= 0) return a + (b - a) * x;
    return a * std::pow(b / a, x);
}

// Adds one layer, pitched by `pitch` (1: as written), `gate` seconds long plus its release, at
// frame `at` of `out` (channels 1 or 2); past the end it wraps around when `wrap`.
void AddLayer(const Layer& l, double pitch, double gate, int64_t at, Sound& out, bool wrap) {
    const int64_t frames = out.frames();
    const int64_t n = static_cast<int64_t>((gate + l.release) * kRate + 0.5);
    // New oscillators and filters for each call, so a note starts at phase 0 and carries nothing
    // over from the one before.
    Oscillator a(l.seed), b(l.seed + 7);
    Filter lp, hp;
    // The squares of the two gains add up to 1, which keeps the power even across the pan; in the
    // centre both are about 0.707.
    const double pl = std::cos((l.pan + 1.0) * kPi / 4), pr = std::sin((l.pan + 1.0) * kPi / 4);
    const double detune = std::pow(2.0, l.detuneCents / 1200.0);
    for (int64_t i = 0; i < n; ++i) {
        int64_t f = at + i;
        if (f >= frames) {
            if (!wrap) break;
            f %= frames;
        }
        const double t = static_cast<double>(i) / kRate;
        // Progress over gate and release together, so pitch and cutoff sweeps reach their end with
        // the last sample of the release, not when the gate closes.
        const double x = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0;
        double freq = Sweep(l.f0, l.f1, x, l.glideLinear) * pitch;
        // Depth is in semitones, twelve to the octave, so a depth of 12 would swing between half
        // and double the pitch.
        if (l.vibratoDepth != 0) freq *= std::pow(2.0, l.vibratoDepth * std::sin(2 * kPi * l.vibratoRate * t) / 12.0);
        double y = a.Next(l.wave, freq, l.duty);
        if (l.detuneCents != 0 && l.wave != Wave::Noise) y = 0.5 * (y + b.Next(l.wave, freq * detune, l.duty));
        double low = 0, high = 0;
        if (l.lp0 > 0) {
            lp.Step(y, Sweep(l.lp0, l.lp1, x, false), l.q, low, high);
            y = low;
        }
        if (l.hp0 > 0) {
            hp.Step(y, Sweep(l.hp0, l.hp1, x, false), 0.707, low, high);
            y = high;
        }
        // The envelope comes after the filters, so whatever still rings in them fades out with the
        // layer.
        y *= Envelope(l, t, gate) * l.gain;
        if (out.channels == 1) {
            out.samples[f] += static_cast<float>(y);
        } else {
            out.samples[2 * f] += static_cast<float>(y * pl);
            out.samples[2 * f + 1] += static_cast<float>(y * pr);
        }
    }
}

// A feedback echo over the whole sound (wrapping around a loop).
void Echo(Sound& s, double seconds, double feedback, bool wrap) {
    const int64_t d = static_cast<int64_t>(seconds * kRate);
    const int64_t frames = s.frames();
    // A delay shorter than one frame, or as long as the sound, leaves the sound unchanged.
    if (d <= 0 || d >= frames) return;
    const int passes = wrap ? 2 : 1;  // a loop's start hears the echo of its end
    // Each frame is the dry sample plus a share of the already echoed one `d` frames earlier, so
    // repeats fade as 0.5, 0.25, 0.125 for a feedback of 0.5. Building on the dry copy lets the
    // second pass of a loop replace the first, not add to it.
    std::vector<float> dry = s.samples;
    for (int p = 0; p < passes; ++p)
        for (int64_t f = 0; f < frames; ++f) {
            const int64_t from = f - d;
            if (from < 0 && !wrap) continue;
            const int64_t src = (from + frames) % frames;
            for (int c = 0; c < s.channels; ++c)
                s.samples[f * s.channels + c] =
                    dry[f * s.channels + c] + static_cast<float>(feedback) * s.samples[src * s.channels + c];
        }
}

// "C4", "F#3", "Bb2" to Hz; 0 when not a note.
double NoteFreq(const std::string& n) {
    // Semitones above C, because octave numbers change at C and not at A.
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (n.size() < 2 || n[0] < 'A' || n[0] > 'G') return 0;
    int semi = base[n[0] - 'A'];
    size_t i = 1;
    if (n[i] == '#') semi += 1, ++i;
    else if (n[i] == 'b') semi -= 1, ++i;
    // Exactly one octave digit must end the name. For "C#" the length test fails first, so nothing
    // is read past the end.
    if (i + 1 != n.size() || n[i] < '0' || n[i] > '8') return 0;
    // C4 gives 12 * 5 + 0 = 60 and A4 gives 69, which the next line maps to 440 Hz.
    const int midi = 12 * (n[i] - '0' + 1) + semi;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Scales the loudest sample to `level`, so layer gains only set the balance: doubling them all
// changes nothing. Silence has no peak to divide by and is refused.
bool Normalize(Sound& s, double level, std::string& error) {
    const float peak = Peak(s);
    if (peak <= 0.f) return Fail(error, "the recipe is silent");
    const float k = static_cast<float>(level) / peak;
    for (float& v : s.samples) v *= k;
    return true;
}

bool RenderEffect(const json& r, Sound& out, std::string& error) {
    double seconds = 0, level = 0.7, echoS = 0, echoF = 0;
    if (!r.contains("seconds") || !Number(r["seconds"], seconds, 0.01, 10)) return Fail(error, "bad \"seconds\"");
    if (r.contains("level") && !Number(r["level"], level, 0.01, 0.95)) return Fail(error, "bad \"level\"");
    if (r.contains("echo") && !Pair(r["echo"], echoS, echoF)) return Fail(error, "bad \"echo\"");
    if (!r.contains("layers") || !r["layers"].is_array() || r["layers"].empty()) return Fail(error, "no \"layers\"");
    for (auto it = r.begin(); it != r.end(); ++it)
        if (std::set<std::string>{"seconds", "level", "echo", "layers"}.count(it.key()) == 0)
            return Fail(error, "unknown key \"" + it.key() + "\"");
    out.channels = 1;
    out.samples.assign(static_cast<size_t>(seconds * kRate + 0.5), 0.f);
    for (const json& lj : r["layers"]) {
        Layer l;
        if (!ReadLayer(lj, l, error)) return false;
        const double length = l.length > 0 ? l.length : seconds - l.start;
        // An effect's length includes its release: 1 s with a release of 0.05 s leaves a gate of
        // 0.95 s. Music differs, as there the release sounds after the note's steps.
        const double gate = std::max(0.0, length - l.release);
        AddLayer(l, 1.0, gate, static_cast<int64_t>(l.start * kRate + 0.5), out, false);
    }
    // Feedback stays at 0.9 or below so that the repeats die away.
    if (echoS > 0) Echo(out, echoS, std::clamp(echoF, 0.0, 0.9), false);
    return Normalize(out, level, error);
}

bool RenderMusic(const json& r, Sound& out, std::string& error) {
    double bpm = 0, perBeat = 4, steps = 0, level = 0.6, echoS = 0, echoF = 0;
    if (!r.contains("bpm") || !Number(r["bpm"], bpm, 30, 300)) return Fail(error, "bad \"bpm\"");
    if (r.contains("stepsPerBeat") && !Number(r["stepsPerBeat"], perBeat, 1, 8)) return Fail(error, "bad \"stepsPerBeat\"");
    if (!r.contains("steps") || !Number(r["steps"], steps, 1, 1024)) return Fail(error, "bad \"steps\"");
    if (r.contains("level") && !Number(r["level"], level, 0.01, 0.95)) return Fail(error, "bad \"level\"");
    if (r.contains("echo") && !Pair(r["echo"], echoS, echoF)) return Fail(error, "bad \"echo\"");
    if (!r.contains("tracks") || !r["tracks"].is_array() || r["tracks"].empty()) return Fail(error, "no \"tracks\"");
    for (auto it = r.begin(); it != r.end(); ++it)
        if (std::set<std::string>{"bpm", "stepsPerBeat", "steps", "level", "echo", "tracks"}.count(it.key()) == 0)
            return Fail(error, "unknown key \"" + it.key() + "\"");
    // Seconds per step: 120 bpm with 2 steps a beat gives 0.25, so 4 steps make a loop of 1 s.
    const double step = 60.0 / bpm / perBeat;
    const int total = static_cast<int>(steps);
    out.channels = 2;
    // The whole loop is rounded once, to full frames, then doubled for two channels.
    out.samples.assign(static_cast<size_t>(std::llround(total * step * kRate)) * 2, 0.f);
    for (const json& t : r["tracks"]) {
        if (!t.is_object() || !t.contains("notes") || !t["notes"].is_string() || !t.contains("instrument"))
            return Fail(error, "a track needs \"instrument\" and \"notes\"");
        Layer l;
        if (!ReadLayer(t["instrument"], l, error)) return false;
        // Notes play at their own pitch; the instrument's glide is kept as a ratio.
        const double ratio = l.f0 > 0 ? l.f1 / l.f0 : 1.0;
        std::vector<std::string> tokens;
        std::istringstream in(t["notes"].get<std::string>());
        for (std::string tok; in >> tok;) {
            if (tok == "|") continue;  // a bar line, for the reader
            tokens.push_back(tok);
        }
        if (tokens.empty()) return Fail(error, "a track has no notes");
        // The pattern repeats until the loop is full; "-" holds the note before, "." rests,
        // "x" plays the instrument at its own pitch (drums).
        for (int i = 0; i < total; ++i) {
            const std::string& tok = tokens[i % tokens.size()];
            if (tok == "-" || tok == ".") continue;
            const double f = tok == "x" ? l.f0 : NoteFreq(tok);
            // "x" may have pitch 0, which is white noise; for a written note 0 means that NoteFreq
            // could not read it.
            if (tok != "x" && f <= 0) return Fail(error, "not a note: \"" + tok + "\"");
            // "A4 - . ." gives 2 steps. The count follows the pattern into its next repeat, so a
            // leading "-" there extends the last note, but it stops at the end of the loop.
            int len = 1;
            while (i + len < total && tokens[(i + len) % tokens.size()] == "-") ++len;
            Layer note = l;
            note.f0 = f;
            note.f1 = f * ratio;
            // The start is computed from `i` each time, so rounding does not add up over the loop.
            // A release that runs past the end wraps into the start, which keeps the seam smooth.
            AddLayer(note, 1.0, len * step, std::llround(i * step * kRate), out, true);
        }
    }
    if (echoS > 0) Echo(out, echoS, std::clamp(echoF, 0.0, 0.9), true);
    return Normalize(out, level, error);
}
}  // namespace

bool Render(const json& recipe, Sound& out, std::string& error) {
    if (!recipe.is_object()) return Fail(error, "a recipe is a JSON object");
    out = Sound{};
    return recipe.contains("tracks") ? RenderMusic(recipe, out, error) : RenderEffect(recipe, out, error);
}

bool RenderFile(const std::string& path, Sound& out, std::string& error) {
    std::ifstream in(path);
    if (!in) return Fail(error, path + ": cannot be read");
    // The flags turn off exceptions and allow comments, so a syntax error comes back as a
    // discarded value for the next line to catch.
    json j = json::parse(in, nullptr, false, true);
    if (j.is_discarded()) return Fail(error, path + ": not JSON");
    if (!Render(j, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

float Peak(const Sound& s) {
    float p = 0.f;
    for (float v : s.samples) p = std::max(p, std::fabs(v));
    return p;
}

bool WriteWav(const std::string& path, const Sound& s, std::string& error) {
    const uint32_t dataBytes = static_cast<uint32_t>(s.samples.size() * 2);
    std::string b;
    // Writes the low byte first, as WAV needs, whatever the byte order of the machine.
    auto u32 = [&b](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xff)); };
    auto u16 = [&b](uint16_t v) { b.push_back(static_cast<char>(v & 0xff)); b.push_back(static_cast<char>(v >> 8)); };
    b += "RIFF";
    // The size leaves out the first 8 bytes of the 44-byte header, hence 36.
    u32(36 + dataBytes);
    b += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(s.channels));
    u32(kRate);
    u32(kRate * 2 * s.channels);
    u16(static_cast<uint16_t>(2 * s.channels));
    u16(16);
    b += "data";
    u32(dataBytes);
    // Clamped before scaling so that the result fits 16 bits: 1 becomes 32767 and -1 becomes
    // -32767. The cast to unsigned keeps the bit pattern.
    for (float v : s.samples) u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f))));
    // The data goes to a neighbouring file first, so a failed write leaves an existing file at
    // `path` as it was. The block below closes the stream before the rename.
    const std::string tmp = path + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(b.data(), static_cast<std::streamsize>(b.size()));
        if (!out) return Fail(error, tmp + ": cannot be written");
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) return Fail(error, path + ": cannot be replaced");
    return true;
}
}  // namespace Synth
