#pragma once
#include <string>

// Where the game's data/ and assets/ live, for the program and for every cache that loads art.
// In order: $GLEAMIO_ROOT; ../share/gleamio beside the running program (an installed copy, found
// through /proc/self/exe wherever its prefix was moved); the source tree the program was built
// from (a run from the build folder), unless $GLEAMIO_NO_SOURCE_TREE is set, so that a test can
// prove an installed copy needs no sources. "" when none of them holds data/scene.json.
class GameRoot {
public:
    static std::string Find();
    // <prefix>/share/gleamio for the running program in <prefix>/bin; "" when that is unknown.
    static std::string InstalledPath();
    // The game's icon (SVG): the installed desktop icon, or the one in the source tree's dist/.
    // "" when there is none.
    static std::string IconPath(const std::string& root);
    // The folder of the rendered sounds for a root; "" when there is none.
    static std::string SoundsPath(const std::string& root);
};
