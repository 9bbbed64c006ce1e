// gameservices.sqlite3: any file in the store's place opens, is moved aside and started anew, or
// leaves the boards off; signing in, reporting and reading the boards then never crash, and a
// board never gives more rows than asked for.
#include "FuzzFile.h"
#include "platform/GameServices.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Log::SetQuiet(true), true);
    (void)quiet;
    // The store leaves its log and a damaged file beside it: each input starts in a clean folder.
    const std::string dir = FuzzFile::EmptyFolder("store");
    FuzzFile::Write(std::string("store/") + GameServices::kFileName, data, size);
    {
        GameServices services(dir, {.profileName = "Fuzz"});
        services.Initialize();
        services.Activate();
        bool answered = false;
        services.Authenticate([&answered](bool) { answered = true; });
        services.Tick();
        if (!answered) __builtin_trap();
        for (const char* board : {"Score", "BattleRoyale"}) {
            if (services.TopScores(board, 3).size() > 3) __builtin_trap();
            (void)services.BestScore(board);
            const bool kept = services.ReportScore(board, 1200);
            if (kept && !services.IsAuthenticated()) __builtin_trap();
            if (services.TopScores(board, 10).size() > 10) __builtin_trap();
            (void)services.BestScore(board);
        }
    }
    Log::Clear();
    return 0;
}
