/*
 * Writes one result as compact JSON, carrying either the value or the error text, never both.
 */
#include "Envelope.h"

namespace mossle {

std::string envelopeText(const Result<Json>& result) {
    Json answer = Json::object();
    answer["ok"] = result.ok();
    if (result.ok())
        answer["value"] = *result;
    else
        answer["error"] = result.error();
    return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace mossle
