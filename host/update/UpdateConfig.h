#pragma once
// The update configuration compiled into this build (CMake cache variables MOSSLE_UPDATE_ENDPOINT and
// MOSSLE_UPDATE_PUBKEY), defined in the generated BuildConfig.cpp.
namespace mossle::update {

// The manifest address: https://<release host>/mossle/latest.json, or empty when not configured.
extern const char* const kEndpoint;
// Base64 of the minisign public key file (comment line and key line).
extern const char* const kPublicKey;
// This build's key in the manifest's "platforms" object.
extern const char* const kPlatformKey;
// Only in builds made for the update tests (MOSSLE_UPDATE_TRUST_TEST_CA): the certificate authority
// named by the environment variable MOSSLE_UPDATE_TEST_CA is trusted besides the system's. Release
// builds trust the system store alone; verification is never switched off.
extern const bool kTrustsTestCertificateAuthority;

inline constexpr const char* kTestCertificateAuthorityVariable = "MOSSLE_UPDATE_TEST_CA";

// False in a build whose updates come from the system's package manager (MOSSLE_SELF_UPDATE=OFF): it never
// checks, downloads or installs anything itself.
extern const bool kSelfUpdate;

// Only in builds made for the update tests (MOSSLE_TEST_CRASH_AFTER_SHOWN_SECONDS): the program crashes this
// many seconds after its pet is shown. 0 in every other build.
extern const int kTestCrashAfterShownSeconds;

}  // namespace mossle::update
