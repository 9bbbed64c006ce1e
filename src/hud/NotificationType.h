#pragma once

// Kinds of the short in-match notices. The last one is never raised by the match; shown, it
// has an empty text.
enum class NotificationType { KillNotification = 0, TagModeEndNotification = 1, CustomNotification = 2 };
