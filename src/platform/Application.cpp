/*
 * Defines the process-wide loop settings, starting unpaced and with sleep allowed.
 */
#include "platform/Application.h"

int Application::targetFrameRate = 0;
bool Application::neverSleep = false;
