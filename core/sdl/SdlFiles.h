#pragma once
// Files as a phone has them, through SDL: assets read with SDL_RWops (inside
// an Android package they are not files; on iOS they sit in the app bundle)
// and the user's data folder where the platform keeps it (SDL_GetPrefPath).
// Declared without SDL types so that core/ never includes SDL.

#include <string>

/// Makes Assets::Read go through SDL_RWops; on a phone the asset root is the
/// package's own (the APK's assets, the bundle's resources).
void UseSdlAssetReader();
/// The platform's folder for this app's saved data, created if missing and
/// without a trailing slash; empty when the platform gives none.
std::string SdlPrefPath();
