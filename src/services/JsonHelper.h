#pragma once
#include "services/MyGamesData.h"
#include <string>
#include <vector>

// Reads and writes the games list document: one object whose single member "items" is an array
// of game objects with the members of MyGamesData (exact names, texts as strings, numbers as
// integers; an absent member leaves its zero). Anything else is not a games list: the reader says
// why and hands back nothing, so a bad download never changes what the game shows.
class JsonHelper {
public:
    // The wrapper's text, as it is, to FromJsonWrapped.
    static bool FromJson(const std::string& jsonArray, std::vector<MyGamesData>& games, std::string& problem);
    static bool FromJsonWrapped(const std::string& jsonObject, std::vector<MyGamesData>& games, std::string& problem);
    static std::string ToJson(const std::vector<MyGamesData>& games, bool prettyPrint = false);
};
