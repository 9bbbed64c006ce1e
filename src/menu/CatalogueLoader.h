#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

class MenuUIManager;

// Fills the menu's skin and font catalogue from the parsed catalogue file and checks the rules
// the rest of the game relies on: the free defaults exist, names are unique and carry their kind
// word, each kind has skins, the showing indexes run 0, 1, 2 ... A font file is not checked here:
// a font that cannot be loaded falls back to the default one when it is drawn.
class CatalogueLoader {
public:
    struct Problem {
        std::string place;    // JSON path of the record or field, e.g. "/movingSkins/2/skinName"
        std::string problem;  // what is wrong, naming the record
    };

    // Replaces the six arrays of `menu`. Returns the first broken rule; the arrays are then left
    // empty, so a half-read catalogue is never used.
    static std::optional<Problem> Load(const nlohmann::json& doc, MenuUIManager& menu);
};
