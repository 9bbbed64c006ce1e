#pragma once
#include <vector>

class Button;
class Canvas;
class Image;
class ReviewService;
class Text;

// What the store's in-app review looks like on the desktop: a card over the game with five stars
// and "Not now". A star rates and closes it, "Not now" closes it; the game behind takes no pointer
// while it is up. Shown and hidden by the review service.
class ReviewDialog {
public:
    ReviewDialog() = default;
    ReviewDialog(const ReviewDialog&) = delete;
    ReviewDialog& operator=(const ReviewDialog&) = delete;

    // Builds the hidden dialog as the last child of the canvas and hooks it to the service.
    void Build(Canvas& canvas, ReviewService& review);
    Image* root() const { return root_; }

private:
    void Show();
    void Hide();
    ReviewService* review_ = nullptr;
    Image* root_ = nullptr;
    Text* title_ = nullptr;
    Text* body_ = nullptr;
    Text* notNow_ = nullptr;
};
