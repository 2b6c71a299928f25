#pragma once
// The web addresses the game window opens (product link, two partner banners). The data
// generator prints the same texts on the artwork, so they are kept here only.

namespace WebLinks {
inline constexpr const char* ProductSite = "https://www.tessaly.example/";
inline constexpr const char* PartnerSiteA = "https://www.pixelgarden.example/";
inline constexpr const char* PartnerSiteB = "https://www.tunebox.example/";
}  // namespace WebLinks
