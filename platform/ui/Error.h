#pragma once
#include "platform/UserError.h"

namespace ui {

// An error of the toolkit services, meant for the user: the event guard shows
// message() as it is.
class Error : public platform::UserError {
public:
    using platform::UserError::UserError;
};

}  // namespace ui
