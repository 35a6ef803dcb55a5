/*
 * Builds the fatal-error text and shows it at most once. The first caller claims an atomic flag,
 * the box runs on the UI thread, and the exit routines are cleared before ExitProgram(-1).
 */
#include "platform/form/fatal_report.h"

#include <unistd.h>

#include <atomic>
#include <string>

#include "platform/form/exit.h"
#include "platform/form/form_texts.h"
#include "platform/form/message_box.h"
#include "platform/form/startup.h"
#include "platform/kit/ui_thread.h"

namespace form {

Text FatalReportText(int errorNumber, const Text& message) {
    Text text = kFormRuntimeErrorHead;
    text += "\r\n\r\n";
    if (errorNumber != 0) {
        text += kFormErrorCodeLabel;
        text += std::to_string(errorNumber);
        text += "\r\n\r\n";
    }
    if (!message.empty()) {
        text += kFormErrorMessageLabel;
        text += message;
        text += "\r\n";
    }
    return text;
}

void FatalError(int errorNumber, const Text& message) {
    static std::atomic<bool> reporting{false};
    // exchange returns the old value, so only the first caller goes past this point. Later callers
    // off the UI thread sleep in pause() until the process ends.
    if (reporting.exchange(true)) {
        // A second failure while the first is being reported (or one inside the report itself).
        if (kit::OnUiThread()) _exit(255);
        for (;;) pause();
    }
    const Text text = FatalReportText(errorNumber, message);
    kit::RunOnUiThread([&] {
        StartFormRuntime();
        ShowMessageBox(text, MB_OK | MB_ICONERROR, Text(kFormErrorCaption));
        ClearExitRoutines();
        ExitProgram(-1);
    });
    ClearExitRoutines();
    ExitProgram(-1);
}

}  // namespace form
