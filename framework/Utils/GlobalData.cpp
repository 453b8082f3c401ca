/*
 * Marks a parentless object to survive scene loads, then either registers it by name or destroys
 * it as a duplicate.
 */
#include "framework/Utils/GlobalData.h"

namespace Korvalkit::Utils {

void GlobalData::Awake() {
    engine::GameObject* go = gameObject();
    if (!transform()->parent()) engine::DontDestroyOnLoad(go);
    auto& entries = cache().entries;
    if (entries.count(go->name)) {
        engine::DestroyImmediate(go);
        return;
    }
    entries[go->name] = engine::Ref<engine::GameObject>(go);
}

} // namespace Korvalkit::Utils
