#pragma once
// How an answer travels to a page: {"ok":true,"value":…} or {"ok":false,"error":"…"}.
#include <string>

#include "HostServices.h"
#include "Result.h"

namespace mossle {

// Text that is not UTF-8 (it can only come from a system error text) is replaced rather than thrown on.
std::string envelopeText(const Result<Json>& result);

}  // namespace mossle
