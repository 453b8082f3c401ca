/*
 * Declares the log severities and the game's log function with its shared enable flag.
 */
#pragma once
#include <string>

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// The game's switchable log.
class Development {
public:
    static inline bool isEnableDebug = true;
    static void Log(const std::string& text, LogType type = LogType::Log);
};
