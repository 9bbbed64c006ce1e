/*
 * Parses options, then runs the game unless parsing returned a non-negative exit code.
 */
#include "app/GameApp.h"
#include "app/RunOptions.h"

int main(int argc, char** argv) {
    RunOptions options;
    int code = ParseCommandLine(argc, argv, options);
    if (code >= 0) return code;
    return GameApp::Run(options);
}
