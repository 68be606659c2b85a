/*
 * On iOS the object keeps the active state it had.
 */
#include "core/ObjectDisabledNotOnIOS.h"

#include "platform/Application.h"

void ObjectDisabledNotOnIOS::Awake() {
    if (Application::Platform() != RuntimePlatform::IPhone) {
        GetSceneObject().SetActive(false);
    }
}
