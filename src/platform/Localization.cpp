/*
 * Reads one JSON phrase table per language and answers lookups from the current table, falling
 * back to the English one and then to the phrase name. The calls share a single State: Load fills
 * its tables and picks the language, SetLanguage only moves the index, and Get reads both. Until
 * Load has run, the tables are empty and Get returns the names it is given. The formatting
 * functions use none of this state, so a caller passes them the text that Get returned.
 */
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include <nlohmann/json.hpp>
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

namespace fs = std::filesystem;

namespace {

using Table = std::unordered_map<std::string, std::string>;

// The member names of the menu's language list, in its order.
const std::vector<std::string> kLanguages = {"English", "Chinese", "Spanish",  "German",  "Korean",    "French",
                                             "Russian", "Japanese", "Italian", "Turkish", "Portuguese"};

// A phrase name comes from code, but the log must stay readable whatever it is given.
constexpr size_t kMaxLoggedName = 80;
// Missing phrases are logged once each; past this many the log stops growing.
constexpr size_t kMaxLoggedMissing = 1024;

// tables[i] belongs to kLanguages[i], and `current` indexes both. Index 0 must stay English, since
// Load, Get and Reset use it as the fallback.
struct State {
    std::vector<Table> tables = std::vector<Table>(kLanguages.size());
    size_t current = 0;
    uint32_t revision = 0;
    std::unordered_set<std::string> loggedMissing;
};

State& S() {
    static State s;
    return s;
}

// Cuts at 80 bytes and adds dots. When byte 80 continues a character, the cut moves back to that
// character's first byte: 79 ASCII letters followed by a two-byte letter keep just the 79.
std::string Shown(const std::string& s) {
    if (s.size() <= kMaxLoggedName) return s;
    size_t n = kMaxLoggedName;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;  // keep whole UTF-8 sequences
    return s.substr(0, n) + "...";
}

// The match is exact, so "english" gives -1.
int IndexOf(const std::string& name) {
    auto it = std::find(kLanguages.begin(), kLanguages.end(), name);
    return it == kLanguages.end() ? -1 : static_cast<int>(it - kLanguages.begin());
}

// One language's table; anything wrong with the file is logged and gives an empty table.
Table ReadTable(const fs::path& file, const std::string& language) {
    const std::string where = "localization: " + language + " table " + file.string();
    std::error_code ec;
    // The error_code form does not throw on a file system error; a status that cannot be
    // determined ends in one of the two refusals below. Links are followed, so a link to a regular
    // file is accepted.
    const fs::file_status st = fs::status(file, ec);
    if (!fs::exists(st)) {
        Log::Warning(where + " is missing");
        return {};
    }
    if (!fs::is_regular_file(st)) {
        Log::Warning(where + " is not a regular file");
        return {};
    }
    const auto size = fs::file_size(file, ec);
    if (ec || size > Localization::kMaxTableBytes) {
        Log::Warning(where + (ec ? " cannot be sized" : " is larger than " + std::to_string(Localization::kMaxTableBytes) +
                                                            " bytes"));
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    std::string text;
    if (in) {
        // Read at most one byte past the cap, so a file that grows after the size check stays bounded.
        text.resize(Localization::kMaxTableBytes + 1);
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(in.gcount()));
    }
    // Reading a file shorter than the buffer sets the fail bit along with the end-of-file bit, so
    // a failed stream alone does not mean an error. A file that could not be opened has failed
    // without reaching its end.
    if (!in && !in.eof()) {
        Log::Warning(where + " cannot be read");
        return {};
    }
    if (text.size() > Localization::kMaxTableBytes) {
        Log::Warning(where + " is larger than " + std::to_string(Localization::kMaxTableBytes) + " bytes");
        return {};
    }
    nlohmann::json doc;
    try {
        // The arguments after the text are: no callback, throw on errors, and accept comments in
        // the JSON.
        doc = nlohmann::json::parse(text, nullptr, true, true);
    } catch (const nlohmann::json::exception& e) {
        Log::Warning(where + " is not valid JSON: " + e.what());
        return {};
    }
    if (!doc.is_object()) {
        Log::Warning(where + " is not a JSON object of phrases");
        return {};
    }
    Table table;
    size_t skipped = 0;
    for (const auto& [phrase, value] : doc.items()) {
        if (value.is_string())
            table.emplace(phrase, value.get<std::string>());
        else
            ++skipped;
    }
    if (skipped > 0) Log::Warning(where + ": " + std::to_string(skipped) + " entries are not texts and are ignored");
    return table;
}

// The key joins language and phrase, so a phrase missing in two languages is logged once for each.
// The entry that fills the set also writes the closing notice; later calls return at the first
// test, so that notice is not repeated until the set is cleared.
void LogMissingOnce(State& s, size_t language, const std::string& phrase, bool inEnglish) {
    if (s.loggedMissing.size() >= kMaxLoggedMissing) return;
    if (!s.loggedMissing.insert(kLanguages[language] + '\n' + phrase).second) return;
    std::string line = "localization: phrase '" + Shown(phrase) + "' has no " + kLanguages[language] + " text; ";
    line += inEnglish ? "showing the English one" : "showing its name";
    Log::Warning(line);
    if (s.loggedMissing.size() == kMaxLoggedMissing) Log::Warning("localization: further missing phrases are not logged");
}

}  // namespace

bool Localization::Load(const std::string& i18nDir) {
    State& s = S();
    for (size_t i = 0; i < kLanguages.size(); ++i)
        s.tables[i] = ReadTable(fs::path(i18nDir) / (kLanguages[i] + ".json"), kLanguages[i]);
    s.loggedMissing.clear();
    s.current = 0;
    if (PlayerPrefs::IsOpen() && PlayerPrefs::HasKey(kPrefKey)) {
        const std::string saved = PlayerPrefs::GetString(kPrefKey, kDefaultLanguage);
        const int index = IndexOf(saved);
        if (index >= 0)
            s.current = static_cast<size_t>(index);
        else
            Log::Warning("localization: saved language '" + Shown(saved) + "' is unknown; using English");
    }
    // Raised before the English check, so a Load that returns false still makes texts look
    // themselves up again: the tables have been replaced either way.
    ++s.revision;
    if (s.tables[0].empty()) {
        Log::Error("localization: the English table gives no phrase; texts show their phrase names");
        return false;
    }
    return true;
}

std::string Localization::Get(const std::string& phrase) {
    State& s = S();
    const Table& mine = s.tables[s.current];
    if (auto it = mine.find(phrase); it != mine.end()) return it->second;
    const Table& english = s.tables[0];
    auto en = english.find(phrase);
    LogMissingOnce(s, s.current, phrase, en != english.end());
    return en != english.end() ? en->second : phrase;
}

const std::string& Localization::CurrentLanguage() { return kLanguages[S().current]; }

bool Localization::SetLanguage(const std::string& name) {
    State& s = S();
    const int index = IndexOf(name);
    if (index < 0) {
        Log::Warning("localization: unknown language '" + Shown(name) + "' refused; staying with " + kLanguages[s.current]);
        return false;
    }
    // Choosing the current language neither raises the revision nor writes the preference.
    if (static_cast<size_t>(index) == s.current) return true;
    s.current = static_cast<size_t>(index);
    ++s.revision;
    // Without an open store the choice lasts only until the next Load or Reset.
    if (PlayerPrefs::IsOpen()) PlayerPrefs::SetString(kPrefKey, name);
    return true;
}

const std::vector<std::string>& Localization::Languages() { return kLanguages; }

uint32_t Localization::Revision() { return S().revision; }

namespace {
// Appends to `out` in one pass. Inserted text is not scanned again, so an argument containing
// "{1}" appears as written. When a brace starts no valid placeholder, only that brace is copied
// and the scan goes on right after it: "{{0}" with argument "x" gives "{x". Up to four digits are
// read, so "{0001}" means argument 1 while "{00001}" is copied unchanged.
template <class Args>
void FormatInto(std::string& out, const std::string& format, const Args& args) {
    size_t i = 0;
    while (i < format.size()) {
        if (format[i] == '{') {
            size_t j = i + 1;
            size_t index = 0;
            // At most a few digits: a long run of digits is no placeholder and must not overflow.
            while (j < format.size() && j - i <= 4 && format[j] >= '0' && format[j] <= '9')
                index = index * 10 + static_cast<size_t>(format[j++] - '0');
            if (j > i + 1 && j < format.size() && format[j] == '}' && index < args.size()) {
                out += *(args.begin() + index);
                i = j + 1;
                continue;
            }
        }
        out += format[i++];
    }
}
}  // namespace

std::string Localization::Format(const std::string& format, std::initializer_list<std::string> args) {
    std::string out;
    out.reserve(format.size());
    FormatInto(out, format, args);
    return out;
}

// `out` is cleared before the inputs are read, so neither the format nor an argument may refer to
// its buffer.
void Localization::FormatTo(std::string& out, const std::string& format, std::initializer_list<std::string_view> args) {
    out.clear();
    FormatInto(out, format, args);
}

void Localization::Reset() {
    State& s = S();
    // Empties each table but keeps its place in the vector, so `current` remains a valid index.
    for (Table& t : s.tables) t.clear();
    s.loggedMissing.clear();
    s.current = 0;
    s.revision = 0;
}
