// catalogue.json: any bytes fill the catalogue whole, or stop with the data error and leave it
// empty.
#include "FuzzFile.h"
#include "world/DataError.h"
#include "world/JsonReader.h"
#include "menu/CatalogueLoader.h"
#include "menu/MenuUIManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Scene and menu are built once and reused for later inputs, the scene first because the menu
    // is a component in it.
    static Scene* scene = [] {
        Log::SetQuiet(true);
        return new Scene();
    }();
    static MenuUIManager* menu = scene->CreateObject("Menu")->AddComponent<MenuUIManager>();
    const std::string path = FuzzFile::Write("catalogue.json", data, size);
    nlohmann::json doc;
    try {
        doc = JsonReader::Load(path);
    } catch (const DataError&) {
        return 0;
    }
    // True means the load failed: both lists must then be empty, even if an earlier input had
    // filled this same menu.
    if (CatalogueLoader::Load(doc, *menu)) {
        if (!menu->classicSkinItemDatas.empty() || !menu->fontItemDatas.empty()) __builtin_trap();
        return 0;
    }
    // A catalogue that loads must have at least these two entries.
    if (!menu->FindSkin("Skin0") || !menu->FindFont("Font0")) __builtin_trap();
    return 0;
}
