#pragma once

namespace skelvane::cache_resources {

// The resource id of the files the user opened himself.
inline constexpr int kUserFiles = -1;
// Tidal streams and radar precipitation come from fixed resources, whatever
// resolution is chosen.
inline constexpr int kTidalEntity = 9;
inline constexpr int kNexRadEntity = 10;
inline constexpr int kTidalResource = 9;
inline constexpr int kNexRadResource = 26;

}  // namespace skelvane::cache_resources
