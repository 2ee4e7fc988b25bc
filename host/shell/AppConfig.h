#pragma once
// The application's compiled-in configuration.
namespace mossle::config {

inline constexpr const char* kProductName = "Mossle";
// Set per build by CMake (MOSSLE_VERSION), in the generated BuildConfig.cpp.
extern const char* const kVersion;
inline constexpr const char* kIdentifier = "com.mossle.desktop-pet";

// Pages are served from the asset table under this scheme and host: mossle://app/pet.html.
inline constexpr const char* kAssetScheme = "mossle";
inline constexpr const char* kAssetHost = "app";

extern const char* const kPetTitle;  // "Mossle " + version
inline constexpr int kPetInitialWidth = 320;
inline constexpr int kPetInitialHeight = 391;

inline constexpr const char* kPanelTitle = "Mossle · 菜单";
inline constexpr int kPanelInitialWidth = 380;
inline constexpr int kPanelInitialHeight = 300;

inline constexpr const char* kTrayId = "pet-tray";
inline constexpr const char* kTrayTooltip = "Mossle";

}  // namespace mossle::config
