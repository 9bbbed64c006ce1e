#pragma once
#include "platform/AppBackend.h"
#include "platform/Component.h"
#include "platform/PushService.h"
#include "services/OutsideServices.h"
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class ReviewService;

// The component the service operations run on and what they keep there. GameManager is the one
// host: it forwards its service operations (CheckGDPR, InitFirebase, RequestAndroidReview, …) to
// ServiceStartup and ReviewFlow, which reach it through this, never through the match itself.
class ServiceHost : public Component {
public:
    explicit ServiceHost(GameObject* owner);
    ~ServiceHost() override;
    // The scene's host; the first one constructed wins.
    static ServiceHost* instance;

    // The review client of the running request, the token of its flow (cleared after the launch),
    // and the backend's default app once its dependency check succeeded (set from its thread).
    ReviewService* androidReviewManager = nullptr;
    std::optional<int64_t> playReviewInfo;
    std::atomic<const AppBackend::App*> app{nullptr};
    // The outside services of the scene, where the consent check asks, and the push service's id.
    OutsideServices services;
    std::string consentHost;
    long consentTimeoutMs = 10000;
    std::string pushAppId;
    // Whether the network counts as reachable (set by the app from the platform test or the command line).
    std::function<bool()> isNetworkReachable = [] { return true; };

    virtual void OneSignalHandleNotificationOpened(const PushService::OpenedResult& result) = 0;
    // The break's ad is over: play goes on (whether or not a break was on).
    virtual void ContinueBreakTime() = 0;
};
