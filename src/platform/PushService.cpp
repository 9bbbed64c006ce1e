/*
 * Keeps each set-up value as it arrives; StartInit opens the set-up, EndInit closes it, and Open
 * passes a result to the stored handler.
 */
#include "platform/PushService.h"
#include "platform/Log.h"

void PushService::StartInit(const std::string& appId) {
    appId_ = appId;
    building_ = true;
    Log::Info("push: initialising for app " + appId);
}

void PushService::HandleNotificationOpened(OpenedHandler handler) { opened_ = std::move(handler); }

void PushService::Settings(const std::map<std::string, bool>& settings) {
    for (const auto& [key, value] : settings) {
        // A key given again takes the new value; keys from earlier calls stay.
        settings_[key] = value;
        Log::Info("push: " + key + " = " + (value ? "true" : "false"));
    }
}

void PushService::EndInit() {
    // Does nothing unless StartInit came first, so a repeated call logs no second start.
    if (!building_) return;
    building_ = false;
    started_ = true;
    Log::Info("push: started");
}

void PushService::SetInFocusDisplaying(InFocusDisplay option) {
    inFocus_ = option;
    Log::Info(std::string("push: in focus shown as ") +
              (option == InFocusDisplay::Notification ? "notification" : option == InFocusDisplay::InAppAlert ? "in-app alert" : "nothing"));
}

void PushService::Open(const OpenedResult& result) const {
    if (opened_) opened_(result);
}
