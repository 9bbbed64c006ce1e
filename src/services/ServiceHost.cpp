/*
 * Keeps the shared instance pointer, clearing it when that host is destroyed.
 */
#include "services/ServiceHost.h"

ServiceHost* ServiceHost::instance = nullptr;

ServiceHost::ServiceHost(GameObject* owner) : Component(owner) {
    if (!instance) instance = this;
}

ServiceHost::~ServiceHost() {
    if (instance == this) instance = nullptr;
}
