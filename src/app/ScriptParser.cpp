/*
 * Turns lines of script text into ScriptCommand values. A line is first split into tokens, then
 * the first token selects a branch that reads the remaining ones through Args, which keeps the
 * position and writes the error text. ParseLine handles one line and ParseAll a whole stream,
 * adding the line number to the message. Parsing only checks and stores: no command is carried out
 * here.
 */
#include "app/ScriptParser.h"
#include "bots/NickNameList.h"
#include <charconv>
#include <cmath>
#include <limits>

namespace {
struct Token {
    std::string text;
    // Kept apart from the text because quoting changes the meaning: a quoted "5" is not taken as a
    // number, nor a quoted "pref" as a keyword.
    bool quoted = false;
};

// Splits a line into words and quoted texts; stops at a "#" outside quotes.
bool Tokenize(const std::string& line, std::vector<Token>& out, std::string& error) {
    // For example, expect title text "a # b" # note gives four tokens, the last being the quoted
    // text a # b. On failure out may already hold the tokens before the problem.
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        Token t;
        if (c == '"') {
            t.quoted = true;
            bool closed = false;
            // The index starts after the opening quote. An empty pair of quotes still produces a
            // token, with empty text.
            for (++i; i < n; ++i) {
                if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                if (line[i] == '\\') {
                    if (i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                        // Takes the escaped character itself; the loop's own step then moves past
                        // it.
                        t.text += line[++i];
                        continue;
                    }
                    // A backslash as the very last character cannot start an escape, so it is
                    // reported as a missing quote.
                    error = i + 1 < n ? std::string("unknown escape \\") + line[i + 1] + " in a quoted text (only \\\" and \\\\)"
                                      : "missing closing quote";
                    return false;
                }
                t.text += line[i];
            }
            if (!closed) {
                error = "missing closing quote";
                return false;
            }
            // A closing quote must be followed by a blank, a comment or the end of the line, so
            // "a"b is an error and not two tokens.
            if (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
                error = "a quoted text must end before '" + line.substr(i, 1) + "'";
                return false;
            }
        } else {
            // A "#" ends a bare word even without a blank before it: a#b is read as a. A name that
            // contains one has to be quoted.
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
                if (line[i] == '"') {
                    error = "unexpected quote inside '" + t.text + "'";
                    return false;
                }
                t.text += line[i++];
            }
        }
        out.push_back(std::move(t));
    }
    return true;
}

bool ReadDouble(const std::string& s, double& v) {
    const char* b = s.data();
    const char* e = b + s.size();
    // std::from_chars does not accept a leading plus sign, so it is skipped here. A lone "+" then
    // fails the empty test.
    if (b != e && *b == '+') ++b;
    if (b == e) return false;
    auto [p, ec] = std::from_chars(b, e, v);
    // p == e demands that the whole word was used, so "1.5x" fails. The finite test is needed
    // because from_chars also accepts "inf" and "nan".
    return ec == std::errc() && p == e && std::isfinite(v);
}

template <class Int>
bool ReadInt(const std::string& s, Int& v) {
    const char* b = s.data();
    const char* e = b + s.size();
    if (b != e && *b == '+') ++b;
    if (b == e) return false;
    auto [p, ec] = std::from_chars(b, e, v);
    // A number too big for Int sets ec and fails, as does "3.0", where reading stops at the dot.
    return ec == std::errc() && p == e;
}

// Reads the arguments of one command, naming the problem in the reader's words.
class Args {
public:
    // Keeps references only, so the tokens and the error string must outlive this object.
    Args(const std::vector<Token>& t, std::string& error) : t_(t), error_(error) {}
    bool More() const { return at_ < t_.size(); }
    bool Word(const char* what, std::string& out) {
        if (!More()) return Fail(std::string("expected ") + what);
        out = t_[at_++].text;
        return true;
    }
    // Both limits are included. The position moves on only after success, but out may have been
    // written even when the result is false.
    bool Number(const char* what, double& out, double lo, double hi) {
        if (!More()) return Fail(std::string("expected ") + what);
        const std::string& s = t_[at_].text;
        if (t_[at_].quoted || !ReadDouble(s, out)) return Fail(std::string("expected ") + what + ", found '" + s + "'");
        if (out < lo || out > hi) return Fail("'" + s + "' is out of range for " + what);
        ++at_;
        return true;
    }
    bool Whole(const char* what, int64_t& out, int64_t lo, int64_t hi) {
        if (!More()) return Fail(std::string("expected ") + what);
        const std::string& s = t_[at_].text;
        if (t_[at_].quoted || !ReadInt(s, out)) return Fail(std::string("expected ") + what + ", found '" + s + "'");
        if (out < lo || out > hi) return Fail("'" + s + "' is out of range for " + what);
        ++at_;
        return true;
    }
    // A preference value: a whole number, or a quoted text.
    bool Value(ScriptCommand::Value& v) {
        if (!More()) return Fail("expected a value (a whole number or a quoted text)");
        const Token& tk = t_[at_];
        if (tk.quoted) {
            v.isInt = false;
            v.text = tk.text;
        } else {
            int64_t n = 0;
            // Reading into 64 bits first lets a value such as 3000000000 be reported as out of
            // range, not as something other than a number.
            if (!ReadInt(tk.text, n)) return Fail("expected a whole number or a quoted text, found '" + tk.text + "'");
            if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
                return Fail("whole number out of range: " + tk.text);
            v.isInt = true;
            v.number = static_cast<int32_t>(n);
        }
        ++at_;
        return true;
    }
    // One of the given words.
    bool Choice(const char* what, std::initializer_list<const char*> words, int& which) {
        if (!More()) return Fail(std::string("expected ") + what);
        const Token& tk = t_[at_];
        int i = 0;
        for (const char* w : words) {
            if (!tk.quoted && tk.text == w) {
                which = i;
                ++at_;
                return true;
            }
            ++i;
        }
        return Fail(std::string("expected ") + what + ", found '" + tk.text + "'");
    }
    bool End() {
        if (More()) return Fail("unexpected '" + t_[at_].text + "' after the command");
        return true;
    }
    // Always returns false, so a caller can set the message and leave in one statement.
    bool Fail(const std::string& why) {
        error_ = why;
        return false;
    }

private:
    const std::vector<Token>& t_;
    std::string& error_;
    size_t at_ = 1;  // the command word is token 0
};

constexpr double kMaxSeconds = 1e6;     // a bit over eleven days of play
constexpr int64_t kMaxFrames = 1000000000;
constexpr double kCanvasReach = 1e6;    // canvas units; far beyond any window

// Needs at least one token. The reads are chained with &&, so the first failure stops the chain
// and its message is not overwritten. The command may be half filled when the result is false.
bool ParseTokens(const std::vector<Token>& tokens, ScriptCommand& c, std::string& error) {
    using K = ScriptCommand::Kind;
    Args a(tokens, error);
    const std::string& cmd = tokens[0].text;
    // The argument is evaluated before the body runs, so the message is already there to be
    // prefixed: "wait x" ends as "wait: expected seconds, found 'x'". Each failure must pass
    // through here once, or the command name would be missing or doubled.
    auto withContext = [&](bool ok) {
        if (!ok) error = cmd + ": " + error;
        return ok;
    };
    if (tokens[0].quoted) return a.Fail("unknown command \"" + cmd + "\"");
    if (cmd == "wait") {
        c.kind = K::Wait;
        return withContext(a.Number("seconds", c.seconds, 0.0, kMaxSeconds) && a.End());
    }
    if (cmd == "frames") {
        c.kind = K::Frames;
        return withContext(a.Whole("a whole number of frames", c.frames, 0, kMaxFrames) && a.End());
    }
    if (cmd == "click") {
        c.kind = K::Click;
        return withContext(a.Word("a widget name", c.name) && a.End());
    }
    if (cmd == "tap" || cmd == "drag") {
        // Args reads doubles while the command holds floats, hence the locals. A tap leaves the
        // second point at 0, 0.
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        const bool drag = cmd == "drag";
        c.kind = drag ? K::Drag : K::Tap;
        bool ok = a.Number("x", x1, -kCanvasReach, kCanvasReach) && a.Number("y", y1, -kCanvasReach, kCanvasReach);
        if (ok && drag)
            ok = a.Number("x2", x2, -kCanvasReach, kCanvasReach) && a.Number("y2", y2, -kCanvasReach, kCanvasReach) &&
                 a.Number("seconds", c.seconds, 0.0, kMaxSeconds);
        c.x1 = static_cast<float>(x1);
        c.y1 = static_cast<float>(y1);
        c.x2 = static_cast<float>(x2);
        c.y2 = static_cast<float>(y2);
        return withContext(ok && a.End());
    }
    if (cmd == "key") {
        c.kind = K::Key;
        if (!withContext(a.Word("a key name", c.name))) return false;
        if (!Input::FromSdlName(c.name, c.key)) return withContext(a.Fail("no key is named '" + c.name + "'"));
        // The action is optional. Without it keyAction keeps the default it has in ScriptCommand.
        if (a.More()) {
            int which = 0;
            if (!withContext(a.Choice("down or up", {"down", "up"}, which))) return false;
            c.keyAction = which == 0 ? ScriptCommand::KeyAction::Down : ScriptCommand::KeyAction::Up;
        }
        return withContext(a.End());
    }
    if (cmd == "type") {
        c.kind = K::Type;
        if (!withContext(a.Word("a text", c.text) && a.End())) return false;
        // Bytes from the script go into the text unchanged, so the encoding is checked here,
        // before the command is accepted.
        if (!NickNameList::DecodeUtf8(c.text)) return withContext(a.Fail("the text is not valid UTF-8"));
        return true;
    }
    if (cmd == "expect") {
        std::string what;
        if (!withContext(a.Word("a widget name, pref or state", what))) return false;
        // Only the bare words pref and state are special. A widget with such a name can be reached
        // by quoting it: expect "state" visible. Word has succeeded, so tokens[1] exists.
        if (what == "pref" && !tokens[1].quoted) {
            c.kind = K::ExpectPref;
            return withContext(a.Word("a preference key", c.name) && a.Value(c.value) && a.End());
        }
        if (what == "state" && !tokens[1].quoted) {
            c.kind = K::ExpectState;
            int which = 0;
            if (!withContext(a.Choice("Menu or Game", {"Menu", "Game"}, which) && a.End())) return false;
            c.state = which == 0 ? GameState::Menu : GameState::Game;
            return true;
        }
        c.name = what;
        int which = 0;
        if (!withContext(a.Choice("visible, hidden or text", {"visible", "hidden", "text"}, which))) return false;
        // Follows the word order given to Choice: 0 visible, 1 hidden, 2 text. Only the last takes
        // a further argument.
        c.kind = which == 0 ? K::ExpectVisible : which == 1 ? K::ExpectHidden : K::ExpectText;
        if (c.kind == K::ExpectText && !withContext(a.Word("a text", c.text))) return false;
        return withContext(a.End());
    }
    if (cmd == "dump" || cmd == "screenshot") {
        c.kind = cmd == "dump" ? K::Dump : K::Screenshot;
        if (!withContext(a.Word(cmd == "dump" ? "a file or -" : "a file", c.name) && a.End())) return false;
        // A "-" is accepted as the name for dump but refused for screenshot.
        if (c.kind == K::Screenshot && c.name == "-") return withContext(a.Fail("a screenshot needs a file"));
        return true;
    }
    if (cmd == "pref") {
        c.kind = K::Pref;
        return withContext(a.Word("a preference key", c.name) && a.Value(c.value) && a.End());
    }
    if (cmd == "network") {
        c.kind = K::Network;
        int which = 0;
        if (!withContext(a.Choice("online or offline", {"online", "offline"}, which) && a.End())) return false;
        c.online = which == 0;
        return true;
    }
    if (cmd == "window") {
        // What the window system tells a window: sent away or back, the focus lost or back.
        c.kind = K::Window;
        // The index of the word is stored directly, 0 for minimized up to 3 for focus-gained, so
        // reordering the list would change what the stored number means.
        return withContext(a.Choice("minimized, restored, focus-lost or focus-gained",
                                    {"minimized", "restored", "focus-lost", "focus-gained"}, c.windowEvent) &&
                           a.End());
    }
    if (cmd == "clock") {
        c.kind = K::Clock;
        // The seconds field carries hours for this kind: "clock 2" stores 2. Negative values are
        // allowed, down to 100 years of 365 days, or -876000.
        return withContext(a.Number("hours", c.seconds, -24.0 * 365 * 100, 24.0 * 365 * 100) && a.End());
    }
    if (cmd == "ads") {
        // Each of the three words leads to a kind of its own and fills a different field:
        // fraction, seconds or watchedFull.
        int which = 0;
        if (!withContext(a.Choice("fill, load or watch", {"fill", "load", "watch"}, which))) return false;
        if (which == 0) {
            c.kind = K::AdsFill;
            return withContext(a.Number("a fill rate from 0 to 1", c.fraction, 0.0, 1.0) && a.End());
        }
        if (which == 1) {
            c.kind = K::AdsLoad;
            return withContext(a.Number("seconds", c.seconds, 0.0, kMaxSeconds) && a.End());
        }
        c.kind = K::AdsWatch;
        int how = 0;
        if (!withContext(a.Choice("full or close", {"full", "close"}, how) && a.End())) return false;
        c.watchedFull = how == 0;
        return true;
    }
    if (cmd == "downloads") {
        // Waits for the downloads under way, and for those their answers start, to finish.
        c.kind = K::Downloads;
        return withContext(a.End());
    }
    if (cmd == "review") {
        // review request ok | review request fail WORD | review launch ok | review launch fail WORD
        int step = 0, how = 0;
        if (!withContext(a.Choice("request or launch", {"request", "launch"}, step) && a.Choice("ok or fail", {"ok", "fail"}, how)))
            return false;
        c.kind = step == 0 ? K::ReviewRequest : K::ReviewLaunch;
        // Only "fail" takes an error word. After "ok" a further word is caught by End.
        if (how == 1 && !withContext(a.Word("the error", c.text))) return false;
        return withContext(a.End());
    }
    return a.Fail("unknown command '" + cmd + "'");
}
}  // namespace

bool ScriptParser::ParseLine(const std::string& line, int lineNumber, std::optional<ScriptCommand>& out,
                             std::string& error) {
    // Cleared first, so a true result with an empty out means a blank or comment line, and no
    // command is left over from an earlier call after a failure.
    out.reset();
    std::vector<Token> tokens;
    if (!Tokenize(line, tokens, error)) return false;
    // This also meets ParseTokens' need for a first token.
    if (tokens.empty()) return true;
    ScriptCommand c;
    c.line = lineNumber;
    if (!ParseTokens(tokens, c, error)) return false;
    // At least one token exists, so both searches find a character. The source keeps a trailing
    // comment: "  wait 5 # x" is stored as "wait 5 # x".
    const size_t first = line.find_first_not_of(" \t");
    const size_t last = line.find_last_not_of(" \t\r");
    c.source = line.substr(first, last - first + 1);
    out = std::move(c);
    return true;
}

// Stops at the first bad line; commands from the lines before it stay in out.
bool ScriptParser::ParseAll(std::istream& in, std::vector<ScriptCommand>& out, std::string& error) {
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number matches the line in the script.
        ++n;
        std::optional<ScriptCommand> c;
        std::string why;
        if (!ParseLine(line, n, c, why)) {
            error = "script line " + std::to_string(n) + ": " + why;
            return false;
        }
        if (c) out.push_back(std::move(*c));
    }
    return true;
}
