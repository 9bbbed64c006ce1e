// A language table (assets/i18n/<Language>.json): any bytes in place of a table load as its
// phrases or as an empty table, logged; every phrase then shows a text, the table's own, the
// English one or its name, in the table's language and in English.
#include "FuzzFile.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include <fstream>
#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The shipped English table beside the one under test, so a gap falls back as in the game
    // (the other tables are missing, which reads as empty and costs nothing).
    static const std::string english = [] {
        Log::SetQuiet(true);
        std::ifstream in(GLEAMIO_SOURCE_DIR "/assets/i18n/English.json", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    if (size < 1) return 0;
    // The first byte picks the table; the rest is its file.
    const auto& languages = Localization::Languages();
    const std::string& language = languages[data[0] % languages.size()];
    const std::string dir = FuzzFile::EmptyFolder("i18n");
    if (language != "English")
        FuzzFile::Write("i18n/English.json", reinterpret_cast<const uint8_t*>(english.data()), english.size());
    FuzzFile::Write("i18n/" + language + ".json", data + 1, size - 1);
    const bool readable = Localization::Load(dir);
    if (!readable && language != "English") __builtin_trap();
    for (const std::string& to : {language, std::string("English")}) {
        if (!Localization::SetLanguage(to) || Localization::CurrentLanguage() != to) __builtin_trap();
        for (const char* phrase : {"Play", "Alive Players : {0}", "Settings", "no such phrase"}) {
            const std::string text = Localization::Get(phrase);
            (void)Localization::Format(text, {"12"});
        }
    }
    Localization::Reset();
    Log::Clear();
    return 0;
}
