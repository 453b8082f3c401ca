#include "engine/core/Contain.h"

#include "engine/core/Debug.h"

namespace engine {

void LogContained(std::string_view where, std::exception_ptr error) noexcept {
    try {
        try {
            if (error) std::rethrow_exception(error);
            Debug::LogError(std::string(where) + "unknown error");
        } catch (const std::exception& e) { Debug::LogError(std::string(where) + e.what()); } catch (...) {
            Debug::LogError(std::string(where) + "unknown error");
        }
    } catch (...) {
        // Logging itself failed (out of memory): nothing more can be said.
    }
}

} // namespace engine
