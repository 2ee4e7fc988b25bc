#pragma once
// The application's compiled-in configuration.
namespace mossle::config {

inline constexpr const char* kProductName = "Mossle";
inline constexpr const char* kVersion = "0.1.1";
inline constexpr const char* kIdentifier = "com.mossle.desktop-pet";

// Pages are served from the asset table under this scheme and host: mossle://app/pet.html.
inline constexpr const char* kAssetScheme = "mossle";
inline constexpr const char* kAssetHost = "app";

inline constexpr const char* kPetTitle = "Mossle 0.1.1";
inline constexpr int kPetInitialWidth = 320;
inline constexpr int kPetInitialHeight = 391;

inline constexpr const char* kPanelTitle = "Mossle · 菜单";
inline constexpr int kPanelInitialWidth = 380;
inline constexpr int kPanelInitialHeight = 300;

inline constexpr const char* kTrayId = "pet-tray";
inline constexpr const char* kTrayTooltip = "Mossle";

}  // namespace mossle::config
