/*
 * Pairs each scene declaration's path with a check that the rooms file can run before any room is
 * built. A check reads the value through the declaration itself into a throwaway SceneConfig and
 * turns a thrown DataError into a short problem text.
 */
#include "server/RoomSceneValues.h"
#include "world/DataError.h"
#include "world/SceneConfig.h"

const std::vector<RoomSceneValue>& RoomSceneValues() {
    static const std::vector<RoomSceneValue> values = [] {
        std::vector<RoomSceneValue> out;
        for (const SceneValue& declared : SceneConfig::Describe()) {
            // The check outlives this loop and keeps only the pointer, so the list from Describe()
            // must stay in place.
            const SceneValue* v = &declared;
            out.push_back({std::string(v->path), [v](const nlohmann::json& value) -> std::string {
                // The value alone in a scene document of its own, read by its declaration.
                nlohmann::json doc;
                doc[v->Section()][v->Key()] = value;
                const std::string file = "room";
                SceneConfig scratch;
                try {
                    v->Read(JsonReader(file, doc), scratch);
                } catch (const DataError& e) {
                    // "room: /section/key: problem" → "problem"; "room: /section/key/0: problem" → "item 0: problem".
                    const std::string what = e.what();
                    const size_t at = what.find(v->path);
                    // A message without the expected start or path is passed on whole rather than
                    // cut at a wrong place.
                    if (what.rfind(file + ": ", 0) != 0 || at == std::string::npos) return what;
                    const std::string rest = what.substr(at + v->path.size());
                    return rest.rfind(": ", 0) == 0 ? rest.substr(2) : "item " + rest.substr(1);
                }
                return "";
            }});
        }
        return out;
    }();
    return values;
}
