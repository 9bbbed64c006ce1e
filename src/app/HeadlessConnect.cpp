#include "app/HeadlessConnect.h"
#include "app/GameWorld.h"
#include "match/GameManager.h"
#include "menu/MenuUIManager.h"
#include "platform/Localization.h"
#include "services/OnlineJoin.h"
#include <chrono>
#include <iostream>
#include <optional>

int HeadlessConnect::Run(GameWorld& world, const std::string& text) {
    const auto address = ServerAddress::Parse(text);
    if (!address || !world.menu) return 2;  // the command line let through only good addresses
    OnlineJoin join;
    std::optional<OnlineJoin::Outcome> outcome;
    join.Subscribe([&outcome](const OnlineJoin::Outcome& o) { outcome = o; });
    // The handshake runs on the wall clock: the server's answers do.
    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    // A typed address asks for a room of the mode chosen on the menu (or by --mode).
    const auto mode = static_cast<uint8_t>(world.gameManager->newGameModeMenu);
    join.Start(*address, OnlineJoin::SavedHello(*world.menu, mode), 0.0, world.config.online.joinTimeoutSeconds);
    while (!outcome) join.Poll(seconds(), std::chrono::milliseconds(10));
    const std::string said = Localization::Get(OnlineJoin::Phrase(*outcome));
    if (outcome->kind != OnlineJoin::Outcome::Kind::Joined) {
        std::cerr << "gleamio: " << address->ToString() << ": " << said << std::endl;
        return 1;
    }
    const WelcomeMessage& w = outcome->welcome;
    std::cout << "gleamio: " << address->ToString() << ": " << said << " (room " << w.room << ", mode "
              << static_cast<int>(w.mode) << ", cell " << w.cellId << ")" << std::endl;
    return 0;
}
