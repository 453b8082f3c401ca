/*
 * Keeps one process-wide settings object; the vertical sync count is recorded even when the
 * renderer can't change it.
 */
#include "engine/render/QualitySettings.h"

#include "engine/render/Draw2D.h"

namespace engine {

QualitySettings& QualitySettings::Current() {
    static QualitySettings settings;
    return settings;
}

void QualitySettings::SetVSyncCount(int count) {
    Current().vSyncCount = count;
    RenderDevice::SetVSync(count);
}

} // namespace engine
