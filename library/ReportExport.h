#pragma once
// The report-opening export and the showing of a report window.
#include "library/Exports.h"

#include <QDateTime>

class TF_RMapeamentoCamaraResfriamentoV6;

extern "C" {

// Opens a new chill-chamber mapping report window: modal (after the server-clock
// check) when `modal` is not 0, otherwise non-modal. The first argument is not read.
R08_EXPORT void R08_CALL Ex_F_RMapeamentoCamaraResfriamentoV6(std::int32_t unread, std::uint8_t modal);

}

namespace r08lib {

// The two clocks differ by at most 0.125 day (three hours), both ends included.
bool clocksAgree(const QDateTime& local, const QDateTime& server);

// Modal: checks the server's clock, shows the window modally (or the warning)
// and destroys it. Non-modal: shows it and keeps it until the library unloads.
// Takes ownership of the window in both cases. An error while the window opens
// (its FormShow) closes and destroys it and is thrown to the caller, so the
// host learns of it instead of a box nobody may be there to answer.
void ShowReportForm(TF_RMapeamentoCamaraResfriamentoV6* window, bool modal);

}  // namespace r08lib
