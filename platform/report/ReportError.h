#pragma once
#include "platform/UserError.h"

namespace report {

// The error raised when generation or an output cannot end, in words for the user.
class ReportError : public platform::UserError {
public:
    using platform::UserError::UserError;
};

}  // namespace report
