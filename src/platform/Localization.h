#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The interface language and its phrase tables. A phrase is named by its English text
// ("Alive Players : {0}"); each language has a table <dir>/<Language>.json, a JSON object from
// phrase name to text. A phrase missing in the current language shows the English text, and one
// missing there too shows its name, so a gap in a table never leaves a label empty. Each missing
// (language, phrase) is logged once.
// The chosen language is kept in the preference store under "Language" (when a store is open)
// and read back by Load. Main thread only, like the rest of the interface.
class Localization {
public:
    // Reads the eleven tables below i18nDir. A missing, oversized, non-regular or unparsable
    // table is logged and counts as empty. Then picks the saved language (English when none is
    // saved or the saved name is unknown). False only when the English table gives no phrase.
    static bool Load(const std::string& i18nDir);

    // The phrase in the current language, else in English, else the phrase name itself.
    static std::string Get(const std::string& phrase);

    static const std::string& CurrentLanguage();
    // Switches to a language by its name ("Turkish") and saves the choice. An unknown name is
    // refused (false, logged) and changes nothing; choosing the current language is accepted.
    static bool SetLanguage(const std::string& name);
    // The eleven language names, in the order of the menu's language list (English first).
    static const std::vector<std::string>& Languages();
    // Grows by one on every change of language and on every Load, so a text drawn from a phrase
    // can tell that it must be looked up again.
    static uint32_t Revision();

    // Replaces {0}, {1}, ... by the arguments. A placeholder without an argument stays as it is;
    // other braces are left alone.
    static std::string Format(const std::string& format, std::initializer_list<std::string> args);
    // The same into `out`, whose buffer is reused: a text refreshed often takes nothing from the
    // heap once its buffer has grown to the longest line.
    static void FormatTo(std::string& out, const std::string& format, std::initializer_list<std::string_view> args);

    // Forgets the tables, the missing-phrase log and the language (English again); for tests.
    static void Reset();

    static constexpr const char* kPrefKey = "Language";
    static constexpr const char* kDefaultLanguage = "English";
    static constexpr size_t kMaxTableBytes = 1 << 20;
};
