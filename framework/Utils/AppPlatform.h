#pragma once

enum class RuntimePlatform { LinuxPlayer = 0, WebGLPlayer = 1 };

// Which player the game runs as. Desktop by default; a web build (or a test) switches it.
class AppPlatform {
public:
    static RuntimePlatform platform() { return current_; }
    static void SetPlatform(RuntimePlatform p) { current_ = p; }
    static bool IsWeb() { return current_ == RuntimePlatform::WebGLPlayer; }

private:
    static inline RuntimePlatform current_ = RuntimePlatform::LinuxPlayer;
};
