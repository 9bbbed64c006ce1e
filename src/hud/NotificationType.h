#pragma once

// Kinds of the short in-match notices.
enum class NotificationType { KillNotification = 0, TagWinNotification = 1 };
