// The update manifest from the release host, taken the way the update check takes it: the offer, the
// signature file it carries, the version against the running one and against a version switched back here.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/Minisign.h"
#include "core/RolledBackVersion.h"
#include "core/SemanticVersion.h"
#include "core/UpdateManifest.h"

using namespace mossle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body = fuzzing::inputText(data, size);
    const auto offer = parseUpdateManifest(body, "linux-x86_64");
    if (!offer) {
        FUZZ_EXPECT(!offer.error().empty(), std::string(body));
        return 0;
    }
    FUZZ_EXPECT(offer->version.size() <= kMaxVersionLength, offer->version);
    const auto offered = parseSemanticVersion(offer->version);
    FUZZ_EXPECT(offered.has_value(), offer->version);
    FUZZ_EXPECT(isHttpsAddress(offer->url), offer->url);
    (void)parseMinisignSignature(offer->signatureText);

    const auto running = parseSemanticVersion("0.1.1");
    (void)comparePrecedence(*offered, *running);
    const RolledBackVersion rolledBack{"0.2.0-beta.1", "0.1.1", TrialFailure::Crashed, "SIGSEGV", 0, false};
    (void)isWithheldOffer(offer->version, rolledBack);
    return 0;
}
