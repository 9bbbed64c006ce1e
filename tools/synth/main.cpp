// gleamio_synth RECIPE WAV: renders one recipe of assets/sounds to a WAV file.
#include "Synth.h"
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: gleamio_synth RECIPE.json OUT.wav" << std::endl;
        return 2;
    }
    Synth::Sound s;
    std::string error;
    if (!Synth::RenderFile(argv[1], s, error) || !Synth::WriteWav(argv[2], s, error)) {
        std::cerr << "gleamio_synth: " << error << std::endl;
        return 1;
    }
    return 0;
}
