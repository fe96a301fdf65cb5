/*
 * Runs a command and turns whatever it throws into an error box; Failure is caught first because
 * it is itself a std::exception.
 */
#include "core/CommandGuard.h"

#include "core/Dialogs.h"
#include "core/Failure.h"

#include <exception>

void runGuarded(Dialogs& dialogs, const std::function<void()>& command) {
    try {
        command();
    } catch (const Failure& failure) {
        dialogs.error(failure.message());
    } catch (const std::exception& exception) {
        dialogs.error(QString::fromUtf8(exception.what()));
    } catch (...) {
        dialogs.error(QStringLiteral("Unknown error"));
    }
}
