#pragma once
#include "platform/Sequence.h"

class GameManager;

// The store's in-app review, asked for by the menu: request a flow, launch it, and stop asking two
// seconds after it launched. An error on either step opens the game's own rating panel instead.
class ReviewFlow {
public:
    static Sequence RequestAndroidInAppReview(GameManager& gm);
    static Sequence LaunchAndroidInAppReview(GameManager& gm);
    static void LaunchedAndroidInAppReview();
};
