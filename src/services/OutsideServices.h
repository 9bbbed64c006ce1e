#pragma once

class AnalyticsSink;
class AppBackend;
class GameServices;
class NotificationScheduler;
class PushService;
class ReviewService;
class SocialSdk;

// The outside services the game talks to, as the scene hands them to GameManager. Any of them may
// be missing (a test scene, a service that could not start): the calls to it then do nothing.
struct OutsideServices {
    AnalyticsSink* analytics = nullptr;
    AppBackend* appBackend = nullptr;
    SocialSdk* social = nullptr;
    PushService* push = nullptr;
    GameServices* gameServices = nullptr;
    NotificationScheduler* notifications = nullptr;
    ReviewService* review = nullptr;

    // Where the consent check asks ("https://host"; the path is fixed), and the push service's id.
    const char* consentPath = "/getconfig/pubvendors";
};
