/*
 * Checks the platform once in Awake; nothing here reactivates the object.
 */
#include "core/ObjectDisabledNotOnIOS.h"

#include "platform/device/Application.h"

void ObjectDisabledNotOnIOS::Awake() {
    if (Application::Platform() != RuntimePlatform::IPhone) {
        GetSceneObject().SetActive(false);
    }
}
