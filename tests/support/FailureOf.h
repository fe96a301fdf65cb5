#pragma once

#include "core/Failure.h"

#include <QString>

#include <functional>

// The message of the failure the action throws, or "<no failure>".
inline QString failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Failure& failure) {
        return failure.message();
    }
    return QStringLiteral("<no failure>");
}
