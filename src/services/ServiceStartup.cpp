#include "services/ServiceStartup.h"
#include "services/ServiceHost.h"
#include "game/MatchEvents.h"
#include "platform/AnalyticsSink.h"
#include "platform/AppBackend.h"
#include "platform/GameServices.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/NotificationScheduler.h"
#include "platform/PlayerPrefs.h"
#include "platform/PushService.h"
#include "platform/Scene.h"
#include "platform/SocialSdk.h"
#include "services/LocalNotifications.h"
#include <memory>
#include <nlohmann/json.hpp>

bool ServiceStartup::ConsentAsked(bool transportOk, long status, const std::string& body) {
    if (!transportOk || status < 200 || status >= 300) return false;
    // The configuration says whether the player is where consent must be asked in one member;
    // the word "true" anywhere else in it (a comment, another member) says nothing. A reply that
    // is not such an object reads as a failed check: no panel.
    const nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
    if (!reply.is_object()) return false;
    const auto it = reply.find(kConsentMember);
    return it != reply.end() && it->is_boolean() && it->get<bool>();
}

void ServiceStartup::CheckGDPR(ServiceHost& gm) {
    // Without a consent server (the game's own house ads) there is nothing to ask.
    if (PlayerPrefs::GetInt("GDPR") != 1 && !gm.consentHost.empty() && gm.isNetworkReachable()) {
        gm.StartCoroutine(CheckGDPRText(gm));
        return;
    }
    MatchEvents::Get().OnConsentAsked(false);
}

Sequence ServiceStartup::CheckGDPRText(ServiceHost& gm) {
    auto answer = std::make_shared<std::optional<HttpResponse>>();
    HttpRequest request;
    request.url = gm.consentHost + gm.services.consentPath;
    request.timeoutMs = gm.consentTimeoutMs;
    request.maxBytes = 64 * 1024;
    HttpClient::Shared().Get(request, [answer](const HttpResponse& r) { *answer = r; });
    // The wait looks through a plain pointer: the frame's own `answer` keeps the value alive.
    const auto* arrived = answer.get();
    co_await WaitUntil{[arrived] { return arrived->has_value(); }};
    const HttpResponse& r = **answer;
    const bool ask = ConsentAsked(r.transportOk, r.status, r.body);
    if (!r.transportOk) Log::Info("consent check: no answer: " + r.error);
    MatchEvents::Get().OnConsentAsked(ask);
}

void ServiceStartup::InitPlugins(ServiceHost& gm) {
    InitFirebase(gm);
    if (gm.services.analytics) gm.services.analytics->Initialize();
    InitFacebook(gm);
    InitOneSignal(gm);
}

void ServiceStartup::InitFirebase(ServiceHost& gm) {
    AppBackend* backend = gm.services.appBackend;
    if (!backend) return;
    // The answer may come on the backend's thread: it only stores the object or writes the log line.
    backend->CheckAndFixDependenciesAsync([&gm, backend](AppBackend::DependencyStatus status) {
        if (status == AppBackend::DependencyStatus::Available) gm.app.store(backend->DefaultInstance());
        else Log::Info("Could not resolve all Firebase dependencies: " + AppBackend::StatusName(status));
    });
}

void ServiceStartup::InitFacebook(ServiceHost& gm) {
    SocialSdk* social = gm.services.social;
    if (!social) return;
    if (social->IsInitialized()) {
        social->ActivateApp();
        return;
    }
    social->Init([&gm] { InitCallback(gm); }, [&gm](bool shown) { OnHideUnity(gm, shown); });
}

void ServiceStartup::InitCallback(ServiceHost& gm) {
    SocialSdk* social = gm.services.social;
    if (social && social->IsInitialized()) social->ActivateApp();
    else Log::Info("Failed to Initialize the Facebook SDK");
}

void ServiceStartup::OnHideUnity(ServiceHost& gm, bool isGameShown) {
    // The game pauses while the SDK's own screen covers it.
    gm.scene().time.timeScale = isGameShown ? 1.f : 0.f;
}

void ServiceStartup::InitOneSignal(ServiceHost& gm) {
    PushService* push = gm.services.push;
    if (!push) return;
    push->StartInit(gm.pushAppId);
    push->HandleNotificationOpened([&gm](const PushService::OpenedResult& r) { gm.OneSignalHandleNotificationOpened(r); });
    push->Settings({{"kOSSettingsAutoPrompt", false}, {"kOSSettingsInAppLaunchURL", false}});
    push->EndInit();
    push->SetInFocusDisplaying(PushService::InFocusDisplay::Notification);
}

void ServiceStartup::InitGooglePlayGames(ServiceHost& gm) {
    GameServices* gs = gm.services.gameServices;
    if (!gs) return;
    gs->Initialize();
    gs->Activate();
    gs->Authenticate([](bool) {});  // a failed sign-in leaves the player signed out
}

void ServiceStartup::InitNotifications(ServiceHost& gm) {
    if (gm.services.notifications) gm.services.notifications->RegisterChannel(LocalNotifications::Channel());
}
