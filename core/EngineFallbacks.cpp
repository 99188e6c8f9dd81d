// Temporary weak stand-ins for engine systems that land in their own files;
// the real definitions replace these at link time. Remove when all exist.
#include "core/Ads.h"
#include "core/InputActions.h"
#include "core/UI.h"

__attribute__((weak)) bool UISystem::TakesPointer(const PointerEvent&) { return false; }
__attribute__((weak)) void InputSystem::Deliver(const PointerEvent&) {}
__attribute__((weak)) bool AdsSystem::TakesPointer(const PointerEvent&) { return false; }
__attribute__((weak)) void AdsSystem::Frame(float) {}

#include <filesystem>
#include <system_error>

#include "core/Files.h"
__attribute__((weak)) bool Files::MakeDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}
