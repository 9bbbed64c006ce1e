#pragma once
#include "platform/Sequence.h"
#include <string>

class ServiceHost;

// How the game starts its outside services: the consent check, the backend, analytics, social and
// push services, the game-services sign-in and the notification channel. GameManager keeps the
// operation names and forwards here.
class ServiceStartup {
public:
    // No request when consent was given ("GDPR" 1) or the network is unreachable; otherwise the
    // consent configuration is fetched and the menu is told whether to ask.
    static void CheckGDPR(ServiceHost& gm);
    // Waits for the consent configuration; the panel is asked for exactly when the transfer
    // worked, the status was a success and the answer says "true".
    static Sequence CheckGDPRText(ServiceHost& gm);
    static void InitPlugins(ServiceHost& gm);
    static void InitFirebase(ServiceHost& gm);
    static void InitFacebook(ServiceHost& gm);
    static void InitCallback(ServiceHost& gm);
    static void OnHideUnity(ServiceHost& gm, bool isGameShown);
    static void InitOneSignal(ServiceHost& gm);
    static void InitGooglePlayGames(ServiceHost& gm);
    static void InitNotifications(ServiceHost& gm);
    // Whether an answer of the consent configuration asks for the panel.
    static bool ConsentAsked(bool transportOk, long status, const std::string& body);
    // The member of the ad network's configuration that says consent must be asked.
    static constexpr const char* kConsentMember = "is_request_in_eea_or_unknown";
};
