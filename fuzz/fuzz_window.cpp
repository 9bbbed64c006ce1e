// window.json: any bytes give a window placement, each value from the file when it lies in its
// range and the default otherwise; a saved placement reads back the same.
#include "FuzzFile.h"
#include "app/WindowSettings.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Log::SetQuiet(true), true);
    (void)quiet;
    using W = WindowSettings;
    const std::string path = FuzzFile::Write("window.json", data, size);
    const Renderer::Placement defaults{.w = 1280, .h = 720, .x = 7, .y = 9, .positioned = false, .fullScreen = false};
    const Renderer::Placement p = W::Load(path, defaults);
    if (p.w < W::kMinSize || p.w > W::kMaxSize || p.h < W::kMinSize || p.h > W::kMaxSize) __builtin_trap();
    if (p.positioned ? (p.x < -W::kMaxOffset || p.x > W::kMaxOffset || p.y < -W::kMaxOffset || p.y > W::kMaxOffset)
                     : (p.x != defaults.x || p.y != defaults.y))
        __builtin_trap();
    const std::string saved = FuzzFile::EmptyFolder("saved") + "/window.json";
    if (!W::Save(saved, p)) __builtin_trap();
    const Renderer::Placement q = W::Load(saved, defaults);
    if (q.w != p.w || q.h != p.h || q.positioned != p.positioned || q.x != p.x || q.y != p.y || q.fullScreen != p.fullScreen)
        __builtin_trap();
    Log::Clear();
    return 0;
}
