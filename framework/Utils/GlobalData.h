#pragma once
#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace Korvalkit::Utils {

// Keeps one object per object name alive across scene loads; a later object of a registered name
// is destroyed as it wakes, before the other components on it wake and register themselves.
class GlobalData : public engine::Component {
public:
    // Names seen in this run; never cleared while the runtime lives.
    struct Cache : engine::RuntimeService {
        std::map<std::string, engine::Ref<engine::GameObject>> entries;
    };
    static Cache& cache() { return engine::Runtime::Current().Service<Cache>(); }

    int WakeOrder() const override { return -1000; }
    void Awake() override;
    void Start() override {}
};

} // namespace Korvalkit::Utils
