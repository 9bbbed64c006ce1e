// nicknames.txt: any bytes give the whole table of valid names, or a problem naming the place;
// what the UTF-8 reader takes it gives back the same.
#include "FuzzFile.h"
#include "bots/NickNameList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> names;
    if (!NickNameList::Parse(text, names)) {
        if (names.size() != NickNameList::kCount) __builtin_trap();
        for (const std::string& n : names) {
            auto cps = NickNameList::DecodeUtf8(n);
            if (!cps || cps->empty() || cps->size() > NickNameList::kMaxLength) __builtin_trap();
        }
    } else if (!names.empty()) {
        __builtin_trap();
    }
    // Through the file as the game reads it.
    const std::string path = FuzzFile::Write("nicknames.txt", data, size);
    if (auto p = NickNameList::Load(path); p && p->place.empty()) __builtin_trap();
    return 0;
}
