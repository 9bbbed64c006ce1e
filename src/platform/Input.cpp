/*
 * Holds one program-wide state of keys and stick and translates SDL's codes into game keys. SetKey
 * records changes, SteeringAxis blends held keys and stick into one direction, and FromSdlName
 * goes through FromSdl, so named keys and key events share one mapping.
 */
#include "platform/Input.h"
#include <SDL2/SDL_keyboard.h>

std::array<bool, static_cast<int>(Input::Key::Count)> Input::down_{};
std::array<bool, static_cast<int>(Input::Key::Count)> Input::pressed_{};
Vector2 Input::gamepadStick{};
bool Input::gameBlocked_ = false;

void Input::SetKey(Key k, bool isDown) {
    int i = static_cast<int>(k);
    // Only the change from up to down counts as a press, so key repeat adds none. Release leaves
    // pressed_ alone, so a quick tap is not lost.
    if (isDown && !down_[i]) pressed_[i] = true;
    down_[i] = isDown;
}

Vector2 Input::SteeringAxis() {
    Vector2 v{0.f, 0.f};
    if (gameBlocked_) return v;
    if (GetKey(Key::Left)) v.x -= 1.f;
    if (GetKey(Key::Right)) v.x += 1.f;
    if (GetKey(Key::Up)) v.y += 1.f;
    if (GetKey(Key::Down)) v.y -= 1.f;
    // A stick inside its dead zone counts as released.
    if (gamepadStick.magnitude() > 0.2f) v += gamepadStick;
    float m = v.magnitude();
    // Right and Up give (1, 1), length 1.41, scaled to about (0.71, 0.71) so diagonals are no
    // stronger; shorter vectors keep a partial stick push.
    return m > 1.f ? v / m : v;
}

// Position is tried before symbol; on false, out is left unwritten.
bool Input::FromSdl(int scancode, int keycode, Key& out) {
    // Movement by key position (WASD wherever the layout puts those letters), actions by symbol.
    switch (scancode) {
        case SDL_SCANCODE_LEFT: case SDL_SCANCODE_A: out = Key::Left; return true;
        case SDL_SCANCODE_RIGHT: case SDL_SCANCODE_D: out = Key::Right; return true;
        case SDL_SCANCODE_UP: case SDL_SCANCODE_W: out = Key::Up; return true;
        case SDL_SCANCODE_DOWN: case SDL_SCANCODE_S: out = Key::Down; return true;
        default: break;
    }
    switch (keycode) {
        case SDLK_SPACE: out = Key::Boost; return true;
        case SDLK_b: out = Key::Bomb; return true;
        case SDLK_ESCAPE: out = Key::Escape; return true;
        case SDLK_RETURN: case SDLK_KP_ENTER: out = Key::Confirm; return true;
        case SDLK_F11: out = Key::FullScreen; return true;
        default: return false;
    }
}

// True means SDL knows the name, not that the game uses it: "F5" returns true with out empty.
bool Input::FromSdlName(const std::string& name, std::optional<Key>& out) {
    out.reset();
    // Both lookups read SDL's built-in tables, so they work without a window or video subsystem.
    const SDL_Keycode keycode = SDL_GetKeyFromName(name.c_str());
    if (keycode == SDLK_UNKNOWN) return false;
    const SDL_Scancode scancode = SDL_GetScancodeFromName(name.c_str());
    Key k;
    if (FromSdl(scancode, keycode, k)) out = k;
    return true;
}
