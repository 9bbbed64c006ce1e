#pragma once
#include "platform/Sequence.h"

class ServiceHost;

// The store's in-app review, asked for by the menu: request a flow, launch it, and stop asking two
// seconds after it launched. An error on either step opens the game's own rating panel instead.
class ReviewFlow {
public:
    static Sequence RequestAndroidInAppReview(ServiceHost& gm);
    static Sequence LaunchAndroidInAppReview(ServiceHost& gm);
    static void LaunchedAndroidInAppReview();
};
