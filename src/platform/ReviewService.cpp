/*
 * Plays a review flow in two stages: a request hands out a token and a launch spends it to open
 * the dialog. Request answers and refused launches wait in pending_ until Tick has counted down
 * their delay. An accepted launch keeps its callback in dialog_ until Close runs it, either on
 * Tick's timeout or on a call from outside.
 */
#include "platform/ReviewService.h"
#include "platform/Log.h"
#include <algorithm>

void ReviewService::RequestReviewFlow(Callback done) {
    ++requests_;
    Outcome o;
    if (settings_.requestError.empty()) {
        o.ok = true;
        // The token can be launched from now on, though the caller learns it only when Tick
        // delivers the outcome.
        o.token = nextToken_++;
        issued_.push_back(o.token);
    } else {
        o.error = settings_.requestError;
    }
    pending_.push_back({std::max(settings_.requestDelay, 0.f), std::move(done), o});
}

void ReviewService::LaunchReviewFlow(int64_t token, Callback done) {
    auto it = std::find(issued_.begin(), issued_.end(), token);
    Outcome o;
    if (it == issued_.end()) o.error = "invalid request";
    else if (!settings_.launchError.empty()) o.error = settings_.launchError;
    // This happens even when the launch is then refused, so another try needs a new request.
    if (it != issued_.end()) issued_.erase(it);  // a token launches once
    if (!o.error.empty() || dialog_) {
        if (o.error.empty()) o.error = "a review is already on screen";
        pending_.push_back({std::max(settings_.requestDelay, 0.f), std::move(done), o});
        return;
    }
    dialog_ = Dialog{0.f, std::move(done)};
    Log::Info("review: dialog shown");
    if (onShowDialog) onShowDialog();
}

void ReviewService::Close(int stars) {
    if (!dialog_) return;
    ratings_.push_back(std::clamp(stars, 0, 5));
    // The callback is taken out and the dialog cleared before anything is called, so a handler
    // that launches again finds no dialog in its way.
    Callback done = std::move(dialog_->done);
    dialog_.reset();
    Log::Info(stars > 0 ? "review: rated " + std::to_string(std::clamp(stars, 1, 5)) + " stars" : "review: not now");
    if (onHideDialog) onHideDialog();
    Outcome o;
    o.ok = true;  // the store reports a finished flow, whatever the player chose
    if (done) done(o);
}

void ReviewService::Tick(float seconds) {
    if (dialog_) {
        dialog_->open += seconds;
        if (settings_.autoCloseAfter >= 0.f && dialog_->open >= settings_.autoCloseAfter) Close(0);
    }
    if (pending_.empty()) return;
    // Due answers are moved out first: a callback may request again and grow pending_, which would
    // break a loop running over it.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        it->left -= seconds;
        if (it->left <= 0.f) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& p : due) {
        if (!p.outcome.ok) Log::Info("review: " + p.outcome.error);
        if (p.done) p.done(p.outcome);
    }
}
