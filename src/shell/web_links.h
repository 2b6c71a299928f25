#pragma once
// The web addresses the game window hands to the system's browser.
namespace WebLinks {
inline constexpr const char* ProductSite = "https://www.tessaly.example/";
inline constexpr const char* PartnerSiteA = "https://partner-a.example/";
inline constexpr const char* PartnerSiteB = "https://partner-b.example/";
}  // namespace WebLinks
