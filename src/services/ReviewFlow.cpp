#include "services/ReviewFlow.h"
#include "services/ServiceHost.h"
#include "game/MatchEvents.h"
#include "platform/PlayerPrefs.h"
#include "platform/ReviewService.h"
#include <memory>
#include <optional>

namespace {
void OpenCustomPanel() {
    MatchEvents::Get().OnReviewFallback();
}
}

Sequence ReviewFlow::RequestAndroidInAppReview(ServiceHost& gm) {
    gm.androidReviewManager = gm.services.review;  // a new client for every request
    ReviewService* client = gm.androidReviewManager;
    if (!client) {
        OpenCustomPanel();
        co_return;
    }
    auto answer = std::make_shared<std::optional<ReviewService::Outcome>>();
    client->RequestReviewFlow([answer](const ReviewService::Outcome& o) { *answer = o; });
    // The wait looks through a plain pointer: the frame's own `answer` keeps the value alive.
    const auto* arrived = answer.get();
    co_await WaitUntil{[arrived] { return arrived->has_value(); }};
    if (!(*answer)->ok) {
        OpenCustomPanel();
        co_return;
    }
    gm.playReviewInfo = (*answer)->token;
    gm.StartCoroutine(LaunchAndroidInAppReview(gm));
}

Sequence ReviewFlow::LaunchAndroidInAppReview(ServiceHost& gm) {
    ReviewService* client = gm.androidReviewManager;
    auto answer = std::make_shared<std::optional<ReviewService::Outcome>>();
    if (client && gm.playReviewInfo) client->LaunchReviewFlow(*gm.playReviewInfo, [answer](const ReviewService::Outcome& o) { *answer = o; });
    else *answer = ReviewService::Outcome{false, "no review flow", 0};
    // The wait looks through a plain pointer: the frame's own `answer` keeps the value alive.
    const auto* arrived = answer.get();
    co_await WaitUntil{[arrived] { return arrived->has_value(); }};
    gm.playReviewInfo.reset();
    if (!(*answer)->ok) {
        OpenCustomPanel();
        co_return;
    }
    gm.Invoke("LaunchedAndroidInAppReview", 2.f);
}

void ReviewFlow::LaunchedAndroidInAppReview() { PlayerPrefs::SetInt("PopupRated", 1); }
